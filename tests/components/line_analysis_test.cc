// Voucher lines and what their accounts are analysed by: one detail per
// item class the account lists, naming a detail item of that class, and a
// unit of the account's unit group where it keeps quantities.
#include "qxcgl/vector.h"
#include "store/errors.h"
#include "suite/books/balances.h"
#include "suite/books/item_balances.h"
#include "suite/refdata/register_refdata.h"
#include "voucher_fixture.h"

namespace qxcgl::data {
namespace {

// Fixture whose ledger has two item classes with their items and two accounts: 1122, analysed by
// the customers_ class, and 1405, which keeps quantities in unit group 1. Its helpers build the
// sale and purchase vouchers that the tests change one field at a time.
class LineAnalysisTest : public VoucherLedgerTest {
 protected:
  // The order matters: the item classes must exist before the items and before 1122 can list one.
  // update_prog_id_ points at the account component only while the two accounts are created. It is
  // then set back, so each later Create in the tests writes a voucher.
  LineAnalysisTest() {
    refdata::RegisterRefdataComponents();
    customers_ = Class("01", "客户");
    suppliers_ = Class("02", "供应商");
    // Per the later expectations, C comes out as the parent of C01 and C02 (C01's full name is
    // C_C01). So C is the item with sub-items, and C01 and C02 are the detail items.
    for (const char* number : {"C", "C01", "C02"}) Item(customers_, number);
    Item(suppliers_, "S01");
    update_prog_id_ = "QXSGLAccount.AccountUpdate";
    // 1122 names the class it is analysed by through its _Items list, one record per class
    // carrying FItemClassID.
    DictionaryPtr receivable = Record({{"FNumber", Variant("1122")}, {"FName", Variant("应收账款")}});
    VectorPtr classes = Vector::New(1);
    classes->Add(Variant(Record({{"FItemClassID", Variant(customers_)}})));
    receivable->SetObject("_Items", classes);
    Create(receivable);
    Create(Record({{"FNumber", Variant("1405")},
                   {"FName", Variant("库存商品")},
                   {"FQuantities", Variant(true)},
                   {"FUnitGroupID", Variant(1)}}));
    update_prog_id_ = "QXSGLVoucher.VoucherUpdate";
  }
  // Returns the new item class's ID, which both the Item helper and the direct t_AccountItem
  // insert later need.
  int32_t Class(const char* number, const char* name) {
    return CLng(Call(Component("QXSGLItemClass.ItemClassUpdate"), "Create",
                     {props_, Variant(Record({{"FNumber", Variant(number)}, {"FName", Variant(name)}}))}));
  }
  // The class ID goes by reference as a Variant. The number doubles as the item's name, which is
  // why a template's detail later reads FItemName "C02".
  void Item(int32_t item_class, const char* number) {
    Variant id(item_class);
    Call(Component("QXSGLItem.ItemUpdate"), "Create",
         {props_, ByRef(id), Variant(Record({{"FNumber", Variant(number)}, {"FName", Variant(number)}}))});
  }
  // A sale on account: 1122 debit (with the details given), 6001 credit.
  static DictionaryPtr Sale(std::initializer_list<std::pair<const char*, const char*>> details) {
    // Both lines carry 100, so the voucher balances and any refusal comes from the analysis rules
    // alone. An empty list still attaches an empty _Details vector.
    DictionaryPtr voucher = Voucher("2026-01-15", {{"1122", 'D', 100}, {"6001", 'C', 100}});
    VectorPtr list = Vector::New(1);
    for (const auto& [item_class, item] : details) {
      list->Add(Variant(Record({{"FItemClassNumber", Variant(item_class)}, {"FItemNumber", Variant(item)}})));
    }
    ObjectAs<Dictionary>(ObjectAs<Vector>(voucher->Item("_Entries"))->Item(1))->SetObject("_Details", list);
    return voucher;
  }
  // A purchase into stock: 1405 debit with the unit given, 1001 credit.
  static DictionaryPtr Purchase(int32_t unit) {
    // A unit of 0 leaves the line with no unit, as the "no unit" case relies on.
    DictionaryPtr voucher = Voucher("2026-01-15", {{"1405", 'D', 100}, {"1001", 'C', 100}});
    ObjectAs<Dictionary>(ObjectAs<Vector>(voucher->Item("_Entries"))->Item(1))
        ->SetItem("FMeasureUnitID", Variant(unit));
    return voucher;
  }

  // Holds the class ID between the constructor and the tests. The balance test uses it to link
  // 1122 to the class by SQL.
  int32_t customers_ = 0;
  int32_t suppliers_ = 0;
};

TEST_F(LineAnalysisTest, LinesCarryTheDetailsAndUnitsTheirAccountsAskFor) {
  struct Case {
    const char* what;
    DictionaryPtr voucher;
    int32_t error;
    const char* says;
  };
  // Each case changes one thing in an otherwise valid voucher. Unknown items, and items of another
  // class, are broken references. The rest break a rule and come back as kRuleBroken.
  const Case cases[] = {
      {"no detail", Sale({}), store::kRuleBroken,
       "line 1 (account 1122): needs a detail of item class 01 客户, which the account is analysed by"},
      {"another class", Sale({{"01", "C01"}, {"02", "S01"}}), store::kRuleBroken,
       "line 1 (account 1122): account 1122 is not analysed by item class 02 供应商"},
      {"an unknown item", Sale({{"01", "C99"}}), store::kBrokenReference, "line 1: item class 01 客户 has no item C99"},
      {"an item of another class", Sale({{"01", "S01"}}), store::kBrokenReference, "has no item S01"},
      {"an item with sub-items", Sale({{"01", "C"}}), store::kRuleBroken,
       "line 1: item C of item class 01 客户 has sub-items"},
      {"two details of one class", Sale({{"01", "C01"}, {"01", "C02"}}), store::kRuleBroken,
       "line 1 (account 1122): two details of item class 01 客户"},
      {"no unit", Purchase(0), store::kRuleBroken,
       "line 1 (account 1405): the account keeps quantities; the line needs a unit of unit group 数量组"},
      {"a unit of another group", Purchase(3), store::kRuleBroken, "needs a unit of unit group 数量组"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ErrorInfo error = ErrorInfoOf([&] { Create(c.voucher); });
    EXPECT_EQ(error.number, c.error);
    // The description only has to contain the fragment, so some cases give just its tail, such as
    // "has no item S01".
    EXPECT_NE(error.description.find(c.says), std::string::npos) << error.description;
  }
  // No refused voucher left a row, so a failed Create writes nothing at all.
  EXPECT_EQ(Count("t_Voucher"), 0);

  // The lower-case "c01" is accepted, and the detail reads back as "C01": item numbers are matched
  // without regard to case.
  const int32_t sale = Create(Sale({{"01", "c01"}}));
  // Drills from the stored voucher to its first entry's first detail, the one the sale attached.
  const DictionaryPtr detail = ObjectAs<Dictionary>(
      ObjectAs<Vector>(ObjectAs<Dictionary>(ObjectAs<Vector>(Detail(sale)->Item("_Entries"))->Item(1))->Item("_Details"))
          ->Item(1));
  EXPECT_EQ(detail->Item("FItemNumber"), Variant("C01"));
  EXPECT_EQ(detail->Item("FItemClassName"), Variant("客户"));
  EXPECT_EQ(detail->Item("FItemFullName"), Variant("C_C01"));
  // Unit 2 belongs to unit group 1, so this purchase goes through. Unit 3 was refused above as a
  // unit of another group.
  EXPECT_NE(Create(Purchase(2)), 0) << "箱, a unit of 数量组";

  // A detail item in use stays.
  Variant item(CLng(detail->Item("FItemID")));
  // Deleting the item of a saved detail is refused, and the message names the voucher that uses
  // it.
  const ErrorInfo in_use = ErrorInfoOf(
      [&] { Call(Component("QXSGLItem.ItemUpdate"), "Delete", {props_, ByRef(item), Variant("PC"), Variant("ip")}); });
  EXPECT_NE(in_use.description.find("item C01 is used by voucher 2026/1/1"), std::string::npos) << in_use.description;
}

TEST_F(LineAnalysisTest, TemplatesKeepTheDetailsOfTheirLines) {
  // Both prog IDs move to the template components, so Create and Detail in this test write and
  // read templates rather than vouchers.
  update_prog_id_ = "QXSGLVoucherTemp.VoucherTempUpdate";
  info_prog_id_ = "QXSGLVoucherTemp.VoucherTempInfo";
  // The same sale, given a name, serves as a template. The details must survive the round trip
  // through the template components.
  DictionaryPtr pattern = Sale({{"01", "C02"}});
  pattern->SetItem("FName", Variant("赊销"));
  const int32_t id = Create(pattern);
  const DictionaryPtr line = ObjectAs<Dictionary>(ObjectAs<Vector>(Detail(id)->Item("_Entries"))->Item(1));
  EXPECT_EQ(ObjectAs<Dictionary>(ObjectAs<Vector>(line->Item("_Details"))->Item(1))->Item("FItemName"),
            Variant("C02"));
  DictionaryPtr unknown = Sale({{"01", "C99"}});
  unknown->SetItem("FName", Variant("坏"));
  // Templates check their details like vouchers do: an unknown item is a broken reference.
  EXPECT_EQ(ErrorInfoOf([&] { Create(unknown); }).number, store::kBrokenReference);
  Variant item(CLng(ObjectAs<Dictionary>(ObjectAs<Vector>(line->Item("_Details"))->Item(1))->Item("FItemID")));
  // An item used only by a template is still in use. The message names the template by its FName.
  const ErrorInfo in_use = ErrorInfoOf(
      [&] { Call(Component("QXSGLItem.ItemUpdate"), "Delete", {props_, ByRef(item), Variant("PC"), Variant("ip")}); });
  EXPECT_NE(in_use.description.find("is used by voucher template 赊销"), std::string::npos) << in_use.description;
}

TEST_F(LineAnalysisTest, AuxiliaryBalancesAddUpToTheAccountsBalance) {
  // Before 1122 is analysed: a line without details.
  Exec("DELETE FROM t_AccountItem");
  // With t_AccountItem emptied, 1122 asks for no details, so this line is accepted with none. It
  // keeps that gap when the link is restored.
  const int32_t early = Create(Voucher("2026-01-05", {{"1122", 'D', 30}, {"6001", 'C', 30}}));
  // Links 1122 back to customers_ at position 1 directly in SQL, so every 1122 line after this
  // needs a customer detail.
  Exec("INSERT INTO t_AccountItem (FAccountID, FItemClassID, FPosition) SELECT FAccountID, " +
       std::to_string(customers_) + ", 1 FROM t_Account WHERE FNumber = '1122'");
  const int32_t c01 = Create(Sale({{"01", "C01"}}));
  // Here 1122 is the credit, entry 2, so the details go on Item(2), not Item(1).
  DictionaryPtr refund = Voucher("2026-01-20", {{"6001", 'D', 40}, {"1122", 'C', 40}});
  VectorPtr details = Vector::New(1);
  details->Add(Variant(Record({{"FItemClassNumber", Variant("01")}, {"FItemNumber", Variant("C02")}})));
  ObjectAs<Dictionary>(ObjectAs<Vector>(refund->Item("_Entries"))->Item(2))->SetObject("_Details", details);
  const int32_t c02 = Create(refund);
  // Only posted vouchers reach the balances the books read.
  for (int32_t id : {early, c01, c02}) Post(id);

  std::map<std::string, std::string> by_item;
  Currency total;
  for (const ItemBalanceLine& line : books::ReadItemBalances(*OpenLedger(), "01", 2026, 1)) {
    EXPECT_EQ(line.account, "1122");
    by_item[line.item] = CStr(Variant(line.closing));
    // Sums the scaled integers rather than converting each amount, so the total compares exactly
    // with the trial balance.
    total.scaled += line.closing.scaled;
  }
  // The early line without a detail shows under the empty item. Traced: 30 + 100 − 40 = 90, 1122's
  // closing balance.
  EXPECT_EQ(by_item, (std::map<std::string, std::string>{{"", "30"}, {"C01", "100"}, {"C02", "-40"}}));
  for (const BalanceLine& line : books::ReadTrialBalance(*OpenLedger(), 2026, 1)) {
    if (line.number == "1122") {
      EXPECT_EQ(line.closing, total);
    }
  }
  // An item class number the ledger lacks is an invalid call, not an empty list.
  EXPECT_EQ(ErrorInfoOf([&] { books::ReadItemBalances(*OpenLedger(), "99", 2026, 1); }).number, err::kInvalidCall);
}

}  // namespace
}  // namespace qxcgl::data
