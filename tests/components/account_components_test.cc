// The account components called late-bound with the argument lists the
// library uses, on a real ledger file.
#include "ledger_fixture.h"
#include "qxcgl/components.h"
#include "qxcgl/vector.h"
#include "store/errors.h"

namespace qxcgl::data {
namespace {

class AccountComponentsTest : public LedgerTest {
 protected:
  // Seeds three accounts that the tests below rely on: 1001 through Create with a helper code and
  // FIsCash set, 1002 through CreateAccount, and 100201 under 1002 with currency 2 and unit group
  // 1, which makes 100201 the only detail account in that currency.
  AccountComponentsTest() {
    cash_ = Create(Record({{"FNumber", Variant("1001")}, {"FName", Variant("库存现金")},
                           {"FHelperCode", Variant("KCXJ")}, {"FIsCash", Variant(true)}}));
    bank_ = CreateAccount("1002", "银行存款");
    icbc_ = Create(Record({{"FNumber", Variant("100201")}, {"FName", Variant("工商银行")},
                           {"FCurrencyID", Variant(2)}, {"FUnitGroupID", Variant(1)}}));
  }

  // Identifiers returned by the creates, so tests never hard-code the ledger's generated keys.
  int32_t cash_ = 0;
  int32_t bank_ = 0;
  int32_t icbc_ = 0;
};

// With no arguments the list comes back ascending by number as text, so 100201 follows 1002.
// FLevel = 1 keeps only the two top accounts, and the LIKE filter matches both names that contain
// the bank word.
TEST_F(AccountComponentsTest, GetListFiltersAndSortsByTheRecordFields) {
  EXPECT_EQ(Column(*List(), "FNumber"), (std::vector<std::string>{"1001", "1002", "100201"}));
  EXPECT_EQ(Column(*List("FLevel = 1", "FNumber DESC"), "FNumber"),
            (std::vector<std::string>{"1002", "1001"}));
  EXPECT_EQ(Column(*List("FDetail = TRUE AND FCurrencyNumber = 'USD'"), "FNumber"),
            (std::vector<std::string>{"100201"}));
  EXPECT_EQ(Column(*List("FName LIKE '%银行%'", "FNumber"), "FNumber"),
            (std::vector<std::string>{"1002", "100201"}));
}

// The idle count rises by one at each step: CloseIdle empties the pool, the forward-only list
// keeps its connection (0), the create borrows and returns another one (1), and reaching Eof hands
// back the list's connection (2).
TEST_F(AccountComponentsTest, AForwardOnlyListIsReadAsWalkedAndGivesItsConnectionBackAtTheEnd) {
  store::ConnectionPool& pool = store::ConnectionPool::Instance();
  const std::vector<std::string> numbers = Column(*List(), "FNumber");
  pool.CloseIdle();
  // Empty filter and sort give the default listing, so the walk must match the order read before.
  RecordsetPtr rs = List("", "", kListForwardOnly);
  EXPECT_TRUE(rs->IsForwardOnly());
  EXPECT_EQ(pool.IdleCount(), 0u);  // the walk holds its connection
  // A write meanwhile goes through a connection of its own and does not
  // reach the list, which shows the ledger as it was at the call.
  CreateAccount("1003", "其他货币资金");
  EXPECT_EQ(pool.IdleCount(), 1u);
  std::vector<std::string> walked;
  // The walk must stop at Eof before the count of 2 is checked, since the connection only returns
  // at the end.
  for (; !rs->Eof(); rs->MoveNext()) walked.push_back(CStr(rs->Field("FNumber")));
  EXPECT_EQ(walked, numbers);
  EXPECT_EQ(pool.IdleCount(), 2u);
  // A fresh list does see the write, so the snapshot held only for the walk: three accounts become
  // four.
  EXPECT_EQ(Column(*List(), "FNumber").size(), numbers.size() + 1);
}

// Checks both stored keys in their exact Variant types (FLevel as int16, the identifiers as long)
// and the joined fields: FFullName built from the parent's name, currency name and number looked
// up from FCurrencyID 2, and unit group name from FUnitGroupID 1.
TEST_F(AccountComponentsTest, ListedRowsCarryTheRecordKeysInTheirTypes) {
  RecordsetPtr rs = List("FNumber = '100201'");
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Field("FAccountID"), Variant(icbc_));
  EXPECT_EQ(rs->Field("FLevel"), Variant(int16_t{2}));
  EXPECT_EQ(rs->Field("FDetail"), Variant(true));
  EXPECT_EQ(rs->Field("FIsCash"), Variant(false));
  EXPECT_EQ(rs->Field("FParentID"), Variant(bank_));
  EXPECT_EQ(rs->Field("FFullName"), Variant("银行存款_工商银行"));
  EXPECT_EQ(rs->Field("FCurrencyName"), Variant("美元"));
  EXPECT_EQ(rs->Field("FCurrencyNumber"), Variant("USD"));
  EXPECT_EQ(rs->Field("FUnitGroup"), Variant("数量组"));
  // FEarnAccountID was never set, so it reads as Null rather than zero.
  EXPECT_TRUE(rs->Field("FEarnAccountID").IsNull());
}

// Each pair is a filter and a sort. The cases cover a statement separator, a condition on no
// field, a field the list does not offer, a cut-off expression, and a subquery in the sort. Each
// one must raise 5 and leave the dump equal to the one taken first.
TEST_F(AccountComponentsTest, RefusedFilterOrSortRaises5AndChangesNothing) {
  const std::string before = Dump();
  const std::pair<const char*, const char*> refused[] = {
      {"FNumber = '1001'; DROP TABLE t_Account", ""},
      {"1 = 1", ""},
      {"FNumber = '1001' OR FPassword = 'x'", ""},
      {"FNumber = ", ""},
      {"", "FNumber; DELETE FROM t_Account"},
      {"", "FNumber DESC, (SELECT 1)"},
  };
  for (const auto& [filter, sort] : refused) {
    // Captured by copy: clang 14 lambdas cannot capture a structured binding.
    EXPECT_EQ(ErrorOf([&, filter = filter, sort = sort] { List(filter, sort); }), err::kInvalidCall)
        << filter << sort;
  }
  EXPECT_EQ(Dump(), before);
}

// The same GetDetail is reached through the fixture helper and through a late-bound call with the
// identifier passed as a plain value; both return the stored record.
TEST_F(AccountComponentsTest, GetDetailTakesTheIdentifierByValueOrByReference) {
  DictionaryPtr by_ref = Detail(icbc_);
  ASSERT_TRUE(by_ref);
  EXPECT_EQ(by_ref->Item("FNumber"), Variant("100201"));
  DictionaryPtr by_value =
      ObjectAs<Dictionary>(Call(Info(), "GetDetail", {props_, Variant(icbc_)}));
  ASSERT_TRUE(by_value);
  EXPECT_EQ(by_value->Item("FName"), Variant("工商银行"));
  // A record just read reports itself as unmodified.
  EXPECT_FALSE(by_value->Modified());
}

// Unknown keys give an empty object reference, not an error, which lets callers test the result
// for Nothing.
TEST_F(AccountComponentsTest, UnknownIdentifierOrNumberReadsAsNothing) {
  EXPECT_TRUE(Call(Info(), "GetDetail", {props_, Variant(9999)}).IsNothing());
  EXPECT_TRUE(Call(Info(), "GetDetailByNumber", {props_, Variant("9999")}).IsNothing());
  EXPECT_EQ(DetailByNumber("1002")->Item("FAccountID"), Variant(bank_));
}

// ExistenceCheck returns the matching identifier or 0. It takes the identifier by reference, or
// one named value searched by number or helper code. With no search argument at all it also
// returns 0 instead of raising.
TEST_F(AccountComponentsTest, ExistenceCheckByIdentifierOrOneNamedSearchValue) {
  Variant id(cash_), missing(4242);
  EXPECT_EQ(Call(Info(), "ExistenceCheck", {props_, ByRef(id)}), Variant(cash_));
  EXPECT_EQ(Call(Info(), "ExistenceCheck", {props_, ByRef(missing)}), Variant(0));
  EXPECT_EQ(Call(Info(), "ExistenceCheck", {props_, Named("Number", Variant("1002"))}), Variant(bank_));
  EXPECT_EQ(Call(Info(), "ExistenceCheck", {props_, Named("HelperCode", Variant("KCXJ"))}),
            Variant(cash_));
  EXPECT_EQ(Call(Info(), "ExistenceCheck", {props_, Named("Number", Variant("1003"))}), Variant(0));
  EXPECT_EQ(Call(Info(), "ExistenceCheck", {props_}), Variant(0));
}

// The separator is optional and defaults to "_". An unknown identifier gives an empty string, not
// an error.
TEST_F(AccountComponentsTest, GetFullNameJoinsTheNamesAlongThePath) {
  Variant id(icbc_), separator("-");
  EXPECT_EQ(Call(Info(), "GetFullName", {props_, ByRef(id), ByRef(separator)}),
            Variant("银行存款-工商银行"));
  EXPECT_EQ(Call(Info(), "GetFullName", {props_, ByRef(id)}), Variant("银行存款_工商银行"));
  Variant unknown(9999);
  EXPECT_EQ(Call(Info(), "GetFullName", {props_, ByRef(unknown), ByRef(separator)}), Variant(""));
}

// The fixture writes no vouchers, so every account reads as unused.
TEST_F(AccountComponentsTest, NoAccountIsUsedInVouchersYet) {
  Variant id(cash_);
  EXPECT_EQ(Call(Info(), "CheckAccountInVoucher", {props_, ByRef(id)}), Variant(false));
}

// Rows are inserted with class IDs 3 then 1 for 1002 and 2 for 1001. The listing for 1002 returns
// only its own two rows, ordered by class ID.
TEST_F(AccountComponentsTest, ItemClassesAreListedByAccount) {
  Exec("INSERT INTO t_AccountItem (FAccountID, FItemClassID) VALUES (" + std::to_string(bank_) +
       ", 3), (" + std::to_string(bank_) + ", 1), (" + std::to_string(cash_) + ", 2)");
  const Variant items = Component("QXSGLAccount.AccountItemInfo");
  RecordsetPtr rs = ObjectAs<Recordset>(Call(items, "GetListByAccount", {props_, Variant(bank_)}));
  ASSERT_TRUE(rs);
  EXPECT_EQ(Column(*rs, "FItemClassID"), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(Column(*rs, "FAccountID"), (std::vector<std::string>(2, std::to_string(bank_))));
}

// The record mixes writable keys with keys that Create must ignore or derive: identifier, level,
// detail flag, full name, currency name, control, and one unknown key. The stored values show what
// the server derives: a fresh identifier, level 1 and detail for an unprefixed number, the full
// name equal to the name, the default currency, and control 0.
TEST_F(AccountComponentsTest, CreateTakesOnlyTheWritableKeysOfTheRecord) {
  DictionaryPtr record = Record({{"FNumber", Variant("1122")},
                                 {"FName", Variant("应收账款")},
                                 {"FAccountID", Variant(777)},
                                 {"FLevel", Variant(5)},
                                 {"FDetail", Variant(false)},
                                 {"FFullName", Variant("forged")},
                                 {"FCurrencyName", Variant("forged")},
                                 {"FControl", Variant(9)},
                                 {"MachineName", Variant("PC-7")},
                                 {"IPAddress", Variant("10.1.2.3")},
                                 {"Unheard", Variant("of")}});
  const Variant id = Call(Updater(), "Create", {props_, Variant(record)});
  // The new identifier comes back as a long, the same type the stored FAccountID compares equal
  // to.
  ASSERT_EQ(id.type(), VT::Long);
  EXPECT_NE(id, Variant(777));
  DictionaryPtr stored = Detail(CLng(id));
  EXPECT_EQ(stored->Item("FAccountID"), id);
  EXPECT_EQ(stored->Item("FLevel"), Variant(int16_t{1}));
  EXPECT_EQ(stored->Item("FDetail"), Variant(true));
  EXPECT_EQ(stored->Item("FFullName"), Variant("应收账款"));
  EXPECT_EQ(stored->Item("FCurrencyName"), Variant("人民币"));
  EXPECT_EQ(stored->Item("FControl"), Variant(0));
  // Keys the record does not know are dropped, not stored.
  EXPECT_FALSE(stored->Lookup("Unheard"));
}

// Each value goes in as a different type and comes back in its column's type. The text "-1" reads
// back as the integer -1, -1 as true, and the double 0.25 as float 0.25, which a float holds
// exactly. FIsCash is untouched and stays true.
TEST_F(AccountComponentsTest, ValuesRoundTripInTheirRecordTypes) {
  DictionaryPtr record = Detail(cash_);
  record->SetItem("FDC", Variant("-1"));
  record->SetItem("FIsBank", Variant(int32_t{-1}));
  record->SetItem("FintRate", Variant(0.25));
  record->SetItem("FLastIntDate", Variant(MakeDate(2024, 3, 31)));
  record->SetItem("FEarnAccountID", Variant(bank_));
  record->SetItem("FMessage", Variant("注意"));
  Update(cash_, record);
  DictionaryPtr stored = Detail(cash_);
  EXPECT_EQ(stored->Item("FDC"), Variant(-1));
  EXPECT_EQ(stored->Item("FIsBank"), Variant(true));
  EXPECT_EQ(stored->Item("FIsCash"), Variant(true));
  EXPECT_EQ(stored->Item("FintRate"), Variant(0.25f));
  EXPECT_EQ(stored->Item("FLastIntDate"), Variant(MakeDate(2024, 3, 31)));
  EXPECT_EQ(stored->Item("FEarnAccountID"), Variant(bank_));
  EXPECT_EQ(stored->Item("FMessage"), Variant("注意"));
}

// Update writes the whole record as given. A key left out is not kept from the stored row, and a
// Null clears the earn account.
TEST_F(AccountComponentsTest, UpdateStoresTheRecordAsGiven) {
  DictionaryPtr record = Detail(icbc_);
  record->Remove("FUnitGroupID");  // a removed key takes its fallback
  record->SetItem("FEarnAccountID", Variant::Null());
  record->SetItem("FName", Variant("工行"));
  Update(icbc_, record);
  DictionaryPtr stored = Detail(icbc_);
  // The fallback 0 for the unit group leaves no group name, while FCurrencyID, carried in the
  // record, keeps 2.
  EXPECT_EQ(stored->Item("FUnitGroupID"), Variant(0));
  EXPECT_TRUE(stored->Item("FUnitGroup").IsNull());
  EXPECT_EQ(stored->Item("FName"), Variant("工行"));
  EXPECT_EQ(stored->Item("FCurrencyID"), Variant(2));
}

// Every case is tried on 1001 both as an Update and as a Create. Each must raise the listed number
// with the text in its description, and after all of them the dump must be unchanged.
TEST_F(AccountComponentsTest, RefusedValuesRaiseClearErrorsAndChangeNothing) {
  struct Case {
    const char* key;
    Variant value;
    int32_t number;
    const char* text;
  };
  // A value of 0 is refused as a reference like any other unknown currency. A second case uses the
  // number of 1002, which already exists.
  const Case cases[] = {
      {"FDC", Variant(2), store::kRuleBroken, "balance_direction"},
      {"FDC", Variant("debit"), err::kTypeMismatch, "FDC"},
      {"FCurrencyID", Variant(99), store::kBrokenReference, "FCurrencyID: there is no currency"},
      {"FCurrencyID", Variant(0), store::kBrokenReference, "FCurrencyID: there is no currency"},
      {"FEarnAccountID", Variant(99999), store::kBrokenReference, "FEarnAccountID: there is no account"},
      {"FUnitGroupID", Variant(77), store::kBrokenReference, "FUnitGroupID: there is no unit group"},
      {"FNumber", Variant(""), store::kMissingValue, "account number is missing"},
      {"FNumber", Variant("1002"), store::kDuplicateValue, "account number 1002 already exists"},
  };
  const std::string before = Dump();
  for (const Case& c : cases) {
    DictionaryPtr record = Detail(cash_);
    record->SetItem(c.key, c.value);
    const ErrorInfo update = ErrorInfoOf([&] { Update(cash_, record); });
    EXPECT_EQ(update.number, c.number) << c.key;
    EXPECT_NE(update.description.find(c.text), std::string::npos) << update.description;
    // For Create, the number is moved to the unused 1009 so that only the key under test can fail;
    // the number cases keep their own value.
    record->SetItem("FNumber", c.key == std::string("FNumber") ? c.value : Variant("1009"));
    EXPECT_EQ(ErrorOf([&] { Create(record); }), c.number) << c.key;
  }
  EXPECT_EQ(Dump(), before);
}

// A missing identifier makes Update and Delete raise 5. Create given text instead of a record
// raises a type mismatch before any row is touched.
TEST_F(AccountComponentsTest, WritesToAMissingAccountRaise5) {
  EXPECT_EQ(ErrorOf([&] { Update(9999, Record({{"FNumber", Variant("9999")}})); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { Delete(9999); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { Call(Updater(), "Create", {props_, Variant("not a record")}); }),
            err::kTypeMismatch);
}

// Deleting an account also deletes its item class rows, so no rows are left in the table.
TEST_F(AccountComponentsTest, DeleteRemovesTheAccountAndItsItemClasses) {
  Exec("INSERT INTO t_AccountItem (FAccountID, FItemClassID) VALUES (" + std::to_string(cash_) + ", 2)");
  Delete(cash_);
  EXPECT_FALSE(Detail(cash_));
  EXPECT_EQ(Count("t_AccountItem"), 0);
}

// The log is read in FLogID order: the three creates from the constructor, then this test's update
// and delete. Each row is six columns joined by spaces, so empty machine and address columns leave
// the trailing spaces on the create rows.
TEST_F(AccountComponentsTest, EveryWriteIsAudited) {
  DictionaryPtr record = Detail(bank_);
  record->SetItem("MachineName", Variant("PC-9"));
  record->SetItem("IPAddress", Variant("10.9.9.9"));
  Update(bank_, record);
  Delete(cash_);
  std::unique_ptr<store::Connection> ledger = OpenLedger();
  auto rows = ledger->Prepare(
      "SELECT FKind, FRecordID, FOperation, FUser, FMachineName, FIPAddress, FTime "
      "FROM t_AuditLog ORDER BY FLogID");
  std::vector<std::string> log;
  while (rows->Step()) {
    // Each entry must carry a non-empty time.
    EXPECT_FALSE(CStr(rows->Column(6)).empty());
    log.push_back(CStr(rows->Column(0)) + " " + CStr(rows->Column(1)) + " " + CStr(rows->Column(2)) +
                  " " + CStr(rows->Column(3)) + " " + CStr(rows->Column(4)) + " " +
                  CStr(rows->Column(5)));
  }
  const std::string cash = std::to_string(cash_), bank = std::to_string(bank_),
                    icbc = std::to_string(icbc_);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "account " + cash + " Create alice  ",
                     "account " + bank + " Create alice  ",
                     "account " + icbc + " Create alice  ",
                     "account " + bank + " Update alice PC-9 10.9.9.9",
                     "account " + cash + " Delete alice PC-7 10.1.2.3",
                 }));
}

}  // namespace
}  // namespace qxcgl::data
