/*
 * Tests three checks. RaiseError builds an AutomationError from the error number alone.
 * IsValidCode accepts codes made of ASCII letters, digits and underscores, plus wide characters
 * when allowed, within a length limit. TextRoundTripFails reports whether a double changes when
 * written out with fifteen significant digits and read back.
 */
#include "session/value_checks.h"

#include <gtest/gtest.h>

#include "qxcgl/error.h"

namespace qxcgl::session {
namespace {

TEST(RaiseErrorTest, CarriesOnlyTheNumberAndItsStandardText) {
  try {
    RaiseError(380);
    FAIL() << "no error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), 380);
    // The description is the standard text for error 380, while the source, help file and help
    // context stay empty.
    EXPECT_EQ(e.description(), "Invalid property value");
    EXPECT_EQ(e.source(), "");
    EXPECT_EQ(e.help_file(), "");
    EXPECT_EQ(e.help_context(), 0);
  }
}

struct CodeCase {
  const char* text;
  int16_t max_length;
  bool allow_wide;
  bool valid;
};

class IsValidCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(IsValidCodeTest, Checks) {
  const CodeCase& c = GetParam();
  // Streams the text on failure so the failing case is named in the output.
  EXPECT_EQ(IsValidCode(c.text, c.max_length, c.allow_wide), c.valid) << c.text;
}

// Length is counted in characters, not bytes: "现金01" is four characters, so a limit of 4 passes
// and 3 fails. A limit of 0 or below means no limit. Wide characters pass only when allow_wide is
// set.
INSTANTIATE_TEST_SUITE_P(Cases, IsValidCodeTest,
                         ::testing::Values(CodeCase{"AB_12", 10, false, true},
                                           CodeCase{"ab_12", 10, false, true},  // compared in upper case
                                           CodeCase{"", 10, false, true},
                                           CodeCase{"A B", 10, false, false},
                                           CodeCase{"A-B", 10, false, false},
                                           CodeCase{"A.B", 10, false, false},
                                           CodeCase{"ABCDE", 4, false, false},
                                           CodeCase{"ABCD", 4, false, true},
                                           CodeCase{"ABCDEFGHIJ", 0, false, true},  // 0: no limit
                                           CodeCase{"ABCDEFGHIJ", -1, false, true},
                                           CodeCase{"现金", 10, false, false},
                                           CodeCase{"现金01", 10, true, true},
                                           CodeCase{"现金01", 4, true, true},  // length in characters
                                           CodeCase{"现金01", 3, true, false},
                                           CodeCase{"现 金", 10, true, false}));

TEST(TextRoundTripFailsTest, FailsOnlyBeyondFifteenDigits) {
  // 1/3 and 0.1+0.2 (0.30000000000000004) need more than fifteen significant digits to read back
  // exactly. The other values, including 1e15, which has a single significant digit, fit within
  // fifteen.
  EXPECT_TRUE(TextRoundTripFails(1.0 / 3.0));
  EXPECT_TRUE(TextRoundTripFails(0.1 + 0.2));
  EXPECT_FALSE(TextRoundTripFails(0.5));
  EXPECT_FALSE(TextRoundTripFails(0.0));
  EXPECT_FALSE(TextRoundTripFails(-1234567.89));
  EXPECT_FALSE(TextRoundTripFails(1e15));
  EXPECT_FALSE(TextRoundTripFails(5.6789e-12));
}

}  // namespace
}  // namespace qxcgl::session
