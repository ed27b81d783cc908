// The local offline copy: synchronizing it from the ledger, the offline list
// that QXCLocalDataBase.QXCOffline answers from, and the local component
// reading from the copy.
#include <filesystem>
#include <fstream>

#include "ledger_fixture.h"
#include "qxcgl/login.h"
#include "store/errors.h"
#include "suite/data/local_database.h"
#include "suite/data/offline_copy.h"
#include "suite/register.h"

namespace qxcgl::data {
namespace {

// Fixture with three accounts (1001, 1002 and its sub-account 100201) and helpers that read them
// back through the local component. The local component answers only from the copy the last sync
// wrote.
class OfflineCopyTest : public LedgerTest {
 protected:
  OfflineCopyTest() {
    suite::RegisterSuiteComponents();
    cash_ = CreateAccount("1001", "库存现金");
    bank_ = CreateAccount("1002", "银行存款");
    CreateAccount("100201", "工商银行");
  }

  static Variant Local() { return Component("QXCGLLocal.QXCGLAccount"); }

  // The six-argument GetList of AccountSet.Refresh on the local component.
  RecordsetPtr LocalList(const std::string& props, const std::string& filter = "") {
    // The local GetList takes every argument after props by reference. Options 0, an empty sort,
    // authority 3 and an empty parameter dictionary are passed unchanged on every call.
    Variant options(0), filter_text(filter), sort(""), authority(3), parameters(Dictionary::New());
    return ObjectAs<Recordset>(Call(Local(), "GetList",
                                    {props, ByRef(options), ByRef(filter_text), ByRef(sort),
                                     ByRef(authority), ByRef(parameters)}));
  }

  // Each call asks the offline component for a fresh local-database object. So each check reads
  // the local database as it is now, which the damaged-file test relies on.
  static bool IsTableOffline(int32_t table) {
    const Variant db = Call(Component("QXCLocalDataBase.QXCOffline"), "CreateLocalDBObject");
    Variant number(table);
    return CBool(Call(db, "IsTableOffline", {ByRef(number)}));
  }

  int32_t cash_ = 0;
  int32_t bank_ = 0;
};

TEST_F(OfflineCopyTest, SyncCopiesTheAccountsAndMarksTheirTableOffline) {
  // Before any sync, table 105 is not marked. Sync marks it, and table 5001 stays unmarked.
  EXPECT_FALSE(IsTableOffline(105));
  SyncLocalCopy(props_);
  EXPECT_TRUE(IsTableOffline(105));
  EXPECT_FALSE(IsTableOffline(5001));

  RecordsetPtr server = List();
  RecordsetPtr local = LocalList(props_);
  // The copy must match the server list field for field and row for row, so the local reader can
  // stand in for the server one.
  EXPECT_EQ(local->data().fields(), server->data().fields());
  EXPECT_EQ(testing::AllRows(local->data()), testing::AllRows(server->data()));

  DictionaryPtr by_id = ObjectAs<Dictionary>(Call(Local(), "GetDetail", {props_, Variant(bank_)}));
  ASSERT_TRUE(by_id);
  // 1002 has a sub-account, so the copy keeps it as a non-detail account.
  EXPECT_EQ(by_id->Item("FDetail"), Variant(false));
  DictionaryPtr by_number =
      ObjectAs<Dictionary>(Call(Local(), "GetDetailByNumber", {props_, Variant("100201")}));
  ASSERT_TRUE(by_number);
  EXPECT_EQ(by_number->Item("FFullName"), Variant("银行存款_工商银行"));
  // The currency name comes back from the copy, not only the account's own columns.
  EXPECT_EQ(by_number->Item("FCurrencyName"), Variant("人民币"));
}

TEST_F(OfflineCopyTest, TheCopyChangesOnlyWithTheNextSync) {
  SyncLocalCopy(props_);
  // An account added after the sync is absent from the copy, both in the full list and under a
  // filter that names it.
  const int32_t later = CreateAccount("1122", "应收账款");
  EXPECT_EQ(Column(*LocalList(props_), "FNumber"), (std::vector<std::string>{"1001", "1002", "100201"}));
  EXPECT_EQ(Column(*LocalList(props_, "FNumber = '1122'"), "FNumber"), std::vector<std::string>{});

  Delete(cash_);
  // Only a new sync brings the copy up to date: 1001 is gone and 1122 is present, in number order.
  SyncLocalCopy(props_);
  EXPECT_EQ(Column(*LocalList(props_), "FNumber"), (std::vector<std::string>{"1002", "100201", "1122"}));
  EXPECT_TRUE(Call(Local(), "GetDetail", {props_, Variant(later)}).IsObject());
}

TEST_F(OfflineCopyTest, SyncOfflineCopyCopiesTheLedgerOfTheSession) {
  PublishSession(props_, "alice");
  // Synchronizes with no props of its own, going by the session published just before.
  SyncOfflineCopy();
  EXPECT_EQ(LocalList(props_)->RecordCount(), 3);
}

TEST_F(OfflineCopyTest, LocalReadsRefuseAMissingCopyOrACopyOfAnotherLedger) {
  // Reading before any sync fails with a message that names the missing copy.
  const ErrorInfo missing = ErrorInfoOf([&] { LocalList(props_); });
  EXPECT_EQ(missing.number, err::kInvalidCall);
  EXPECT_NE(missing.description.find("no local offline copy"), std::string::npos);

  // Another ledger of the same name: the copy is told apart by the ledger's
  // identity, not by its name.
  SyncLocalCopy(props_);
  const std::string twin_path = dir_.File("twin/books.db");
  std::filesystem::create_directories(dir_.File("twin"));
  CreateLedger(twin_path, "Books");
  const std::string twin = LedgerPropsString(twin_path, "alice", "CHS");
  // The twin ledger is also named "Books". Its props are refused because the copy keeps the
  // identity of the ledger it was made from.
  const ErrorInfo foreign = ErrorInfoOf([&] { LocalList(twin); });
  EXPECT_EQ(foreign.number, err::kInvalidCall);
  EXPECT_NE(foreign.description.find("made from another ledger"), std::string::npos)
      << foreign.description;
  EXPECT_EQ(ErrorOf([&] { Call(Local(), "GetDetail", {twin, Variant(cash_)}); }), err::kInvalidCall);
}

TEST_F(OfflineCopyTest, ARecordTheCopyLacksSaysTheCopyIsOlderThanTheLedger) {
  const int32_t last = CreateAccount("1997", "待处理");
  SyncLocalCopy(props_);
  // An ID the ledger has never had comes back as Nothing rather than an error.
  EXPECT_TRUE(Call(Local(), "GetDetail", {props_, Variant(999)}).IsNothing());  // a plain miss

  Delete(last);
  const int32_t added = CreateAccount("1996", "新科目");
  // The new account gets a fresh ID, not the deleted one, so the copy lacks an ID that the ledger
  // now has.
  EXPECT_NE(added, last);
  // Unlike the plain miss, this ID exists in the ledger after the sync and is missing from the
  // copy, so the read is refused.
  const ErrorInfo behind = ErrorInfoOf([&] { Call(Local(), "GetDetail", {props_, Variant(added)}); });
  EXPECT_EQ(behind.number, err::kInvalidCall);
  EXPECT_NE(behind.description.find("the copy is older than the ledger"), std::string::npos)
      << behind.description;
  EXPECT_EQ(ErrorOf([&] { Call(Local(), "GetDetailByNumber", {props_, Variant("1996")}); }),
            err::kInvalidCall);
}

TEST_F(OfflineCopyTest, AStaleRecordFromTheCopyIsNotWrittenOverTheLedger) {
  SyncLocalCopy(props_);
  // The ledger's record changes after the sync, so the copy's version of 1001 is now out of date.
  DictionaryPtr changed = Detail(cash_);
  changed->SetItem("FName", Variant("现金"));
  Update(cash_, changed);

  DictionaryPtr stale = ObjectAs<Dictionary>(Call(Local(), "GetDetail", {props_, Variant(cash_)}));
  stale->SetItem("FHelperCode", Variant("xj"));
  const std::string before = Dump();
  // Writing back a record read from the copy is refused as changed since read, and the message
  // points to a new sync.
  const ErrorInfo refused = ErrorInfoOf([&] { Update(cash_, stale); });
  EXPECT_EQ(refused.number, store::kChangedSinceRead);
  EXPECT_NE(refused.description.find("synchronize the offline copy"), std::string::npos);
  // The ledger's contents are byte for byte as before the refusal.
  EXPECT_EQ(Dump(), before);
}

TEST_F(OfflineCopyTest, SyncReplacesADamagedLocalDatabase) {
  SyncLocalCopy(props_);
  // Overwrites the local database file with plain text, so it can no longer be opened as a
  // database.
  std::ofstream(LocalDatabasePath(), std::ios::binary | std::ios::trunc) << "not a database at all";
  EXPECT_EQ(ErrorOf([] { IsTableOffline(105); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { LocalList(props_); }), err::kInvalidCall);

  // A new sync rebuilds the copy and the table mark in place of the damaged file.
  SyncLocalCopy(props_);
  EXPECT_EQ(LocalList(props_)->RecordCount(), 3);
  EXPECT_TRUE(IsTableOffline(105));
  int set_aside = 0;
  // The damaged file is kept under a name starting "local.db.damaged-", and exactly one such file
  // must be there.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.File("local"))) {
    if (entry.path().filename().string().starts_with("local.db.damaged-")) ++set_aside;
  }
  EXPECT_EQ(set_aside, 1);
}

TEST_F(OfflineCopyTest, TheLocalDatabaseIsNoLedgerToLogInTo) {
  SyncLocalCopy(props_);
  // Props naming the local database as a ledger are refused, so the copy cannot be opened and
  // changed as a ledger.
  const ErrorInfo refused = ErrorInfoOf([] { LedgerPropsString(LocalDatabasePath(), "alice", "CHS"); });
  EXPECT_EQ(refused.number, err::kInvalidCall);
  EXPECT_NE(refused.description.find("local offline database"), std::string::npos);
}

TEST_F(OfflineCopyTest, AServerLedgerIsNoLocalDatabase) {
  if (OnServer()) GTEST_SKIP() << "about ledger files";
  // Points the local-database setting at the ledger file itself.
  env_.SetSetting("QXCGL_LOCALDB", ledger_path_);
  const std::string before = Dump();
  EXPECT_EQ(ErrorOf([] { IsTableOffline(105); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { SyncLocalCopy(props_); }), err::kInvalidCall);
  // The refused sync changed nothing in the ledger.
  EXPECT_EQ(Dump(), before);
}

TEST_F(OfflineCopyTest, MarksOfTablesAndItemsAreKeptApart) {
  // Marks of the two kinds share numbers without mixing. Setting a mark to false removes it, so
  // item 9 is gone and only item 8 is left.
  SetMark(MarkKind::kTable, 7, true);
  SetMark(MarkKind::kItem, 8, true);
  SetMark(MarkKind::kItem, 9, true);
  SetMark(MarkKind::kItem, 9, false);
  const suite::OfflineMarks marks = ReadMarks();
  EXPECT_EQ(marks.tables, (std::set<int32_t>{7}));
  EXPECT_EQ(marks.items, (std::set<int32_t>{8}));
}

}  // namespace
}  // namespace qxcgl::data
