// The currency classes over the real components, as a host process drives
// them late-bound.
#include "ledger_fixture.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/qxcgl.h"
#include "session/session_context.h"
#include "session/testing.h"
#include "store/errors.h"

namespace qxcgl::data {
namespace {

class CurrencyLibraryTest : public LedgerTest {
 protected:
  CurrencyLibraryTest() {
    // Process state is reset both here and in the destructor, so no session outlives a test.
    // Initialize and the login come before the set is created.
    session::ResetProcessStateForTesting();
    Initialize();
    LoginToLedger(ledger_path_, "alice");
    currencies_ = Variant(CreateObject("QXCGL.CurrencySet"));
  }
  ~CurrencyLibraryTest() override { session::ResetProcessStateForTesting(); }

  static std::vector<std::string> Numbers(const Variant& set) {
    std::vector<std::string> numbers;
    // Each item of the set is read late-bound through its Number property.
    for (const Variant& currency : Each(set)) numbers.push_back(CStr(GetProp(currency, "Number")));
    return numbers;
  }

  Variant currencies_;
};

TEST_F(CurrencyLibraryTest, CurrenciesAreCreatedListedChangedAndRemoved) {
  // The number is given in lower case, yet the list afterwards shows JPY.
  const Variant jpy = Call(currencies_, "CreateNew", {Variant("jpy"), Variant("日元")});
  LetProp(jpy, "ExchangeRate", Variant(20));
  LetProp(jpy, "Operator", Variant("/"));
  Call(jpy, "SaveChanges");
  const Variant id = GetProp(jpy, "CurrencyID");
  EXPECT_NE(id, Variant(0));
  // Operator "/" with rate 20 gives a multiplying rate of 1/20 = 0.05.
  EXPECT_EQ(GetProp(jpy, "MulExchangeRate"), Variant(0.05));
  EXPECT_EQ(GetProp(jpy, "Scalex"), Variant(int16_t{2}));

  EXPECT_EQ(Numbers(currencies_), (std::vector<std::string>{"EUR", "HKD", "JPY", "RMB", "USD"}));
  EXPECT_EQ(Call(currencies_, "ExistenceCheck", {Named("Number", Variant("JPY"))}), id);
  const Variant item = CallDefault(currencies_, {Variant("JPY")});
  LetProp(item, "Name", Variant("日圆"));
  Call(item, "SaveChanges");
  EXPECT_EQ(GetProp(CallDefault(currencies_, {id}), "Name"), Variant("日圆"));

  // stale is read through a second set before jpy is refreshed and saved again. That save changes
  // the stored record, so stale's later save is refused with kChangedSinceRead.
  const Variant stale = CallDefault(Variant(CreateObject("QXCGL.CurrencySet")), {id});
  Call(jpy, "Refresh");
  Call(jpy, "SaveChanges");  // the mark set by Refresh sends the record as read
  LetProp(stale, "FixRate", Variant(1));
  EXPECT_EQ(ErrorOf([&] { Call(stale, "SaveChanges"); }), store::kChangedSinceRead);

  // Removing the base RMB is a broken rule. Removing JPY twice is an invalid call the second time.
  EXPECT_EQ(ErrorOf([&] { Call(currencies_, "Remove", {Variant("RMB")}); }), store::kRuleBroken);
  Call(currencies_, "Remove", {Variant("JPY")});
  EXPECT_EQ(ErrorOf([&] { Call(currencies_, "Remove", {Variant("JPY")}); }), err::kInvalidCall);
  // The set is refreshed before it is listed again.
  Call(currencies_, "Refresh");
  EXPECT_EQ(Numbers(currencies_), (std::vector<std::string>{"EUR", "HKD", "RMB", "USD"}));
}

TEST_F(CurrencyLibraryTest, OfflineReadsComeFromTheCopyAndSavesReloadFromTheLedger) {
  // The copy is synced before offline mode is switched on. Sets created afterwards read from the
  // copy.
  SyncOfflineCopy();
  SetOfflineMode(true);
  const Variant offline(CreateObject("QXCGL.CurrencySet"));
  EXPECT_EQ(Numbers(offline), (std::vector<std::string>{"EUR", "HKD", "RMB", "USD"}));
  EXPECT_EQ(GetProp(offline, "QueryStatus"), Variant("离线"));

  const Variant usd = CallDefault(offline, {Variant("USD")});
  EXPECT_EQ(GetProp(usd, "QueryStatus"), Variant("离线"));
  LetProp(usd, "ExchangeRate", Variant(7.2));
  // Saving goes to the ledger and reloads from it: the status turns online and the new rate 7.2 is
  // kept.
  Call(usd, "SaveChanges");
  EXPECT_EQ(GetProp(usd, "QueryStatus"), Variant("在线"));
  EXPECT_EQ(GetProp(usd, "ExchangeRate"), Variant(7.2));
  EXPECT_FALSE(session::ForbiddenOffline());
  // Refresh reads from the copy again, which still holds the rate of the last sync.
  Call(usd, "Refresh");
  EXPECT_EQ(GetProp(usd, "QueryStatus"), Variant("离线"));
  EXPECT_EQ(GetProp(usd, "ExchangeRate"), Variant(7.1)) << "the copy keeps the rate of the last sync";
}

}  // namespace
}  // namespace qxcgl::data
