// Voucher groups on a real ledger: their words, their range texts, and
// the account rules their vouchers keep.
#include "store/errors.h"
#include "voucher_fixture.h"

namespace qxcgl::data {
namespace {

// Adds two helpers: one creates a group through the group component, the other saves a voucher of
// a group and returns its error, with number 0 when the save succeeds.
class VoucherGroupTest : public VoucherLedgerTest {
 protected:
  // Creates the group `word` with one range rule (FDRange, ...).
  int32_t Group(const char* word, const char* rule = nullptr, const char* range = "") {
    DictionaryPtr group = Record({{"FName", Variant(word)}});
    // With no rule the group has no range. Otherwise `range` is stored exactly as given, so
    // malformed texts reach the component's own checks.
    if (rule != nullptr) group->SetItem(rule, Variant(range));
    return CLng(Call(Component("QXSGLVoucherGroup.VoucherGroupUpdate"), "Create", {props_, Variant(group)}));
  }
  // A voucher of group `word`: a debit of 5 on `debit`, a credit on `credit`.
  ErrorInfo Save(const char* word, const char* debit, const char* credit) {
    DictionaryPtr voucher = Voucher("2026-01-15", {{debit, 'D', 5}, {credit, 'C', 5}});
    voucher->SetItem("FGroup", Variant(word));
    return ErrorInfoOf([&] { Create(voucher); });
  }
};

// For each range rule, a fresh group 乙 must accept one voucher and refuse another, storing nothing
// on the refusal.
TEST_F(VoucherGroupTest, EachRangeRuleAcceptsAndRefusesVouchers) {
  struct Case {
    const char* rule;
    const char* range;
    std::pair<const char*, const char*> kept, broken;
    const char* says;
  };
  const Case cases[] = {
      {"FDRange", "1001,1002", {"1001", "6001"}, {"220201", "6001"}, "needs a debit line on 1001,1002 (DRange)"},
      {"FCRange", "1001", {"6001", "1001"}, {"1001", "6001"}, "needs a credit line on 1001 (CRange)"},
      {"FDCRange", "1001-1002", {"6001", "1002"}, {"220201", "6001"}, "needs a line on 1001-1002"},
      {"FNDRange", "2202", {"1001", "220201"}, {"220201", "1001"}, "line 1: a voucher of group 乙 may have no debit line"},
      {"FNCRange", "6001", {"6001", "1001"}, {"1001", "6001"}, "line 2: a voucher of group 乙 may have no credit line"},
      {"FNDCRange", "1001,1002", {"220201", "6001"}, {"220201", "1002"}, "account 1002 is one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // Clears all vouchers and every group except ID 1, the default 记, so each case can create 乙
    // again without a duplicate word.
    Exec("DELETE FROM t_VoucherEntry; DELETE FROM t_Voucher; DELETE FROM t_VoucherGroup WHERE FGroupID > 1");
    Group("乙", c.rule, c.range);
    EXPECT_EQ(Save("乙", c.kept.first, c.kept.second).number, 0);
    // Counted after the accepted save, so the refused save must leave this number unchanged.
    const int32_t stored = Count("t_Voucher");
    const ErrorInfo refused = Save("乙", c.broken.first, c.broken.second);
    EXPECT_EQ(refused.number, store::kRuleBroken);
    EXPECT_NE(refused.description.find(c.says), std::string::npos) << refused.description;
    EXPECT_EQ(Count("t_Voucher"), stored);
  }
}

// Group words are unique without regard to case, and patterns match them
// the same way on every store; a pattern is a value, never SQL.
TEST_F(VoucherGroupTest, PatternsMatchWordsWithoutRegardToCase) {
  // The three words differ in case, and one holds an apostrophe that a pattern must quote by
  // doubling.
  Group("Cash");
  Group("cheque's");
  Group("Bank");
  const std::string before = Dump();
  auto words = [&](const char* filter) {
    Variant options(0), filter_text(filter), sort("FName");
    RecordsetPtr rs = ObjectAs<Recordset>(Call(Component("QXSGLVoucherGroup.VoucherGroupInfo"), "GetList",
                                               {props_, ByRef(options), ByRef(filter_text), ByRef(sort)}));
    return Column(*rs, "FName");
  };
  EXPECT_EQ(words("FName LIKE 'c%'"), (std::vector<std::string>{"Cash", "cheque's"}));
  // '' is a quoted apostrophe, and the uppercase E and S still match cheque's.
  EXPECT_EQ(words("FName LIKE '%E''S'"), (std::vector<std::string>{"cheque's"}));
  // The SQL text inside the quotes is matched as characters only: nothing matches, and the dump
  // below shows the ledger is unchanged.
  EXPECT_EQ(words("FName LIKE '%''; DROP TABLE t_VoucherGroup; --'"), (std::vector<std::string>{}));
  // LIKE on the numeric ID matches the default group, whose ID is 1.
  EXPECT_EQ(words("FGroupID LIKE '1'"), (std::vector<std::string>{"记"}));
  EXPECT_EQ(Dump(), before);
}

TEST_F(VoucherGroupTest, WordsAreUniqueRangesWellFormedAndGroupsInUseStay) {
  // A space after the comma is accepted in a range.
  const int32_t receipts = Group("收", "FDRange", "1001, 1002");
  EXPECT_EQ(ErrorInfoOf([&] { Group("收"); }).number, store::kDuplicateValue);
  // An empty item, an open range, a reversed range and a space inside a number are each refused.
  for (const char* bad : {"1001,,1002", "1001-", "1012-1001", "10 01"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ErrorInfoOf([&] { Group("付", "FCRange", bad); }).number, store::kRuleBroken);
  }
  EXPECT_EQ(Save("收", "1001", "6001").number, 0);
  Variant id(receipts);
  const ErrorInfo in_use = ErrorInfoOf([&] {
    // A group that a voucher uses cannot be deleted.
    Call(Component("QXSGLVoucherGroup.VoucherGroupUpdate"), "Delete",
         {props_, ByRef(id), Variant("PC"), Variant("ip"), Variant(0)});
  });
  EXPECT_EQ(in_use.number, store::kBrokenReference);
  Variant word("收");
  // ExistenceCheck finds the group both by name and by ID.
  EXPECT_EQ(CLng(Call(Component("QXSGLVoucherGroup.VoucherGroupInfo"), "ExistenceCheck",
                      {props_, Named("Name", word)})),
            receipts);
  EXPECT_EQ(CLng(Call(Component("QXSGLVoucherGroup.VoucherGroupInfo"), "ExistenceCheck",
                      {props_, Named("VoucherGroupID", id)})),
            receipts);
}

}  // namespace
}  // namespace qxcgl::data
