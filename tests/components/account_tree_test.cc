// The server's tree rules: the tree follows from the account numbers and
// every write keeps each account's tree fields in line with it.
#include "ledger_fixture.h"
#include "store/errors.h"

namespace qxcgl::data {
namespace {

// An account's tree fields, with parent and root given by number.
struct Place {
  // Parent and root are held as account numbers, with an empty string for none, so the expected
  // trees can be written without generated identifiers.
  std::string number;
  int level;
  std::string parent;
  std::string root;
  std::string full_name;
  bool detail;

  // The defaulted comparison checks every field, and the stream operator prints a mismatching
  // Place readably in EXPECT_EQ failures.
  friend bool operator==(const Place&, const Place&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Place& p) {
    return os << p.number << " L" << p.level << " parent=" << p.parent << " root=" << p.root << " "
              << p.full_name << (p.detail ? " detail" : "");
  }
};

class AccountTreeTest : public LedgerTest {
 protected:
  std::string NumberOf(int32_t id) {
    // Identifier 0 stands for no account and maps to an empty number.
    if (id == 0) return "";
    DictionaryPtr record = Detail(id);
    // An identifier with no record maps to "?", so a dangling reference shows up in the tree
    // instead of crashing.
    return record ? CStr(record->Item("FNumber")) : "?";
  }

  // The places of every account, by number.
  std::vector<Place> Tree() {
    std::vector<Place> places;
    RecordsetPtr rs = List();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      places.push_back({CStr(rs->Field("FNumber")), CInt(rs->Field("FLevel")),
                        NumberOf(CLng(rs->Field("FParentID"))), NumberOf(CLng(rs->Field("FRootID"))),
                        CStr(rs->Field("FFullName")), CBool(rs->Field("FDetail"))});
    }
    return places;
  }

  // Dereferences the lookup without a check, so the number must exist.
  int32_t IdOf(const std::string& number) { return CLng(DetailByNumber(number)->Item("FAccountID")); }

  // Reads the full record, changes one key as text, and writes the whole record back, because
  // Update stores the record as given.
  void Rename(const std::string& number, const char* key, const std::string& value) {
    const int32_t id = IdOf(number);
    DictionaryPtr record = Detail(id);
    record->SetItem(key, Variant(value));
    Update(id, record);
  }
};

// The order of creation is deliberately out of tree order. 22 comes last, yet it becomes the root
// above 2221, so existing accounts are placed again. 2221019 goes under 222101 because 22210101 is
// not a prefix of it. Only the accounts with nothing below them are detail.
TEST_F(AccountTreeTest, PlacesFollowTheLongestExistingNumberPrefix) {
  CreateAccount("2221", "应交税费");
  CreateAccount("222101", "应交增值税");
  CreateAccount("22210101", "进项税额");
  CreateAccount("2221019", "其他");
  CreateAccount("22", "负债");
  EXPECT_EQ(Tree(), (std::vector<Place>{
                        {"22", 1, "", "22", "负债", false},
                        {"2221", 2, "22", "22", "负债_应交税费", false},
                        {"222101", 3, "2221", "22", "负债_应交税费_应交增值税", false},
                        {"22210101", 4, "222101", "22", "负债_应交税费_应交增值税_进项税额", true},
                        {"2221019", 4, "222101", "22", "负债_应交税费_应交增值税_其他", true},
                    }));
}

// Renaming 1002 rewrites the full names at both levels below it and leaves the sibling 1003 alone.
TEST_F(AccountTreeTest, RenamingAnAccountRenamesTheFullNamesBelowIt) {
  CreateAccount("1002", "银行存款");
  CreateAccount("100201", "工商银行");
  CreateAccount("10020101", "基本户");
  CreateAccount("1003", "在途资金");
  Rename("1002", "FName", "银行");
  EXPECT_EQ(Tree(), (std::vector<Place>{
                        {"1002", 1, "", "1002", "银行", false},
                        {"100201", 2, "1002", "1002", "银行_工商银行", false},
                        {"10020101", 3, "100201", "1002", "银行_工商银行_基本户", true},
                        {"1003", 1, "", "1003", "在途资金", true},
                    }));
}

// 100201 becomes 101201 and moves under 1012, which loses its detail flag. Its former child
// 10020101 falls back to the longest prefix still present, 1002, at level 2, and the full names
// follow both moves.
TEST_F(AccountTreeTest, RenumberingMovesTheAccountWhereItsNewNumberBelongs) {
  CreateAccount("1002", "银行存款");
  CreateAccount("100201", "工商银行");
  CreateAccount("10020101", "基本户");
  CreateAccount("1012", "其他货币资金");
  Rename("100201", "FNumber", "101201");
  EXPECT_EQ(Tree(), (std::vector<Place>{
                        {"1002", 1, "", "1002", "银行存款", false},
                        {"10020101", 2, "1002", "1002", "银行存款_基本户", true},
                        {"1012", 1, "", "1012", "其他货币资金", false},
                        {"101201", 2, "1012", "1012", "其他货币资金_工商银行", true},
                    }));
}

// The parent's detail flag changes with its children: false while 100201 exists, true again once
// it is deleted.
TEST_F(AccountTreeTest, DeletingTheLastSubAccountMakesTheParentDetailAgain) {
  const int32_t bank = CreateAccount("1002", "银行存款");
  const int32_t icbc = CreateAccount("100201", "工商银行");
  EXPECT_EQ(Detail(bank)->Item("FDetail"), Variant(false));
  Delete(icbc);
  EXPECT_EQ(Detail(bank)->Item("FDetail"), Variant(true));
}

// The class of 2221 comes from its number, and ABC's class is given explicitly. Each sub-account
// copies its parent's class and direction, so ABC01 gets 3 and 0.
TEST_F(AccountTreeTest, ASubAccountKeepsItsParentsClassAndTakesItsDirection) {
  Create(Record({{"FNumber", Variant("2221")}, {"FName", Variant("应交税费")}, {"FDC", Variant(-1)}}));
  Create(Record({{"FNumber", Variant("ABC")}, {"FName", Variant("其他")}, {"FGroupID", Variant(3)}}));
  CreateAccount("222103", "应交城建税");
  CreateAccount("ABC01", "其他一");
  const auto class_and_side = [&](const char* number) {
    DictionaryPtr record = DetailByNumber(number);
    return std::pair{CLng(record->Item("FGroupID")), CLng(record->Item("FDC"))};
  };
  EXPECT_EQ(class_and_side("2221"), std::pair(2, -1));  // from its number
  EXPECT_EQ(class_and_side("222103"), std::pair(2, -1));
  EXPECT_EQ(class_and_side("ABC01"), std::pair(3, 0));

  const std::string before = Dump();
  // The refused creates are a class that clashes with the parent's, a number that yields no class,
  // and a number whose derived class does not exist. Each must raise a rule error with the listed
  // text and leave the dump unchanged.
  const struct {
    const char* name;
    DictionaryPtr record;
    const char* says;
  } refused[] = {
      {"against the parent", Record({{"FNumber", Variant("222104")}, {"FName", Variant("x")}, {"FGroupID", Variant(6)}}),
       "account 222104 cannot be of class 6 (profit and loss): its parent 2221 is of class 2 (liabilities)"},
      {"no class", Record({{"FNumber", Variant("XYZ")}, {"FName", Variant("x")}}), "account XYZ needs a class"},
      {"no such class", Record({{"FNumber", Variant("7001")}, {"FName", Variant("x")}}), "account 7001 needs a class"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const ErrorInfo error = ErrorInfoOf([&] { Create(c.record); });
    EXPECT_EQ(error.number, store::kRuleBroken);
    EXPECT_NE(error.description.find(c.says), std::string::npos) << error.description;
  }
  EXPECT_EQ(Dump(), before);

  // Changing the parent's class carries down to its existing sub-account.
  Rename("ABC", "FGroupID", "5");
  EXPECT_EQ(class_and_side("ABC01").first, 5);
}

TEST_F(AccountTreeTest, RefusedWritesChangeNothing) {
  const int32_t bank = CreateAccount("1002", "银行存款");
  const int32_t cash = CreateAccount("1001", "库存现金");
  CreateAccount("100201", "工商银行");
  // The renumbered record is prepared before the dump, so the dump compares only the effect of the
  // refused writes.
  DictionaryPtr renumbered = Detail(cash);
  renumbered->SetItem("FNumber", Variant("100201"));
  struct Case {
    const char* what;
    std::function<void()> write;
    int32_t number;
    std::string text;
  };
  // Renumbering onto an existing number fails on the duplicate just as a create does, and an
  // account with sub-accounts cannot be deleted.
  const Case cases[] = {
      {"create a number that exists", [&] { CreateAccount("1002", "又一个"); }, store::kDuplicateValue,
       "account number 1002 already exists"},
      {"renumber onto a number that exists", [&] { Update(cash, renumbered); },
       store::kDuplicateValue, "account number 100201 already exists"},
      {"delete an account with sub-accounts", [&] { Delete(bank); }, store::kBrokenReference,
       "account 1002 has sub-accounts"},
  };
  const std::string before = Dump();
  for (const Case& c : cases) {
    const ErrorInfo error = ErrorInfoOf(c.write);
    EXPECT_EQ(error.number, c.number) << c.what;
    EXPECT_NE(error.description.find(c.text), std::string::npos) << c.what << ": " << error.description;
  }
  EXPECT_EQ(Dump(), before);
}

// The profit account is named as FEarnAccountID by 6001, so deleting it is refused as a broken
// reference, with 6001 in the message.
TEST_F(AccountTreeTest, AnEarningsAccountStaysWhileAnotherNamesIt) {
  const int32_t profit = CreateAccount("4103", "本年利润");
  Create(Record({{"FNumber", Variant("6001")}, {"FName", Variant("主营业务收入")},
                 {"FEarnAccountID", Variant(profit)}}));
  const ErrorInfo error = ErrorInfoOf([&] { Delete(profit); });
  EXPECT_EQ(error.number, store::kBrokenReference);
  EXPECT_NE(error.description.find("earnings account of account 6001"), std::string::npos);
}

}  // namespace
}  // namespace qxcgl::data
