// Multi-column ledger layouts on a real ledger: one tree of a layout, its
// columns and sub-columns, with the numbers, names and rates the server
// fills in, and the rules that keep columns under the layout's account.
#include "qxcgl/vector.h"
#include "store/errors.h"
#include "voucher_fixture.h"

namespace qxcgl::data {
namespace {

class LedgerLayoutTest : public VoucherLedgerTest {
 protected:
  // 220202 is created through the account updater while update_prog_id_ still names it, and only
  // then are both helpers pointed at the multi-column ledger components.
  LedgerLayoutTest() {
    update_prog_id_ = "QXSGLAccount.AccountUpdate";
    CreateAccount("220202", "应付账款-乙");
    info_prog_id_ = "QXSGLMCLedger.MultiColumnLedgerInfo";
    update_prog_id_ = "QXSGLMCLedger.MultiColumnLedgerUpdate";
  }
  int32_t AccountId(const char* number) const {
    std::unique_ptr<store::Connection> ledger = OpenLedger();
    auto stmt = ledger->Prepare("SELECT FAccountID FROM t_Account WHERE FNumber = ?");
    stmt->Bind(1, Variant(number));
    // An unknown number gives 0 rather than an error, which lets Layout build the record for
    // account 9999 in the no-account case.
    return stmt->Step() ? CLng(stmt->Column(0)) : 0;
  }
  // A layout of `account` with one column per (account, side) and one
  // sub-column per currency identifier.
  DictionaryPtr Layout(const char* name, const char* account,
                       std::initializer_list<std::pair<const char*, int>> columns,
                       std::initializer_list<int> currencies = {}) const {
    DictionaryPtr layout = Record({{"FLedgerName", Variant(name)}, {"FAccountID", Variant(AccountId(account))}});
    // The vectors count from 1, as the indexes 1 and 2 passed to At in the tests show.
    VectorPtr list = Vector::New(1);
    for (const auto& [number, side] : columns) {
      list->Add(Variant(Record({{"FColumnName", Variant(number)},
                                {"FAccountID", Variant(AccountId(number))},
                                {"FDC", Variant(side)}})));
    }
    layout->SetObject("_Columns", list);
    VectorPtr subs = Vector::New(1);
    // Sub-columns are numbered 1, 2, … in the order their currencies are given.
    int serial = 0;
    for (int currency : currencies) {
      subs->Add(Variant(Record({{"FCurrencyID", Variant(currency)}, {"FSerialNo", Variant(++serial)}})));
    }
    layout->SetObject("_SubColumns", subs);
    return layout;
  }
  static DictionaryPtr At(const DictionaryPtr& record, const char* list, int32_t index) {
    return ObjectAs<Dictionary>(ObjectAs<Vector>(record->Item(list))->Item(index));
  }
};

TEST_F(LedgerLayoutTest, ALayoutIsStoredAsOneTreeAndReadWithTheServersNames) {
  // A layout of 2202 with column 220201 on side 1, column 220202 on side 0, and one sub-column for
  // currency 2.
  const int32_t id = Create(Layout("应付明细", "2202", {{"220201", 1}, {"220202", 0}}, {2}));
  Variant ledger_id(id), view(true), filter("");
  const DictionaryPtr stored =
      ObjectAs<Dictionary>(Call(Info(), "GetDetail", {props_, ByRef(ledger_id), ByRef(view), ByRef(filter)}));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Item("FLedgerID"), Variant(id));
  // The account numbers and names, the currency number and the 7.1 rate were never in the record
  // sent; the server fills them in from its own tables.
  EXPECT_EQ(stored->Item("FAccountNumber"), Variant("2202"));
  EXPECT_EQ(stored->Item("FAccountName"), Variant("应付账款"));
  EXPECT_EQ(ObjectAs<Vector>(stored->Item("_Columns"))->Count(), 2);
  EXPECT_EQ(At(stored, "_Columns", 2)->Item("FAccountNumber"), Variant("220202"));
  EXPECT_EQ(At(stored, "_Columns", 2)->Item("FDC"), Variant(0));
  EXPECT_EQ(At(stored, "_SubColumns", 1)->Item("FCurrencyNumber"), Variant("USD"));
  EXPECT_EQ(At(stored, "_SubColumns", 1)->Item("FExchangeRate"), Variant(7.1));

  // Dropping the first column and updating leaves one column both in the detail and in
  // t_MultiColumn, so Update replaces the stored columns instead of adding to them.
  ObjectAs<Vector>(stored->Item("_Columns"))->Remove(1);
  Update(id, stored);
  EXPECT_EQ(ObjectAs<Vector>(Detail(id)->Item("_Columns"))->Count(), 1);
  EXPECT_EQ(Count("t_MultiColumn"), 1);

  Variant options(0), none(""), sort("");
  RecordsetPtr list = ObjectAs<Recordset>(Call(Info(), "GetList", {props_, ByRef(options), ByRef(none), ByRef(sort)}));
  ASSERT_EQ(list->RecordCount(), 1);
  EXPECT_EQ(list->Field("FLedgerName"), Variant("应付明细"));
  EXPECT_EQ(CLng(Call(Info(), "ExistenceCheck", {props_, Named("LedgerID", ledger_id)})), id);

  // Delete takes only props and the id, and removes the rows from all three layout tables.
  Call(Updater(), "Delete", {props_, ByRef(ledger_id)});
  EXPECT_EQ(Count("t_MultiLedger") + Count("t_MultiColumn") + Count("t_MultiSubColumn"), 0);
}

TEST_F(LedgerLayoutTest, BadLayoutsAreRefusedWithNothingStored) {
  // A stored layout named 应付明细 gives the duplicate-name case something to collide with.
  Create(Layout("应付明细", "2202", {{"220201", 1}}));
  struct Case {
    const char* what;
    DictionaryPtr layout;
    int32_t error;
    const char* says;
  };
  DictionaryPtr no_side = Layout("乙", "2202", {{"220201", 1}});
  // Removing FDC from the only column gives a column with no side.
  At(no_side, "_Columns", 1)->Remove("FDC");
  const Case cases[] = {
      {"a column outside", Layout("甲", "2202", {{"220201", 1}, {"1001", 0}}), store::kRuleBroken,
       "column 2 of the multi-column ledger 甲: account 1001 does not lie under the ledger's account 2202"},
      {"the account itself", Layout("甲", "2202", {{"2202", 1}}), store::kRuleBroken, "does not lie under"},
      {"a column without a side", no_side, store::kRuleBroken, "column 1 of the multi-column ledger needs the side"},
      {"a name in use", Layout("应付明细", "2202", {}), store::kDuplicateValue, "应付明细"},
      {"no account", Layout("丙", "9999", {}), store::kMissingValue, "names no account"},
      {"an unknown currency", Layout("丁", "2202", {}, {99}), store::kBrokenReference, "no currency"},
  };
  // The dumps taken before and after show that a refused create leaves no rows behind, not even
  // partial ones.
  const std::string before = Dump();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ErrorInfo error = ErrorInfoOf([&] { Create(c.layout); });
    EXPECT_EQ(error.number, c.error);
    EXPECT_NE(error.description.find(c.says), std::string::npos) << error.description;
  }
  EXPECT_EQ(Dump(), before);
}

TEST_F(LedgerLayoutTest, AccountsAndCurrenciesALayoutUsesStay) {
  // This layout uses account 220202 and currency 3 as a sub-column.
  Create(Layout("应付明细", "2202", {{"220202", 0}}, {3}));
  // The helpers are switched back to the account components so that Delete reaches the account
  // updater.
  info_prog_id_ = "QXSGLAccount.AccountInfo";
  update_prog_id_ = "QXSGLAccount.AccountUpdate";
  const ErrorInfo account = ErrorInfoOf([&] { Delete(AccountId("220202")); });
  EXPECT_EQ(account.number, store::kBrokenReference);
  EXPECT_NE(account.description.find("account 220202 is used by multi-column ledger 应付明细"), std::string::npos)
      << account.description;
  Variant hkd(3);
  const ErrorInfo currency = ErrorInfoOf([&] {
    // The currency is deleted through its own component, and this is refused because the layout's
    // sub-column uses currency 3.
    Call(Component("QXSGLCurrency.CurrencyUpdate"), "Delete", {props_, ByRef(hkd), Variant("PC"), Variant("ip")});
  });
  EXPECT_EQ(currency.number, store::kBrokenReference);
  EXPECT_NE(currency.description.find("is used by multi-column ledger 应付明细"), std::string::npos)
      << currency.description;
}

}  // namespace
}  // namespace qxcgl::data
