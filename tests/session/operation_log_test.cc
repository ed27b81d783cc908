/*
 * Tests the operation log's LogStart and LogEnd against a recording fake that stands in for the
 * logger component. The fixture resets the process-wide log state and the pending error before
 * each test and again after it. This matters because the logger is created at most once and then
 * reused. By default the fake reports that logging is enabled and returns handle 17 from LogStart;
 * individual tests override these answers. Each test then checks how many times the logger was
 * created and which calls were recorded, including their arguments.
 */
#include "session/operation_log.h"

#include <gtest/gtest.h>

#include "qxcgl/create.h"
#include "session/testing.h"
#include "support/recording_fake.h"

namespace qxcgl::session {
namespace {

using ::qxcgl::testing::RecordingFake;

class OperationLogTest : public ::testing::Test {
 protected:
  OperationLogTest() {
    // Creation is tried once per process state, so without this reset a cached logger or a failed
    // creation would carry over from the previous test.
    ResetOperationLogForTesting();
    ClearPendingError();
    logger_->On("IsEnabled", Variant(true));
    logger_->On("LogStart", Variant(int32_t{17}));
  }
  ~OperationLogTest() override { ResetOperationLogForTesting(); }

  std::shared_ptr<RecordingFake> logger_ = std::make_shared<RecordingFake>();
};

TEST_F(OperationLogTest, WithoutTheComponentNothingIsLoggedAndCreationIsTriedOnce) {
  // The factory fails with kCannotCreate. The second LogStart must not try again, so creations()
  // stays at 1, both starts return handle 0, and the fake records no calls.
  ScopedRegistration failing("JQLogMsg.Log", logger_->Factory(err::kCannotCreate));
  EXPECT_EQ(LogStart("QXCGL.Item.Refresh"), 0);
  EXPECT_EQ(LogStart("QXCGL.Item.Refresh"), 0);
  LogEnd(1, 0);
  EXPECT_EQ(logger_->creations(), 1);
  EXPECT_TRUE(logger_->calls().empty());
}

TEST_F(OperationLogTest, UnregisteredComponentLogsNothing) {
  // With nothing registered at all, LogStart returns 0 and LogEnd on handle 0 raises nothing.
  EXPECT_EQ(LogStart("QXCGL.Item.Refresh"), 0);
  EXPECT_NO_THROW(LogEnd(0, 0));
}

TEST_F(OperationLogTest, EnabledLoggerGetsStartAndEndByReference) {
  ScopedRegistration reg("JQLogMsg.Log", logger_->Factory());
  EXPECT_EQ(LogStart("QXCGL.Item.Refresh"), 17);
  LogEnd(17, 1);
  // The second start reuses the cached logger, so the fake records two LogStart calls but
  // creations() is still 1.
  LogStart("again");
  EXPECT_EQ(logger_->creations(), 1);

  const auto starts = logger_->CallsTo("LogStart");
  ASSERT_EQ(starts.size(), 2u);
  ASSERT_EQ(starts[0].args.size(), 1u);
  EXPECT_EQ(starts[0].args[0].value, Variant("QXCGL.Item.Refresh"));
  // by_ref records that the name was passed to the logger by reference rather than by value.
  EXPECT_TRUE(starts[0].args[0].by_ref);
  const auto ends = logger_->CallsTo("LogEnd");
  ASSERT_EQ(ends.size(), 1u);
  ASSERT_EQ(ends[0].args.size(), 2u);
  EXPECT_EQ(ends[0].args[0].value, Variant(int32_t{17}));
  EXPECT_EQ(ends[0].args[1].value, Variant(int32_t{1}));
  EXPECT_TRUE(ends[0].args[0].by_ref);
  EXPECT_TRUE(ends[0].args[1].by_ref);
}

TEST_F(OperationLogTest, DisabledLoggerReceivesNoEntries) {
  logger_->On("IsEnabled", Variant(false));
  ScopedRegistration reg("JQLogMsg.Log", logger_->Factory());
  EXPECT_EQ(LogStart("QXCGL.Item.Refresh"), 0);
  LogEnd(17, 0);
  // LogStart and LogEnd each ask IsEnabled, which gives two calls. When the answer is false,
  // neither forwards its entry.
  EXPECT_EQ(logger_->CallsTo("IsEnabled").size(), 2u);
  EXPECT_FALSE(logger_->Called("LogStart"));
  EXPECT_FALSE(logger_->Called("LogEnd"));
}

TEST_F(OperationLogTest, EndBeforeAnyStartDoesNotMakeTheLogger) {
  ScopedRegistration reg("JQLogMsg.Log", logger_->Factory());
  // LogEnd with no earlier LogStart must not create the logger, so creations() stays at 0.
  LogEnd(3, 0);
  EXPECT_EQ(logger_->creations(), 0);
}

TEST_F(OperationLogTest, LoggerErrorsNeverReachTheCaller) {
  // Both logger calls raise error 5. LogStart still returns handle 0, and LogEnd absorbs the
  // error.
  logger_->Raises("LogStart", 5);
  logger_->Raises("LogEnd", 5);
  ScopedRegistration reg("JQLogMsg.Log", logger_->Factory());
  EXPECT_EQ(LogStart("x"), 0);
  EXPECT_NO_THROW(LogEnd(1, 0));
}

TEST_F(OperationLogTest, PendingErrorIsUnchangedAfterLogEnd) {
  ScopedRegistration reg("JQLogMsg.Log", logger_->Factory());
  const int32_t handle = LogStart("x");
  // Sets up an error the caller already has pending before it closes the log entry.
  PendingError() = ErrorInfo{5, "Invalid procedure call or argument", "QXCGL.Item", "", 0};
  logger_->On("LogEnd", RecordingFake::Answer([](std::span<const Arg>) -> Variant {
                // The logger's own error handling replaces the thread's pending error.
                SetPendingError(AutomationError(91));
                throw AutomationError(91);
              }));
  // LogEnd must keep the pending error across the logger call, so number 5, its description and
  // its source survive the logger's error 91.
  LogEnd(handle, 1);
  EXPECT_EQ(PendingError().number, 5);
  EXPECT_EQ(PendingError().description, "Invalid procedure call or argument");
  EXPECT_EQ(PendingError().source, "QXCGL.Item");
}

}  // namespace
}  // namespace qxcgl::session
