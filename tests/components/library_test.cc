// The whole library over a real ledger: the account classes reach the data
// components by ProgID, exactly as in a host process.
#include "ledger_fixture.h"
#include "qxcgl/account_set.h"
#include "qxcgl/create.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/properties.h"
#include "qxcgl/vector.h"
#include "qxcgl/qxcgl.h"
#include "session/localization.h"
#include "session/testing.h"
#include "store/errors.h"

namespace qxcgl::data {
namespace {

class LibraryTest : public LedgerTest {
 protected:
  // Process state is reset before Initialize so no login from an earlier test carries over; each
  // test then works as alice through the AccountSet collection.
  LibraryTest() {
    session::ResetProcessStateForTesting();
    Initialize();
    LoginToLedger(ledger_path_, "alice");
    accounts_ = Variant(CreateObject("QXCGL.AccountSet"));
  }
  ~LibraryTest() override { session::ResetProcessStateForTesting(); }

  // CreateNew only builds the entity; SaveChanges is what stores it and gives it an AccountID.
  Variant NewAccount(const char* number, const char* name) {
    Variant account = Call(accounts_, "CreateNew", {Variant(number), Variant(name)});
    Call(account, "SaveChanges");
    return account;
  }

  std::vector<std::string> Numbers(const Variant& set) {
    std::vector<std::string> numbers;
    for (const Variant& account : Each(set)) numbers.push_back(CStr(GetProp(account, "Number")));
    return numbers;
  }

  Variant accounts_;
};

TEST_F(LibraryTest, AccountsAreCreatedListedChangedAndRemoved) {
  // While 1002 has no sub-accounts it is a detail account, and it takes the base currency's name.
  const Variant bank = NewAccount("1002", "银行存款");
  EXPECT_NE(GetProp(bank, "AccountID"), Variant(0));
  EXPECT_EQ(GetProp(bank, "Detail"), Variant(true));
  EXPECT_EQ(GetProp(bank, "CurrencyName"), Variant("人民币"));
  // 100201 finds 1002 as its parent by number, so it gets level 2 and the full name 银行存款_工商银行.
  const Variant icbc = NewAccount("100201", "工商银行");
  NewAccount("1001", "库存现金");
  EXPECT_EQ(GetProp(icbc, "FullName"), Variant("银行存款_工商银行"));
  EXPECT_EQ(GetProp(icbc, "Level"), Variant(int16_t{2}));
  EXPECT_EQ(GetProp(icbc, "ParentID"), GetProp(bank, "AccountID"));

  EXPECT_EQ(GetProp(accounts_, "Count"), Variant(3));
  // The numbers come back in text order, which puts 100201 after 1002.
  EXPECT_EQ(Numbers(accounts_), (std::vector<std::string>{"1001", "1002", "100201"}));
  // With the filter, 1002 drops out because it now has a sub-account and is no longer a detail
  // account.
  LetProp(accounts_, "Filter", Variant("FDetail = TRUE"));
  Call(accounts_, "Refresh");
  EXPECT_EQ(Numbers(accounts_), (std::vector<std::string>{"1001", "100201"}));
  EXPECT_EQ(CStr(GetProp(Call(accounts_, "GetNext"), "Number")), "1001");

  LetProp(bank, "Name", Variant("银行"));
  Call(bank, "SaveChanges");
  // Renaming the parent changes the child's full name as read through the default member.
  EXPECT_EQ(GetProp(CallDefault(accounts_, {Variant("100201")}), "FullName"), Variant("银行_工商银行"));
  EXPECT_EQ(Call(icbc, "GetFullName", {Variant("/")}), Variant("银行/工商银行"));
  Variant root("1002"), sub(GetProp(icbc, "AccountID"));
  Variant root_id(GetProp(bank, "AccountID"));
  // IsSubAcct is given ids by reference and writes the sub-account's number back into sub.
  EXPECT_EQ(Call(accounts_, "IsSubAcct", {ByRef(root_id), ByRef(sub)}), Variant(true));
  EXPECT_EQ(sub, Variant("100201"));
  EXPECT_EQ(Call(accounts_, "IsChildAcct", {Variant("100201"), Variant("1002")}), Variant(true));
  EXPECT_EQ(Call(accounts_, "ExistenceCheck", {Named("Number", Variant("1002"))}), GetProp(bank, "AccountID"));

  // 1002 still has 100201 under it, so removing it is refused with kBrokenReference; a second
  // removal of 100201 raises kInvalidCall.
  const ErrorInfo refused = ErrorInfoOf([&] { Call(accounts_, "Remove", {Variant("1002")}); });
  EXPECT_EQ(refused.number, store::kBrokenReference);
  Call(accounts_, "Remove", {Variant("100201")});
  EXPECT_EQ(ErrorOf([&] { Call(accounts_, "Remove", {Variant("100201")}); }), err::kInvalidCall);
  Call(accounts_, "Refresh");  // still filtered on FDetail: 1002 is a detail account again
  EXPECT_EQ(Numbers(accounts_), (std::vector<std::string>{"1001", "1002"}));
}

// Classes are registered before their descriptions are made; each
// description, made when the type library is read, names the ProgID its
// class was registered under, and a creatable class's objects carry it.
TEST_F(LibraryTest, TheTypeLibraryListsEachClassUnderItsOwnProgId) {
  // More than 50 types are registered under the "QXCGL." prefix; each ProgID must be registered,
  // and each creatable class's objects must carry the very same TypeInfo pointer.
  const std::vector<const TypeInfo*> types = RegisteredTypes("QXCGL.");
  EXPECT_GT(types.size(), 50u);
  for (const TypeInfo* type : types) {
    ASSERT_TRUE(IsRegistered(type->prog_id)) << type->class_name;
    if (type->creatable) {
      EXPECT_EQ(CreateObject(type->prog_id)->type_info(), type) << type->prog_id;
    }
  }
}

TEST_F(LibraryTest, ItemCarriesTheItemClassesOfTheAccount) {
  const Variant bank = NewAccount("1002", "银行存款");
  // The item class is inserted straight into the table, and Item must still return it in the
  // "_Items" vector.
  Exec("INSERT INTO t_AccountItem (FAccountID, FItemClassID) VALUES (" +
       CStr(GetProp(bank, "AccountID")) + ", 4)");
  auto set = std::static_pointer_cast<AccountSet>(accounts_.AsObject());
  std::shared_ptr<Account> item = set->Item(GetProp(bank, "AccountID"));
  VectorPtr items = ObjectAs<Vector>(item->get_Properties()->GetValue("_Items"));
  ASSERT_TRUE(items);
  ASSERT_EQ(items->Count(), 1);
  // LowerBound is used because the vector's first index is not fixed here.
  EXPECT_EQ(ObjectAs<Dictionary>(items->Item(items->LowerBound()))->Item("FItemClassID"), Variant(4));
}

TEST_F(LibraryTest, AnOfflineSessionReadsTheSynchronizedCopy) {
  NewAccount("1001", "库存现金");
  NewAccount("1002", "银行存款");
  // The offline copy is synchronized after two accounts, so 1122, added later, is missing while
  // offline.
  SyncOfflineCopy();
  NewAccount("1122", "应收账款");
  SetOfflineMode(true);

  const Variant offline(CreateObject("QXCGL.AccountSet"));
  EXPECT_EQ(Numbers(offline), (std::vector<std::string>{"1001", "1002"}));
  EXPECT_EQ(GetProp(offline, "QueryStatus"), Variant("离线"));
  EXPECT_EQ(GetProp(CallDefault(offline, {Variant("1002")}), "Name"), Variant("银行存款"));

  // Back online, a new set reads the ledger itself and sees all three accounts.
  SetOfflineMode(false);
  const Variant online(CreateObject("QXCGL.AccountSet"));
  EXPECT_EQ(Numbers(online), (std::vector<std::string>{"1001", "1002", "1122"}));
}

// The language as users type it gives the name of the record's language
// column and the translation of the library's texts.
TEST_F(LibraryTest, LanguageDependentNamesReadInEachLanguage) {
  DictionaryPtr record = Dictionary::New();
  record->Put("FName", Variant("客户"));
  record->Put("FName_Cht", Variant("客戶"));
  record->Put("FName_en", Variant("Customer"));
  struct Case {
    const char* typed;
    const char* name;
    const char* online;
  };
  for (const Case& c : {Case{"CHS", "客户", "在线"}, Case{"cht", "客戶", "在線"},
                        Case{"ENG", "Customer", "Online"}}) {
    // The language is fixed at login, so each case resets the process state and logs in again,
    // with the language typed in mixed case.
    session::ResetProcessStateForTesting();
    LoginToLedger(ledger_path_, "alice", c.typed);
    EXPECT_EQ(record->Item(session::LocalizedKey("FName")), Variant(c.name)) << c.typed;
    EXPECT_EQ(session::Localize("在线"), c.online) << c.typed;
  }
}

}  // namespace
}  // namespace qxcgl::data
