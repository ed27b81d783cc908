// The currency components called late-bound with the argument lists the
// currency classes use, on a real ledger file, and their offline copy.
#include "ledger_fixture.h"
#include "store/errors.h"
#include "suite/data/local_database.h"
#include "suite/data/offline_copy.h"
#include "suite/register.h"

namespace qxcgl::data {
namespace {

// kServer is both the list target and the info prog id set in the constructor; kLocal is only ever
// called directly, through CurrencyList and Component in the offline test.
constexpr const char* kServer = "QXSGLCurrency.CurrencyInfo";
constexpr const char* kLocal = "QXCGLLocal.QXCGLCurrency";

// The fixture's helpers call the currency components.
class CurrencyComponentsTest : public LedgerTest {
 protected:
  // Both prog ids are set here, before any test body runs, so the fixture helpers (Create, Detail,
  // Update, Delete, Info) reach the currency components in every test of this fixture.
  CurrencyComponentsTest() {
    info_prog_id_ = kServer;
    update_prog_id_ = "QXSGLCurrency.CurrencyUpdate";
  }

  // GetList(props, ListOptions, Filter, Sort), all by reference, of the
  // server component or the local one.
  RecordsetPtr CurrencyList(const char* prog_id, const std::string& filter = "", const std::string& sort = "") {
    // The arguments go by reference, so each needs a named Variant that lives through the call.
    // Options 0 and the default empty filter and sort give the full list the first test expects.
    Variant options(0), filter_text(filter), sort_text(sort);
    return ObjectAs<Recordset>(
        Call(Component(prog_id), "GetList", {props_, ByRef(options), ByRef(filter_text), ByRef(sort_text)}));
  }
  // Returns 0 when no currency has the number: after JPY is renumbered to JPN, IdOf("JPY") gives
  // 0.
  int32_t IdOf(const char* number) {
    return CLng(Call(Info(), "ExistenceCheck", {props_, Named("Number", Variant(number))}));
  }
};

TEST_F(CurrencyComponentsTest, ListsTheLedgersCurrenciesInTheirRecordTypes) {
  // With no sort given, the four ledger currencies are expected in alphabetical order of FNumber.
  EXPECT_EQ(Column(*CurrencyList(kServer), "FNumber"), (std::vector<std::string>{"EUR", "HKD", "RMB", "USD"}));
  // Filter and sort are passed as text. Only EUR and USD have a rate above 1, so HKD's rate is at
  // most 1. Descending order puts EUR first, so EUR's rate is above USD's.
  EXPECT_EQ(Column(*CurrencyList(kServer, "FExchangeRate > 1", "FExchangeRate DESC"), "FNumber"),
            (std::vector<std::string>{"EUR", "USD"}));
  // A one-row result is expected, because only the base currency has FIsBase true.
  RecordsetPtr rmb = CurrencyList(kServer, "FIsBase = TRUE");
  ASSERT_EQ(rmb->RecordCount(), 1);
  EXPECT_EQ(rmb->Field("FCurrencyID"), Variant(1));
  EXPECT_EQ(rmb->Field("FIsBase"), Variant(true));
  EXPECT_EQ(rmb->Field("FExchangeRate"), Variant(1.0));
  // These expectations pin the record type of each column: 16-bit integers for FScale and
  // FFixRate, a boolean for FIsBase and a double for the rate.
  EXPECT_EQ(rmb->Field("FScale"), Variant(int16_t{2}));
  EXPECT_EQ(rmb->Field("FOperator"), Variant("*"));
  EXPECT_EQ(rmb->Field("FFixRate"), Variant(int16_t{0}));
  // The filter FPassword = 'x' is refused with kInvalidCall instead of yielding a list.
  EXPECT_EQ(ErrorOf([&] { CurrencyList(kServer, "FPassword = 'x'"); }), err::kInvalidCall);
}

TEST_F(CurrencyComponentsTest, CreateUpdateAndDeleteEachLeaveAnAuditRow) {
  // The record asks for an integer rate of 20 and FIsBase true, leaves out FScale, and carries
  // MachineName. That name turns up in the Create audit row.
  const int32_t jpy = Create(Record({{"FNumber", Variant("JPY")},
                                             {"FName", Variant("日元")},
                                             {"FExchangeRate", Variant(20)},
                                             {"FOperator", Variant("/")},
                                             {"FFixRate", Variant(1)},
                                             {"FIsBase", Variant(true)},
                                             {"MachineName", Variant("PC-7")}}));
  EXPECT_EQ(IdOf("JPY"), jpy);
  Variant id(jpy);
  // ExistenceCheck also takes the identifier itself, by reference, and returns it when the
  // currency exists.
  EXPECT_EQ(Call(Info(), "ExistenceCheck", {props_, ByRef(id)}), Variant(jpy));
  DictionaryPtr stored = Detail(jpy);
  ASSERT_TRUE(stored);
  // Stored values come back in the column types: rate 20 as a double, FFixRate as a 16-bit 1, and
  // FScale filled in as 2.
  EXPECT_EQ(stored->Item("FExchangeRate"), Variant(20.0));
  EXPECT_EQ(stored->Item("FOperator"), Variant("/"));
  EXPECT_EQ(stored->Item("FFixRate"), Variant(int16_t{1}));
  EXPECT_EQ(stored->Item("FScale"), Variant(int16_t{2}));
  EXPECT_EQ(stored->Item("FIsBase"), Variant(false)) << "only the ledger names its base currency";

  stored->SetItem("FName", Variant("日圆"));
  // The number is changed along with the name. The lookup by the old number then finds nothing, so
  // numbers are matched as currently stored.
  stored->SetItem("FNumber", Variant("JPN"));
  Update(jpy, stored);
  EXPECT_EQ(Detail(jpy)->Item("FName"), Variant("日圆"));
  EXPECT_EQ(IdOf("JPY"), 0);

  Delete(jpy);
  // After Delete, GetDetail returns Nothing instead of raising.
  EXPECT_TRUE(Call(Info(), "GetDetail", {props_, Variant(jpy)}).IsNothing());
  std::unique_ptr<store::Connection> ledger = OpenLedger();
  // The audit table is read straight from the ledger file, ordered by FLogID. It holds one row per
  // write, and the Update row carries an empty machine name.
  auto audit = ledger->Prepare(
      "SELECT FOperation, FMachineName FROM t_AuditLog WHERE FKind = 'currency' AND FRecordID = ? ORDER BY FLogID");
  audit->Bind(1, Variant(jpy));
  std::vector<std::string> rows;
  while (audit->Step()) rows.push_back(CStr(audit->Column(0)) + " " + CStr(audit->Column(1)));
  EXPECT_EQ(rows, (std::vector<std::string>{"Create PC-7", "Update ", "Delete PC-7"}));
}

TEST_F(CurrencyComponentsTest, RefusedWritesRaiseClearErrorsAndStoreNothing) {
  // FCurrencyID 2 is USD's identifier: the "used currency" case expects USD to be in use by
  // account 1002.
  Exec("INSERT INTO t_Account (FNumber, FName, FCurrencyID) VALUES ('1002', '银行存款', 2)");
  const int32_t usd = IdOf("USD");
  struct Case {
    const char* what;
    std::function<void()> write;
    int32_t number;
    const char* text;
  };
  // Each lambda defers the write, so ErrorInfoOf can run it and catch the error. The default FName
  // field lets a case vary only the number.
  auto create = [this](const char* number, const char* key = "FName", Variant value = Variant("x")) {
    return [=, this] { Create(Record({{"FNumber", Variant(number)}, {key, value}})); };
  };
  auto update = [this](int32_t id, const char* key, Variant value) {
    return [=, this] {
      // Detail is read inside the lambda, so each update case starts from the stored record.
      DictionaryPtr record = Detail(id);
      record->SetItem(key, value);
      Update(id, record);
    };
  };
  // JPYN is refused for its 4 characters against a limit of 3. "Usd" clashes with USD even though
  // the case differs.
  const Case cases[] = {
      {"lower-case code", create("jpy"), store::kRuleBroken, "capital letters A to Z, digits and _"},
      {"other characters", create("J-Y"), store::kRuleBroken, "capital letters A to Z, digits and _"},
      {"wide characters", create("円"), store::kRuleBroken, "capital letters A to Z, digits and _"},
      {"too long", create("JPYN"), store::kRuleBroken, "longer than 3 characters"},
      {"no code", create(""), store::kMissingValue, "currency number is missing"},
      {"code taken in another case", create("Usd"), store::kDuplicateValue,
       "currency number Usd already exists as USD"},
      {"rate 0", create("JPY", "FExchangeRate", Variant(0)), store::kRuleBroken, "exchange_rate"},
      {"negative rate", update(usd, "FExchangeRate", Variant(-7.1)), store::kRuleBroken, "exchange_rate"},
      {"other operator", update(usd, "FOperator", Variant("x")), store::kRuleBroken, "operator"},
      {"base currency's rate", update(1, "FExchangeRate", Variant(2)), store::kRuleBroken,
       "currency RMB is the base currency and keeps the exchange rate 1"},
      {"base currency", [this] { Delete(1); }, store::kRuleBroken,
       "currency RMB is the base currency and cannot be deleted"},
      {"used currency", [this, usd] { Delete(usd); }, store::kBrokenReference,
       "currency USD is used by account 1002 and cannot be deleted"},
      {"unknown currency", [this] { Delete(999); }, err::kInvalidCall, "no currency with identifier 999"},
  };
  // Comparing the whole ledger Dump before and after all cases shows that no refused write stored
  // anything.
  const std::string before = Dump();
  for (const Case& c : cases) {
    const ErrorInfo e = ErrorInfoOf(c.write);
    EXPECT_EQ(e.number, c.number) << c.what;
    // Only a substring is required, so a description may carry more text around the expected
    // phrase.
    EXPECT_NE(e.description.find(c.text), std::string::npos) << c.what << ": " << e.description;
  }
  EXPECT_EQ(Dump(), before);

  DictionaryPtr rmb = Detail(1);
  rmb->SetItem("FName", Variant("人民币元"));
  // Clearing FIsBase on the base currency is neither refused nor stored: the update succeeds and
  // the flag stays true. Changing its rate, by contrast, is refused.
  rmb->SetItem("FIsBase", Variant(false));
  Update(1, rmb);
  EXPECT_EQ(Detail(1)->Item("FIsBase"), Variant(true)) << "the base stays the base";
}

TEST_F(CurrencyComponentsTest, TheOfflineCopyAnswersLocalReads) {
  // The suite components are registered before the local component is called. SyncLocalCopy runs
  // before JPY exists, so the copy lacks it.
  suite::RegisterSuiteComponents();
  SyncLocalCopy(props_);
  const int32_t later = Create(Record({{"FNumber", Variant("JPY")}, {"FName", Variant("日元")}}));
  EXPECT_TRUE(ReadMarks().tables.contains(120));

  RecordsetPtr local = CurrencyList(kLocal);
  // The local list has the same fields as the server list, so either can answer the same reader.
  EXPECT_EQ(local->data().fields(), CurrencyList(kServer)->data().fields());
  EXPECT_EQ(Column(*local, "FNumber"), (std::vector<std::string>{"EUR", "HKD", "RMB", "USD"}));
  DictionaryPtr usd = ObjectAs<Dictionary>(Call(Component(kLocal), "GetDetailByNumber", {props_, Variant("USD")}));
  ASSERT_TRUE(usd);
  EXPECT_EQ(usd->Item("FName"), Variant("美元"));
  EXPECT_EQ(ErrorOf([&] { Call(Component(kLocal), "GetDetail", {props_, Variant(later)}); }), err::kInvalidCall)
      << "the copy is older than the ledger";
}

}  // namespace
}  // namespace qxcgl::data
