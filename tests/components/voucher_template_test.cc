// Voucher templates on a real ledger: stored with their lines as one tree,
// without the balance rule, found by name, identifier or key.
#include "store/errors.h"
#include "voucher_fixture.h"

namespace qxcgl::data {
namespace {

// Points the inherited info and update prog ids at the template classes, set in the constructor so
// they are in place before any test body runs.
class VoucherTemplateTest : public VoucherLedgerTest {
 protected:
  VoucherTemplateTest() {
    info_prog_id_ = "QXSGLVoucherTemp.VoucherTempInfo";
    update_prog_id_ = "QXSGLVoucherTemp.VoucherTempUpdate";
  }
  // A template of a cash sale whose credit line leaves the amount open.
  static DictionaryPtr CashSale(const char* name) {
    // Starts from a two-line voucher pattern, account 1001 as debit and 6001 as credit, both at
    // zero, and removes the date so the stored template carries none; number 3 is the value the
    // lookups below search for.
    DictionaryPtr pattern = Voucher("2026-01-15", {{"1001", 'D', 0}, {"6001", 'C', 0}});
    pattern->Remove("FDate");
    pattern->SetItem("FName", Variant(name));
    pattern->SetItem("FNumber", Variant(3));
    ObjectAs<Dictionary>(ObjectAs<Vector>(pattern->Item("_Entries"))->Item(1))->SetItem("FAmount", Variant(Currency{50000}));
    return pattern;
  }
};

TEST_F(VoucherTemplateTest, ATemplateKeepsItsLinesWithoutBalancingThem) {
  const int32_t id = Create(CashSale("现销"));
  const DictionaryPtr stored = Detail(id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Item("FName"), Variant("现销"));
  VectorPtr lines = ObjectAs<Vector>(stored->Item("_Entries"));
  ASSERT_EQ(lines->Count(), 2);
  EXPECT_EQ(ObjectAs<Dictionary>(lines->Item(1))->Item("FAmount"), Variant(Currency{50000}));
  EXPECT_EQ(ObjectAs<Dictionary>(lines->Item(2))->Item("FAccountName"), Variant("主营业务收入"));
  EXPECT_EQ(ObjectAs<Dictionary>(lines->Item(2))->Item("FAmount"), Variant(Currency{0}));

  // Period 0 and an empty group text match a template whose group is unset, and ExistenceCheck is
  // expected to return 0 for them.
  Variant period(0), group(""), number(3);
  EXPECT_EQ(CLng(Call(Info(), "ExistenceCheck",
                      {props_, Named("Period", period), Named("Group", group), Named("Number", number)})),
            0) << "a template of no group has no group word";
  // Storing a second template under the same name must fail with kDuplicateValue.
  EXPECT_EQ(ErrorInfoOf([&] { Create(CashSale("现销")); }).number, store::kDuplicateValue);
  DictionaryPtr unknown = CashSale("赊销");
  // An account number on a line that matches no account is expected to fail as kBrokenReference.
  ObjectAs<Dictionary>(ObjectAs<Vector>(unknown->Item("_Entries"))->Item(2))->SetItem("FAccountNumber", Variant("9999"));
  EXPECT_EQ(ErrorInfoOf([&] { Create(unknown); }).number, store::kBrokenReference);

  Variant key(id);
  // Delete takes the key by reference; afterwards neither the header nor any line row of the
  // template remains.
  Call(Updater(), "Delete", {props_, ByRef(key)});
  EXPECT_FALSE(Detail(id));
  EXPECT_EQ(Count("t_VoucherTempEntry"), 0);
}

TEST_F(VoucherTemplateTest, ATemplateOfAGroupIsFoundByItsKey) {
  DictionaryPtr pattern = CashSale("收款");
  pattern->SetItem("FGroupID", Variant(1));
  const int32_t id = Create(pattern);
  Variant period(0), group("记"), number(3);
  const DictionaryPtr found = ObjectAs<Dictionary>(
      Call(Info(), "GetDetailByNumber", {props_, ByRef(period), ByRef(group), ByRef(number)}));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Item("FVoucherTempID"), Variant(id));
  // GetList takes its filter and sort by reference; an empty sort text is passed, and exactly one
  // template matches the name.
  Variant filter("FName = '收款'"), sort("");
  EXPECT_EQ(ObjectAs<Recordset>(Call(Info(), "GetList", {props_, ByRef(filter), ByRef(sort)}))->RecordCount(), 1);
}

}  // namespace
}  // namespace qxcgl::data
