// The local offline copy: synchronizing it from the ledger, the offline list
// that QXCLocalDataBase.QXCOffline answers from, and the local component
// reading from the copy.
#include <fstream>

#include "ledger_fixture.h"
#include "qxcgl/login.h"
#include "suite/data/local_database.h"
#include "suite/data/offline_copy.h"
#include "suite/register.h"

namespace qxcgl::data {
namespace {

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
    Variant options(0), filter_text(filter), sort(""), authority(3), parameters(Dictionary::New());
    return ObjectAs<Recordset>(Call(Local(), "GetList",
                                    {props, ByRef(options), ByRef(filter_text), ByRef(sort),
                                     ByRef(authority), ByRef(parameters)}));
  }

  static bool IsTableOffline(int32_t table) {
    const Variant db = Call(Component("QXCLocalDataBase.QXCOffline"), "CreateLocalDBObject");
    Variant number(table);
    return CBool(Call(db, "IsTableOffline", {ByRef(number)}));
  }

  int32_t cash_ = 0;
  int32_t bank_ = 0;
};

TEST_F(OfflineCopyTest, SyncCopiesTheAccountsAndMarksTheirTableOffline) {
  EXPECT_FALSE(IsTableOffline(105));
  SyncLocalCopy(props_);
  EXPECT_TRUE(IsTableOffline(105));
  EXPECT_FALSE(IsTableOffline(5001));

  RecordsetPtr server = List();
  RecordsetPtr local = LocalList(props_);
  EXPECT_EQ(local->data().fields, server->data().fields);
  EXPECT_EQ(local->data().rows, server->data().rows);

  DictionaryPtr by_id = ObjectAs<Dictionary>(Call(Local(), "GetDetail", {props_, Variant(bank_)}));
  ASSERT_TRUE(by_id);
  EXPECT_EQ(by_id->Item("FDetail"), Variant(false));
  DictionaryPtr by_number =
      ObjectAs<Dictionary>(Call(Local(), "GetDetailByNumber", {props_, Variant("100201")}));
  ASSERT_TRUE(by_number);
  EXPECT_EQ(by_number->Item("FFullName"), Variant("银行存款_工商银行"));
  EXPECT_EQ(by_number->Item("FCurrencyName"), Variant("人民币"));
}

TEST_F(OfflineCopyTest, TheCopyChangesOnlyWithTheNextSync) {
  SyncLocalCopy(props_);
  const int32_t later = CreateAccount("1122", "应收账款");
  EXPECT_EQ(Column(*LocalList(props_), "FNumber"), (std::vector<std::string>{"1001", "1002", "100201"}));
  EXPECT_EQ(Column(*LocalList(props_, "FNumber = '1122'"), "FNumber"), std::vector<std::string>{});

  Delete(cash_);
  SyncLocalCopy(props_);
  EXPECT_EQ(Column(*LocalList(props_), "FNumber"), (std::vector<std::string>{"1002", "100201", "1122"}));
  EXPECT_TRUE(Call(Local(), "GetDetail", {props_, Variant(later)}).IsObject());
}

TEST_F(OfflineCopyTest, SyncOfflineCopyCopiesTheLedgerOfTheSession) {
  PublishSession(props_, "alice");
  SyncOfflineCopy();
  EXPECT_EQ(LocalList(props_)->RecordCount(), 3);
}

TEST_F(OfflineCopyTest, LocalReadsRefuseAMissingCopyOrAnotherAccountSet) {
  const ErrorInfo missing = ErrorInfoOf([&] { LocalList(props_); });
  EXPECT_EQ(missing.number, err::kInvalidCall);
  EXPECT_NE(missing.description.find("no local offline copy"), std::string::npos);

  SyncLocalCopy(props_);
  const std::string other = "Provider=SQLite;Data Source=" + ledger_path_ + ";Initial catalog=Other";
  const ErrorInfo foreign = ErrorInfoOf([&] { LocalList(other); });
  EXPECT_EQ(foreign.number, err::kInvalidCall);
  EXPECT_NE(foreign.description.find("holds the account set Books, not Other"), std::string::npos);
}

TEST_F(OfflineCopyTest, ADamagedLocalDatabaseRaises5Everywhere) {
  SyncLocalCopy(props_);
  std::ofstream(LocalDatabasePath(), std::ios::binary | std::ios::trunc) << "not a database at all";
  EXPECT_EQ(ErrorOf([] { IsTableOffline(105); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { LocalList(props_); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { SyncLocalCopy(props_); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([] { SetMark(MarkKind::kItem, 7, true); }), err::kInvalidCall);
}

TEST_F(OfflineCopyTest, AServerLedgerIsNoLocalDatabase) {
  env_.SetSetting("QXCGL_LOCALDB", ledger_path_);
  EXPECT_EQ(ErrorOf([] { IsTableOffline(105); }), err::kInvalidCall);
}

TEST_F(OfflineCopyTest, MarksOfTablesAndItemsAreKeptApart) {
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
