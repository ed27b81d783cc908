/*
 * Checks the lists of offline tables and local items that MarkTableOffline and MarkItemLocal write
 * to a file and that the local database component reads back. The fixture points QXCGL_LOCALDB
 * into the test directory. Ask creates the component afresh for each question, so every answer
 * comes from what the file holds at that moment.
 */
#include "suite/offline_marks.h"

#include <thread>

#include "suite_fixture.h"

namespace qxcgl::suite {
namespace {

class OfflineMarksTest : public SuiteTest {
 protected:
  OfflineMarksTest() { env_.SetSetting("QXCGL_LOCALDB", dir_.File("local/ledger.db")); }

  // The number goes by reference, as the component's questions take it.
  static bool Ask(const char* question, int32_t number) {
    const Variant db = Call(CreateObject("QXCLocalDataBase.QXCOffline"), "CreateLocalDBObject");
    Variant arg = number;
    return CBool(Call(db, question, {ByRef(arg)}));
  }
};

TEST_F(OfflineMarksTest, NothingIsOfflineWithoutAList) {
  EXPECT_FALSE(Ask("IsTableOffline", 105));
  EXPECT_FALSE(Ask("IsItemLocal", 1));
}

TEST_F(OfflineMarksTest, MarkedTablesAndItemsAreAnsweredLocally) {
  MarkTableOffline(105, true);
  MarkTableOffline(7, true);
  MarkItemLocal(5001, true);
  EXPECT_EQ(OfflineMarksPath(), dir_.File("local/ledger.db"));
  EXPECT_TRUE(Ask("IsTableOffline", 105));
  EXPECT_TRUE(Ask("IsTableOffline", 7));
  // Tables and items are separate lists: 5001 is marked only as an item and 105 only as a table.
  EXPECT_FALSE(Ask("IsTableOffline", 5001));
  EXPECT_TRUE(Ask("IsItemLocal", 5001));
  EXPECT_FALSE(Ask("IsItemLocal", 105));

  MarkTableOffline(105, false);
  EXPECT_FALSE(Ask("IsTableOffline", 105));
  EXPECT_EQ(ReadOfflineMarks().tables, (std::set<int32_t>{7}));
}

TEST_F(OfflineMarksTest, StateDirectoryWithoutLocalDbSetting) {
  env_.SetSetting("QXCGL_LOCALDB", std::nullopt);
  // With QXCGL_LOCALDB unset, the file goes to qxcgl/local.db under XDG_STATE_HOME.
  env_.SetSetting("XDG_STATE_HOME", dir_.File("state"));
  MarkItemLocal(3, true);
  EXPECT_EQ(OfflineMarksPath(), dir_.File("state") + "/qxcgl/local.db");
  EXPECT_TRUE(Ask("IsItemLocal", 3));
}

// A damaged list is reported to readers; the next mark sets the damaged
// file aside and starts a new list (it holds only copies and marks).
TEST_F(OfflineMarksTest, DamagedListIsReportedToTheCallerAndReplacedByTheNextMark) {
  MarkTableOffline(105, true);
  // Overwrites the list with a header and a table entry that isn't a number.
  WriteFile(OfflineMarksPath(), "qxcgl-offline 1\ntable 1x\n");
  EXPECT_EQ(RaisedBy([] { Ask("IsTableOffline", 105); }).number, err::kInvalidCall);
  MarkTableOffline(7, true);
  EXPECT_TRUE(Ask("IsTableOffline", 7));
  // The new list doesn't carry 105 over from the damaged one.
  EXPECT_FALSE(Ask("IsTableOffline", 105));
}

TEST_F(OfflineMarksTest, ConcurrentMarksAreAllKept) {
  std::vector<std::thread> threads;
  // Eight threads each mark a different table; a size of 8 shows that no write was lost between
  // them.
  for (int32_t t = 1; t <= 8; ++t) threads.emplace_back([t] { MarkTableOffline(t, true); });
  for (auto& th : threads) th.join();
  EXPECT_EQ(ReadOfflineMarks().tables.size(), 8u);
}

}  // namespace
}  // namespace qxcgl::suite
