/*
 * Checks the error layer: the text for each standard error number, how AutomationError fills an
 * empty description with that text, and that Raise throws the number, description and source it is
 * given. It also checks the pending error, which is kept per thread. PendingErrorGuard is expected
 * to put back the exact pending error it saw when it was made, whether its scope ends normally, by
 * an exception, or inside another guard.
 */
#include "qxcgl/error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace qxcgl {
namespace {

// Compares the five fields one by one, so a failure names the field that differs.
void ExpectSameInfo(const ErrorInfo& a, const ErrorInfo& b) {
  EXPECT_EQ(a.number, b.number);
  EXPECT_EQ(a.description, b.description);
  EXPECT_EQ(a.source, b.source);
  EXPECT_EQ(a.help_file, b.help_file);
  EXPECT_EQ(a.help_context, b.help_context);
}

TEST(ErrorTest, StandardTexts) {
  struct {
    int32_t number;
    const char* text;
  } cases[] = {
      {5, "Invalid procedure call or argument"},
      {6, "Overflow"},
      {9, "Subscript out of range"},
      {13, "Type mismatch"},
      {91, "Object variable or With block variable not set"},
      {94, "Invalid use of Null"},
      {380, "Invalid property value"},
      {387, "Set not permitted"},
      {424, "Object required"},
      {429, "ActiveX component can't create object"},
      {438, "Object doesn't support this property or method"},
      {448, "Named argument not found"},
      {449, "Argument not optional"},
      {450, "Wrong number of arguments or invalid property assignment"},
      {457, "This key is already associated with an element of this collection"},
      {3021,
       "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
       "current record."},
      {3265, "Item cannot be found in the collection corresponding to the requested name or ordinal."},
      {3704, "Operation is not allowed when the object is closed."},
      {1234, "Application-defined or object-defined error"},
      {static_cast<int32_t>(0x80044001u), ""},
      {0, ""},
  };
  // Streaming the number after each expectation makes a failing row report which error number it
  // was.
  for (const auto& c : cases) EXPECT_EQ(StandardErrorText(c.number), c.text) << c.number;
}

TEST(ErrorTest, EmptyDescriptionTakesTheStandardText) {
  // With only a number given, both description() and what() carry the standard text for that
  // number.
  AutomationError standard(err::kTypeMismatch);
  EXPECT_EQ(standard.description(), "Type mismatch");
  EXPECT_STREQ(standard.what(), "Type mismatch");

  // Every argument given is kept as is; the expected info spells the number as 13, so this test
  // ties err::kTypeMismatch to 13.
  AutomationError own(err::kTypeMismatch, "Amount is not a number", "QXCGL.Voucher", "gl.hlp", 42);
  ExpectSameInfo(own.info(), ErrorInfo{13, "Amount is not a number", "QXCGL.Voucher", "gl.hlp", 42});

  // Building from an ErrorInfo follows the same rule: the empty description takes the standard
  // text and the source is kept.
  AutomationError from_info(ErrorInfo{err::kObjectClosed, "", "src", "", 0});
  EXPECT_EQ(from_info.description(), StandardErrorText(err::kObjectClosed));
  EXPECT_EQ(from_info.source(), "src");
}

TEST(ErrorTest, RaiseThrowsTheNumberDescriptionAndSource) {
  try {
    Raise(err::kDuplicateKey, "", "QXCGL.Dictionary");
    // Reached only if Raise returned instead of throwing.
    FAIL() << "Raise returned";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kDuplicateKey);
    EXPECT_EQ(e.description(), StandardErrorText(err::kDuplicateKey));
    EXPECT_EQ(e.source(), "QXCGL.Dictionary");
  }
}

class PendingErrorTest : public testing::Test {
 protected:
  // The pending error lives per thread, and each test runs on the same thread, so clearing before
  // and after keeps one test's state out of the next.
  void SetUp() override { ClearPendingError(); }
  void TearDown() override { ClearPendingError(); }

  // Every field is set to a value other than its default, so ExpectSameInfo catches the loss of
  // any one of them.
  const ErrorInfo original_{err::kSubscript, "Index 7", "QXCGL.Vector", "help.chm", 17};
};

TEST_F(PendingErrorTest, SetAndClear) {
  ExpectSameInfo(PendingError(), ErrorInfo{});
  SetPendingError(AutomationError(original_));
  ExpectSameInfo(PendingError(), original_);
  ClearPendingError();
  ExpectSameInfo(PendingError(), ErrorInfo{});
}

TEST_F(PendingErrorTest, EachThreadHasItsOwn) {
  SetPendingError(AutomationError(original_));
  // The new thread starts with no pending error, and what it sets stays on that thread; the main
  // thread's info is unchanged after join.
  std::thread([] {
    EXPECT_EQ(PendingError().number, 0);
    SetPendingError(AutomationError(err::kOverflow));
  }).join();
  ExpectSameInfo(PendingError(), original_);
}

TEST_F(PendingErrorTest, GuardRestoresExactlyAfterChanges) {
  SetPendingError(AutomationError(original_));
  {
    PendingErrorGuard guard;
    SetPendingError(AutomationError(err::kOverflow, "other", "elsewhere"));
    // PendingError() is written through directly here, and the guard must undo that edit as well
    // as the SetPendingError call.
    PendingError().help_context = 99;
  }
  ExpectSameInfo(PendingError(), original_);
  {
    PendingErrorGuard guard;
    ClearPendingError();
  }
  ExpectSameInfo(PendingError(), original_);
}

TEST_F(PendingErrorTest, GuardRestoresWhenAnExceptionLeavesItsScope) {
  SetPendingError(AutomationError(original_));
  try {
    // The guard is made inside the try, so its destructor runs while the runtime_error unwinds
    // past it.
    PendingErrorGuard guard;
    try {
      Raise(err::kObjectRequired);
    } catch (const AutomationError& e) {
      SetPendingError(e);
    }
    throw std::runtime_error("leaves the guarded scope");
  } catch (const std::runtime_error&) {
  }
  ExpectSameInfo(PendingError(), original_);
}

TEST_F(PendingErrorTest, NestedGuardsRestoreTheirOwnState) {
  {
    // The outer guard saw an empty pending error, so the state is empty again once it ends, even
    // though original_ was set inside its scope.
    PendingErrorGuard outer;
    SetPendingError(AutomationError(original_));
    {
      PendingErrorGuard inner;
      ClearPendingError();
    }
    ExpectSameInfo(PendingError(), original_);
  }
  ExpectSameInfo(PendingError(), ErrorInfo{});
}

}  // namespace
}  // namespace qxcgl
