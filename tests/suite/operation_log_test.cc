/*
 * Checks the operation log component. Without QXCGL_OPLOG it is disabled and hands out handle 0.
 * With it, each LogStart appends a start line and returns a handle that LogEnd uses to append the
 * matching end line. Start and End pass their values by reference, as the component takes them.
 */
#include <filesystem>

#include "suite_fixture.h"

namespace qxcgl::suite {
namespace {

class OperationLogTest : public SuiteTest {
 protected:
  static int32_t Start(const Variant& log, const std::string& text) {
    Variant arg = text;
    return CLng(Call(log, "LogStart", {ByRef(arg)}));
  }
  static void End(const Variant& log, int32_t handle, int32_t flag) {
    Variant h = handle;
    Variant f = flag;
    Call(log, "LogEnd", {ByRef(h), ByRef(f)});
  }
};

TEST_F(OperationLogTest, DisabledWithoutTheSetting) {
  const Variant log = CreateObject("JQLogMsg.Log");
  EXPECT_EQ(GetProp(log, "IsEnabled"), Variant(false));
  EXPECT_EQ(Start(log, "QXCGL.Item.Refresh"), 0);
  EXPECT_NO_THROW(End(log, 0, 0));
}

TEST_F(OperationLogTest, AppendsStartAndEndLines) {
  const std::string path = Path("op.log");
  env_.SetSetting("QXCGL_OPLOG", path);
  const Variant log = CreateObject("JQLogMsg.Log");
  EXPECT_EQ(GetProp(log, "IsEnabled"), Variant(true));
  const int32_t first = Start(log, "QXCGL.Item.Refresh");
  // The line break in the text turns into a space, as the check below shows, so each record stays
  // on one line.
  const int32_t second = Start(log, "two\nlines");
  EXPECT_GT(first, 0);
  EXPECT_NE(first, second);
  End(log, first, 1);

  const std::string text = ReadFile(path);
  const std::string id = std::to_string(first);
  EXPECT_NE(text.find(" pid=4242 start " + id + " QXCGL.Item.Refresh\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" start " + std::to_string(second) + " two lines\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" end " + id + " flag=1 ms="), std::string::npos) << text;
  // Two starts and one end: the second start is never ended, so there are three lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  // The log file is readable and writable by its owner only.
  EXPECT_EQ(ModeOf(path), 0600u);
}

TEST_F(OperationLogTest, UnopenableFileNeverFailsTheCaller) {
  std::filesystem::create_directories(Path("a-directory"));
  // A directory can't be opened as the log file, yet both calls must return without raising.
  env_.SetSetting("QXCGL_OPLOG", Path("a-directory"));
  const Variant log = CreateObject("JQLogMsg.Log");
  int32_t handle = 0;
  EXPECT_NO_THROW(handle = Start(log, "x"));
  EXPECT_NO_THROW(End(log, handle, 0));
}

}  // namespace
}  // namespace qxcgl::suite
