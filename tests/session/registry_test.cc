/*
 * Tests the registry wrapper Reg() against a fake environment that ScopedEnv installs for each
 * test. The helpers Set, Get and ErrorOfCreate all work on one key path under the local-machine
 * root. Get takes the value and the type by reference, so tests see both what is read back and
 * which type is reported. The cases cover string, integer and byte-array round trips, paths with
 * empty components, and how registry failures become either false returns or raised error numbers.
 */
#include "session/registry.h"

#include <gtest/gtest.h>

#include "os/fake_env.h"
#include "qxcgl/error.h"

namespace qxcgl::session {
namespace {

constexpr int32_t kRoot = os::kHKeyLocalMachine;
constexpr char kPath[] = "SoftWare\\Lumora\\Test";

class RegTest : public ::testing::Test {
 protected:
  bool Set(const Variant& value, int32_t type, const char* name = "Value") {
    return Reg().SetValue(kRoot, kPath, name, value, type);
  }
  bool Get(Variant& value, int32_t& type, const char* name = "Value") {
    return Reg().GetKeyValue(kRoot, kPath, name, value, type);
  }
  // Runs Create and turns a raised AutomationError into its number, with 0 meaning success, so
  // tests can compare result codes directly.
  int32_t ErrorOfCreate(std::string_view path, const Variant& persist = Variant(true)) {
    try {
      Reg().Create(kRoot, path, persist);
      return 0;
    } catch (const AutomationError& e) {
      return e.number();
    }
  }

  os::FakeEnv env_;
  // Declared after env_, so members are built in that order: the fake exists before ScopedEnv
  // installs it, and it is destroyed only after ScopedEnv has removed it.
  os::ScopedEnv scoped_{env_};
};

TEST_F(RegTest, ReadingAMissingPathCreatesItAndReturnsFalseWithEmptyText) {
  Variant value = "stale";
  int32_t type = kRegString;
  // A missing key makes the read return false, resets the value to empty text and leaves the
  // caller's type as it was.
  EXPECT_FALSE(Get(value, type));
  EXPECT_EQ(value, Variant(""));
  EXPECT_EQ(type, kRegString);
  // Had the read not made the path, these keys would be made volatile now and
  // a persistent key under them refused.
  Reg().Create(kRoot, kPath, Variant(false));
  EXPECT_EQ(ErrorOfCreate(std::string(kPath) + "\\Child"), 0);
}

TEST_F(RegTest, StringReadsBackWithoutTrailingBlanksAndUpToNul) {
  ASSERT_TRUE(Set("OFFLINE   ", kRegString));
  Variant value;
  int32_t type = kRegString;
  EXPECT_TRUE(Get(value, type));
  EXPECT_EQ(value, Variant("OFFLINE"));

  // Text is cut at the first NUL, so the five bytes "ab\0cd" read back as "ab".
  ASSERT_TRUE(Set(std::string("ab\0cd", 5), kRegString));
  EXPECT_TRUE(Get(value, type));
  EXPECT_EQ(value, Variant("ab"));
}

TEST_F(RegTest, StringLongerThanTheBufferFailsToRead) {
  // 2047 characters still read back.
  ASSERT_TRUE(Set(std::string(2047, 'x'), kRegString));
  Variant value;
  int32_t type = kRegString;
  EXPECT_TRUE(Get(value, type));
  // 2048 characters do not read back, and the failed read leaves empty text in the value.
  ASSERT_TRUE(Set(std::string(2048, 'x'), kRegString));
  EXPECT_FALSE(Get(value, type));
  EXPECT_EQ(value, Variant(""));
}

TEST_F(RegTest, IntegerKindsAreWrittenAsLongs) {
  for (const Variant& v : {Variant(int16_t{-7}), Variant(int32_t{-7}), Variant(uint8_t{249})}) {
    ASSERT_TRUE(Set(v, kRegDword));
    Variant value;
    int32_t type = kRegDword;
    EXPECT_TRUE(Get(value, type));
    // Byte 249 reads back as Long 249, not as a negative number. Integer -7 and Long -7 both read
    // back as Long -7.
    EXPECT_EQ(value, Variant(v.type() == VT::Byte ? int32_t{249} : int32_t{-7}));
    EXPECT_EQ(type, kRegDword);
  }
}

TEST_F(RegTest, OtherSubtypesAreNotWritten) {
  // SetValue refuses Double, Boolean, Empty and Null, so nothing is stored under "Other" and the
  // later read fails too.
  for (const Variant& v : {Variant(0.5), Variant(true), Variant(), Variant::Null()}) {
    EXPECT_FALSE(Set(v, kRegString, "Other"));
    Variant value;
    int32_t type = kRegString;
    EXPECT_FALSE(Get(value, type, "Other"));
  }
}

TEST_F(RegTest, BinaryFillsTheGivenByteArray) {
  ASSERT_TRUE(Set(std::vector<uint8_t>{1, 2, 3}, kRegBinary));
  Variant value = std::vector<uint8_t>{9, 9, 9, 9};
  int32_t type = kRegBinary;
  EXPECT_TRUE(Get(value, type));
  // The read copies the three stored bytes into the front of the caller's four-byte array and
  // leaves the last byte alone, giving {1, 2, 3, 9}.
  EXPECT_EQ(value, Variant(std::vector<uint8_t>{1, 2, 3, 9}));

  Variant small = std::vector<uint8_t>{0, 0};
  // Both reads fail: a two-byte array cannot hold three stored bytes, and a text value is not a
  // byte array that can receive them.
  EXPECT_FALSE(Get(small, type));
  Variant not_bytes = "text";
  EXPECT_FALSE(Get(not_bytes, type));
}

TEST_F(RegTest, DataTypeReceivesTheStoredType) {
  ASSERT_TRUE(Set(int32_t{65}, kRegDword));
  Variant value;
  // The caller asks for a string, but the type comes back overwritten with kRegDword, and the
  // stored 65 is returned as the one-character text "A".
  int32_t type = kRegString;
  EXPECT_TRUE(Get(value, type));
  EXPECT_EQ(type, kRegDword);
  EXPECT_EQ(value, Variant("A"));
}

TEST_F(RegTest, UnknownDataTypeFailsTheRead) {
  ASSERT_TRUE(Set("x", kRegString));
  Variant value;
  // Type 2 is not a type the reader accepts, so the read fails even though the value exists.
  int32_t type = 2;
  EXPECT_FALSE(Get(value, type));
}

TEST_F(RegTest, CreatePassesOverEmptyComponents) {
  ASSERT_TRUE(Set("x", kRegString));
  Variant value;
  int32_t type = kRegString;
  // Leading, doubled and trailing backslashes are skipped, so this path reaches the same key as
  // kPath.
  EXPECT_TRUE(Reg().GetKeyValue(kRoot, "\\SoftWare\\\\Lumora\\Test\\", "Value", value, type));
  EXPECT_EQ(value, Variant("x"));
  // A path made only of separators opens no subkey, so Create returns the root handle itself.
  EXPECT_EQ(Reg().Create(kRoot, "\\\\"), kRoot);
}

TEST_F(RegTest, CreateRaisesTheRegistryResultCode) {
  env_.FailRegistry(os::kRegAccessDenied);
  EXPECT_EQ(ErrorOfCreate(kPath), os::kRegAccessDenied);
  env_.FailRegistry(os::kRegOk);
  // Once the injected failure is cleared, a volatile key is made. Creating a child under it with
  // the default persist of true then raises kRegChildMustBeVolatile.
  Reg().Create(kRoot, "Volatile", Variant(false));
  EXPECT_EQ(ErrorOfCreate("Volatile\\Persistent"), os::kRegChildMustBeVolatile);
}

TEST_F(RegTest, RegistryFailuresReadAndWriteAsFalse) {
  env_.FailRegistry(os::kRegAccessDenied);
  // While the fake fails every registry call with access denied, SetValue and GetKeyValue return
  // false instead of raising.
  EXPECT_FALSE(Set("x", kRegString));
  Variant value;
  int32_t type = kRegString;
  EXPECT_FALSE(Get(value, type));
}

}  // namespace
}  // namespace qxcgl::session
