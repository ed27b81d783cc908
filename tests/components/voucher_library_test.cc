// The voucher classes over the real components: what a program keeping
// books through the library sees.
#include "qxcgl/books.h"
#include "qxcgl/qxcgl.h"
#include "qxcgl/voucher.h"
#include "qxcgl/voucher_entry.h"
#include "qxcgl/voucher_set.h"
#include "session/testing.h"
#include "store/errors.h"
#include "voucher_fixture.h"

namespace qxcgl::data {
namespace {

class VoucherLibraryTest : public VoucherLedgerTest {
 protected:
  // Each test resets process state, initialises the library and logs in as alice. The destructor
  // resets again so no login carries over into the next test.
  VoucherLibraryTest() {
    session::ResetProcessStateForTesting();
    Initialize();
    LoginToLedger(ledger_path_, "alice");
  }
  ~VoucherLibraryTest() override { session::ResetProcessStateForTesting(); }

  // A new voucher of January with lines of (account number, debit, credit).
  static std::shared_ptr<qxcgl::Voucher> NewVoucher(
      std::initializer_list<std::tuple<const char*, double, double>> lines) {
    // Each line is appended with Add and reached through get_Count, since the newest line is the
    // last one. Only the non-zero side of each line is set.
    std::shared_ptr<qxcgl::Voucher> voucher = VoucherSet::New()->CreateNew();
    voucher->put_VoucherDate(CDate(Variant("2026-01-15")));
    voucher->put_Reference("INV-1");
    std::shared_ptr<VoucherEntrySet> entries = voucher->get_Entries();
    for (const auto& [account, debit, credit] : lines) {
      entries->Add();
      std::shared_ptr<VoucherEntry> line = entries->get_Item(entries->get_Count());
      line->put_AccountNumber(account);
      if (debit != 0) line->put_Debit(CCur(Variant(debit)));
      if (credit != 0) line->put_Credit(CCur(Variant(credit)));
    }
    return voucher;
  }
};

TEST_F(VoucherLibraryTest, AVoucherIsSavedNumberedCheckedAndPostedThroughTheClasses) {
  std::shared_ptr<qxcgl::Voucher> voucher = NewVoucher({{"1001", 250, 0}, {"6001", 0, 250}});
  // A successful save fills the ID, number, group, preparer, account names and totals back into
  // the object and clears Modified.
  voucher->SaveChanges();
  ASSERT_NE(voucher->get_VoucherID(), 0);
  EXPECT_FALSE(voucher->get_Modified());
  EXPECT_EQ(voucher->get_Number(), 1);
  EXPECT_EQ(voucher->get_Group(), "记");
  EXPECT_EQ(voucher->get_Preparer(), "alice");
  EXPECT_EQ(voucher->get_Entries()->get_Item(2)->get_AccountName(), "主营业务收入");
  EXPECT_EQ(voucher->get_DebitTotal2(), CCur(Variant(250)));

  // Edited and saved again: the same voucher, its row version moved on.
  voucher->get_Entries()->get_Item(1)->put_Explanation("收现");
  voucher->SaveChanges();
  const std::shared_ptr<qxcgl::Voucher> by_key =
      VoucherSet::New()->Item(Variant::Missing(), Variant(2026), Variant(1), Variant("记"), Variant(1));
  EXPECT_EQ(by_key->get_VoucherID(), voucher->get_VoucherID());
  EXPECT_EQ(by_key->get_Entries()->get_Item(1)->get_Explanation(), "收现");

  // The preparer's own check is refused by the server; bob's goes through.
  EXPECT_EQ(testing::ErrorOf([&] { voucher->Check(); }), store::kRuleBroken);
  // Logging in as bob switches the session that the same object now uses.
  LoginToLedger(ledger_path_, "bob");
  voucher->Check();
  EXPECT_TRUE(voucher->get_Checked());
  EXPECT_EQ(voucher->get_Checker(), "bob");
  VoucherSet::New()->Post(voucher->get_VoucherID());
  // Refresh rereads the voucher so get_Posted reflects the post made through the set.
  voucher->Refresh();
  EXPECT_TRUE(voucher->get_Posted());
  EXPECT_EQ(Balances(), (std::vector<std::string>{"2026/1 1001 250.0 0.0", "2026/1 6001 0.0 250.0"}));

  // The current period by default; another year's closing balances.
  const std::vector<BalanceLine> january = TrialBalance();
  ASSERT_EQ(january.size(), 2u);
  EXPECT_EQ(january.front().number, "1001");
  EXPECT_EQ(january.front().closing, CCur(Variant(250)));
  EXPECT_TRUE(TrialBalance(2025).empty());
  EXPECT_EQ(ErrorInfoOf([] { TrialBalance(2026, 13); }).number, 5);
}

TEST_F(VoucherLibraryTest, ARefusedSaveLeavesTheVoucherAsItWas) {
  // A debit of 100 against a credit of 90 does not balance. The object keeps ID 0, stays modified,
  // and no row is written.
  std::shared_ptr<qxcgl::Voucher> voucher = NewVoucher({{"1001", 100, 0}, {"6001", 0, 90}});
  const ErrorInfo error = ErrorInfoOf([&] { voucher->SaveChanges(); });
  EXPECT_EQ(error.number, store::kRuleBroken);
  EXPECT_EQ(voucher->get_VoucherID(), 0);
  EXPECT_TRUE(voucher->get_Modified());
  EXPECT_EQ(Count("t_Voucher"), 0);
}

}  // namespace
}  // namespace qxcgl::data
