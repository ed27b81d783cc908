// Acnt and AcntSet: the internal account's record and write rules, its
// entity protocol, and the set's look-ups, removals and the
// chart-of-accounts refresh that follows them.
#include <algorithm>
#include <ctime>
#include <limits>

#include "qxcgl/acnt.h"
#include "qxcgl/acnt_set.h"
#include "qxcgl/enumerator.h"
#include "settlement_fixture.h"

namespace qxcgl {
namespace {

// Builds on SettlementTest, which supplies acnt_info_, acnt_update_, chart_ and info_. The
// ExistenceCheck answer also checks the argument count, so a code sent in any other position gets
// 0.
class AcntTest : public SettlementTest {
 protected:
  AcntTest() {
    ServeRecords(*acnt_info_, "FAcntID");
    acnt_info_->On("ExistenceCheck", RecordingFake::Answer([](std::span<const Arg> a) {
                     // The code A001 is account 12; nothing else exists.
                     return Variant(a.size() == 3 && CStr(a[2].get()) == "A001" ? 12 : 0);
                   }));
  }

  // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1. The result is the local
  // calendar date that an Acnt without dates reports.
  static Date Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  }
};

// The first nine slots are fixed. Each TZ property has its let slot directly before its get slot,
// and FAccountItem set comes last. Members that Account has but Acnt lacks must not appear at all.
TEST_F(AcntTest, MembersStandInSlotOrder) {
  const std::vector<std::string> slots = Slots(*Acnt::ClassInfo());
  EXPECT_EQ(std::vector<std::string>(slots.begin(), slots.begin() + 9),
            (std::vector<std::string>{"Construct", "AcntID get", "Properties get", "Refresh", "SaveChanges",
                                      "CancelChanges", "Acnt get", "Acnt let", "AcntNo get"}));
  // std::find returns end for a missing slot, so at gives slots.size(), which is what the
  // absent-member check below expects.
  auto at = [&](const std::string& slot) { return std::find(slots.begin(), slots.end(), slot) - slots.begin(); };
  EXPECT_EQ(at("TZRate let") + 1, at("TZRate get"));
  EXPECT_EQ(at("TZRateType let") + 1, at("TZRateType get"));
  EXPECT_EQ(at("TZRTDays let") + 1, at("TZRTDays get"));
  EXPECT_EQ(at("Name let") + 1, at("GetFullName"));
  EXPECT_EQ(at("AcntInt let") + 1, at("CheckAccountInVoucher"));
  EXPECT_EQ(at("OverDueAcctName get") + 1, at("DetailID let"));
  EXPECT_EQ(slots.back(), "FAccountItem set");
  for (const char* absent : {"Modified get", "QueryStatus get", "ForbiddenOffline get", "Clone", "DetailID get"})
    EXPECT_EQ(at(absent), static_cast<std::ptrdiff_t>(slots.size())) << absent;

  const Variant acnt(Over<Acnt>(Record({{"FAcnt", Variant("A001")}})));
  // Calling the account itself with a key reads that field through Properties.
  EXPECT_EQ(CStr(CallDefault(acnt, {"FAcnt"})), "A001") << "Properties is the default member";
}

// Without a record, an Acnt reads fixed defaults, including text defaults "-1" and "1" and today's
// date for both dates. A stored Null RateType still reads 3, while a stored OpenDate is returned
// as is.
TEST_F(AcntTest, AFreshAccountReadsItsDefaults) {
  auto a = Over<Acnt>(nullptr);
  EXPECT_EQ(a->get_AcntID(), 0);
  EXPECT_EQ(a->get_CurrencyID(), 1);
  EXPECT_EQ(a->get_ExchangeRate(), 1.0);
  EXPECT_EQ(a->get_FrameWorkID(), -1);
  EXPECT_EQ(a->get_RateType(), 3);
  EXPECT_EQ(a->get_TZRateType(), 3.0);
  EXPECT_EQ(a->get_RTDays(), 1);
  EXPECT_EQ(a->get_MiseRateDays(), 1);
  EXPECT_EQ(a->get_BankType(), "-1");
  EXPECT_EQ(a->get_Operator(), "1");
  EXPECT_EQ(a->get_CurrencyName(), "1");
  EXPECT_EQ(a->get_OpenDate(), Today());
  EXPECT_EQ(a->get_LastIntDate(), Today());
  EXPECT_EQ(a->get_MinBalance(), Currency{0});
  EXPECT_FALSE(a->get_Detail());

  auto stored = Over<Acnt>(Record({{"FOpenDate", Variant(MakeDate(2020, 3, 1))}, {"FRateType", Variant::Null()}}));
  EXPECT_EQ(stored->get_OpenDate(), MakeDate(2020, 3, 1));
  EXPECT_EQ(stored->get_RateType(), 3);
}

// An Empty value in stored marks a write that must raise 380 and store nothing. The rows show
// these rules: Acnt up to 40 letters, digits or underscores, uppercased; BankQY up to 30; AcntNo
// allows "-" and "/" but not "%" or a quote; Rate 0 to 1000 inclusive; TZRate finite and not
// negative; RateType 0 to 3, stored as Integer; RTDays up to 370; TZRTDays whole; dates must be
// real calendar dates.
TEST_F(AcntTest, WriteRulesRefuseBadValuesWith380AndStoreNothing) {
  const std::string code40(40, 'a');
  const std::string code30(30, 'q');
  const struct {
    const char* member;
    Variant written;
    Variant stored;  // Empty: refused with 380
  } cases[] = {
      {"Acnt", Variant("a_1"), Variant("A_1")},
      {"Acnt", Variant(""), Variant("")},
      {"Acnt", Variant(code40), Variant(std::string(40, 'A'))},
      {"Acnt", Variant(code40 + "a"), Variant()},
      {"Acnt", Variant("A-1"), Variant()},
      {"Acnt", Variant("账户"), Variant()},
      {"BankQY", Variant(code30), Variant(std::string(30, 'Q'))},
      {"BankQY", Variant(code30 + "q"), Variant()},
      {"AcntNo", Variant("ab-1/x"), Variant("AB-1/X")},
      {"AcntNo", Variant("50%"), Variant()},
      {"AcntNo", Variant("o'neil"), Variant()},
      {"Number", Variant("ab-1"), Variant("AB-1")},
      {"Rate", Variant(0.0), Variant(0.0)},
      {"Rate", Variant(1000), Variant(1000.0)},
      {"Rate", Variant(-0.01), Variant()},
      {"Rate", Variant(1000.001), Variant()},
      {"Rate", Variant(1e308), Variant()},
      {"TZRate", Variant(-1), Variant()},
      {"TZRate", Variant(std::numeric_limits<double>::quiet_NaN()), Variant()},
      {"TZRate", Variant(std::numeric_limits<double>::infinity()), Variant()},
      {"MiseRate", Variant(-0.5), Variant()},
      {"MiseRate", Variant(1e13), Variant()},
      {"RateType", Variant(0), Variant(int16_t{0})},
      {"RateType", Variant(3), Variant(int16_t{3})},
      {"RateType", Variant(4), Variant()},
      {"RateType", Variant(-1), Variant()},
      {"MiseRateType", Variant(4), Variant()},
      {"TZRateType", Variant(3.5), Variant()},
      {"RTDays", Variant(370), Variant(int16_t{370})},
      {"RTDays", Variant(371), Variant()},
      {"MiseRateDays", Variant(-1), Variant()},
      {"TZRTDays", Variant(370.0), Variant(370.0)},
      {"TZRTDays", Variant(370.5), Variant()},
      {"OpenDate", Variant("2024-02-29"), Variant(MakeDate(2024, 2, 29))},
      {"OpenDate", Variant("2023-02-29"), Variant()},
      {"LastIntDate", Variant("soon"), Variant()},
      {"LastIntDate", Variant(1.0e9), Variant()},
  };
  for (const auto& c : cases) {
    // Each case uses a fresh account holding only FAcntID, so a count of 1 after a refusal proves
    // nothing was stored.
    auto a = Over<Acnt>(Record({{"FAcntID", Variant(5)}}));
    const int32_t error = ErrorOf([&] { LetProp(Variant(a), c.member, c.written); });
    if (c.stored.IsEmpty()) {
      EXPECT_EQ(error, err::kInvalidPropertyValue) << c.member << " " << CStr(c.written);
      EXPECT_EQ(a->get_Properties()->get_Count(), 1) << c.member << " stored nothing";
      EXPECT_FALSE(a->get_Modified());
    } else {
      EXPECT_EQ(error, 0) << c.member << " " << CStr(c.written);
      EXPECT_EQ(GetProp(Variant(a), c.member), c.stored) << c.member;
    }
  }
}

// Name writes FName but reads the server's FAcntName. AcctAcnt uses its own key, not FAcnt.
// FAccountItem is set by reference and removed by a null. DetailID can only be written, into
// FDetailID, and AcntName has no let.
TEST_F(AcntTest, FieldsWithTheirOwnWay) {
  auto a = Over<Acnt>(Record({{"FAcntID", Variant(5)}, {"FAcntName", Variant("server name")}}));
  DictionaryPtr dict = a->get_Properties()->get_Dictionary();
  a->put_Name("new name");
  EXPECT_EQ(CStr(dict->Item("FName")), "new name");
  EXPECT_EQ(a->get_Name(), "server name") << "Name reads the server's FAcntName";

  a->put_EarnAccountID(0);
  EXPECT_TRUE(dict->Item("FEarnAccountID").IsNull());
  EXPECT_EQ(a->get_EarnAccountID(), 0);

  a->put_AcctAcnt(true);
  EXPECT_TRUE(a->get_AcctAcnt());
  EXPECT_FALSE(dict->Lookup("FAcnt")) << "the flag has a key of its own";

  auto item = Dictionary::New();
  SetProp(Variant(a), "FAccountItem", Variant(item));
  EXPECT_EQ(dict->Item("FAccountItem"), Variant(item));
  a->putref_FAccountItem(nullptr);
  EXPECT_FALSE(dict->Lookup("FAccountItem"));

  LetProp(Variant(a), "DetailID", Variant(4));
  EXPECT_EQ(CLng(dict->Item("FDetailID")), 4);
  EXPECT_EQ(ErrorOf([&] { GetProp(Variant(a), "DetailID"); }), err::kNoSuchMember);
  EXPECT_EQ(ErrorOf([&] { LetProp(Variant(a), "AcntName", Variant("x")); }), err::kNoSuchMember);
}

// Save follows the dictionary's modified mark and adds no machine or IP stamps. After Update, the
// record is reloaded through GetDetail(5). The reloaded record has FName but no FAcntName, so Name
// reads "".
TEST_F(AcntTest, SaveChangesFollowsTheDictionarysMarkAndStampsNothing) {
  auto a = Over<Acnt>(Record({{"FAcntID", Variant(5)}, {"FAcnt", Variant("A001")}}));
  a->SaveChanges();
  EXPECT_EQ(acnt_update_->creations(), 0) << "just constructed: nothing to send";

  a->put_Bank("ICBC");
  a->SaveChanges();
  const RecordedCall update = OnlyCall(*acnt_update_, "Update");
  ASSERT_EQ(update.args.size(), 3u);
  EXPECT_EQ(CStr(update.args[0].value), kProps);
  EXPECT_EQ(update.args[1].value, Variant(5));
  DictionaryPtr sent = ObjectAs<Dictionary>(update.args[2].value);
  EXPECT_EQ(CStr(sent->Item("FBank")), "ICBC");
  EXPECT_FALSE(sent->Lookup("MachineName"));
  EXPECT_FALSE(sent->Lookup("IPAddress"));
  EXPECT_EQ(OnlyCall(*acnt_info_, "GetDetail").args[1].value, Variant(5));
  EXPECT_EQ(a->get_Name(), "");  // the reloaded record has no FAcntName
  EXPECT_EQ(CStr(a->get_Properties()->GetValue("FName")), "detail 5");

  // After the reload the mark is set: the unchanged record goes again.
  a->SaveChanges();
  EXPECT_EQ(acnt_update_->CallsTo("Update").size(), 2u);
  a->CancelChanges();
  // CancelChanges does not clear the mark that the reload left.
  EXPECT_TRUE(a->get_Properties()->get_Modified());
}

// CreateNew uppercases the code and puts the name in FName, without an id. A Create that raises
// passes its error to the caller and keeps the id at 0 and the unsaved ClientID. A later Create
// that succeeds stores 33 and re-reads it.
TEST_F(AcntTest, ANewAccountIsCreatedAndAFailedWriteKeepsItsChanges) {
  acnt_update_->On("Create", Variant(33));
  AcntSet set;
  auto a = set.CreateNew(Variant("a_1"), Variant("Savings"));
  EXPECT_EQ(a->get_Acnt(), "A_1");
  EXPECT_EQ(CStr(a->get_Properties()->GetValue("FName")), "Savings");
  EXPECT_EQ(a->get_AcntID(), 0);

  a->put_ClientID(7);
  acnt_update_->Raises("Create", 3604, "duplicate code");
  EXPECT_EQ(ErrorOf([&] { a->SaveChanges(); }), 3604);
  EXPECT_EQ(a->get_AcntID(), 0);
  EXPECT_EQ(a->get_ClientID(), 7);

  acnt_update_->On("Create", Variant(33));
  a->SaveChanges();
  // The failed attempt was also recorded, as [0], so the successful one is [1].
  const RecordedCall create = acnt_update_->CallsTo("Create")[1];
  ASSERT_EQ(create.args.size(), 2u);
  EXPECT_EQ(a->get_AcntID(), 33);
  EXPECT_EQ(OnlyCall(*acnt_info_, "GetDetail").args[1].value, Variant(33));

  // CreateNew applies the same code rule as put_Acnt, so "a-1" is refused.
  EXPECT_EQ(ErrorOf([&] { set.CreateNew(Variant("a-1")); }), err::kInvalidPropertyValue);
  EXPECT_EQ(Over<Acnt>(Record({{"FAcnt", Variant("X")}}))->get_AcntID(), 0) << "a record without FAcntID";
}

// Both questions go to the ledger component with FAccountID, and only when the record has both
// FAcntID and FAccountID. Lacking either one gives "" and false with no component created. The
// separator is passed as given, or "_" when omitted.
TEST_F(AcntTest, LedgerQuestionsAskAboutTheLinkedLedgerAccount) {
  info_->On("GetFullName", Variant("银行存款-工行"));
  info_->On("CheckAccountInVoucher", Variant(true));
  auto unsaved = Over<Acnt>(Record({{"FAccountID", Variant(3)}}));
  auto unlinked = Over<Acnt>(Record({{"FAcntID", Variant(5)}}));
  for (const auto& a : {unsaved, unlinked}) {
    EXPECT_EQ(a->GetFullName(), "");
    EXPECT_FALSE(a->CheckAccountInVoucher());
  }
  EXPECT_EQ(info_->creations(), 0);

  const Variant linked(Over<Acnt>(Record({{"FAcntID", Variant(5)}, {"FAccountID", Variant(3)}})));
  EXPECT_EQ(CStr(Call(linked, "GetFullName", {"-"})), "银行存款-工行");
  const RecordedCall full_name = OnlyCall(*info_, "GetFullName");
  ASSERT_EQ(full_name.args.size(), 3u);
  EXPECT_EQ(full_name.args[1].value, Variant(3)) << "the ledger account, not the internal one (5)";
  EXPECT_EQ(CStr(full_name.args[2].value), "-");
  EXPECT_TRUE(CBool(Call(linked, "CheckAccountInVoucher")));
  EXPECT_EQ(OnlyCall(*info_, "CheckAccountInVoucher").args[1].value, Variant(3));
  Call(linked, "GetFullName");
  EXPECT_EQ(CStr(info_->CallsTo("GetFullName")[1].args[2].value), "_");
}

TEST_F(AcntTest, SetMembersStandInSlotOrder) {
  EXPECT_EQ(Slots(*AcntSet::ClassInfo()),
            (std::vector<std::string>{"ListOptions get", "ListOptions let", "Filter get", "Filter let", "Sort get",
                                      "Sort let", "Refresh", "RecordSet get", "RecordSet set", "GetCurrent",
                                      "GetNext", "Count get", "Item get", "NewEnum", "ExistenceCheck", "CreateNew",
                                      "Remove", "Destroy", "CancelDestroy"}));
  // Calling the set itself with a key reaches Item, so 12 returns account 12.
  EXPECT_EQ(CLng(GetProp(CallDefault(Variant(AcntSet::New()), {Variant(12)}), "AcntID")), 12);
}

// The enumerated set is a separate object, so its GetList is [0] and set's own list call, with
// four arguments and the filter at 2, is [1].
TEST_F(AcntTest, ListsAndLookUps) {
  AcntSet set;
  set.put_Filter("FClientID = 7");
  std::vector<int32_t> ids;
  for (const Variant& v : Each(Variant(std::make_shared<AcntSet>()))) ids.push_back(ObjectAs<Acnt>(v)->get_AcntID());
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(set.GetNext()->get_AcntID(), 1);
  const RecordedCall list = acnt_info_->CallsTo("GetList")[1];
  ASSERT_EQ(list.args.size(), 4u);
  EXPECT_EQ(CStr(list.args[2].value), "FClientID = 7");

  // A whole Double such as 12.0 is sent to GetDetail as the Long 12. Text goes to
  // GetDetailByNumber without uppercasing, while Currency, Boolean and Empty keys are refused.
  EXPECT_EQ(set.Item(Variant(12.0))->get_AcntID(), 12);
  EXPECT_EQ(acnt_info_->CallsTo("GetDetail")[0].args[1].value, Variant(12)) << "as Long";
  EXPECT_EQ(set.Item(Variant("a001"))->get_AcntID(), 9);
  EXPECT_EQ(CStr(OnlyCall(*acnt_info_, "GetDetailByNumber").args[1].value), "a001") << "unchanged";
  for (const Variant& key : {Variant(Currency{120000}), Variant(true), Variant()})
    EXPECT_EQ(ErrorOf([&] { set.Item(key); }), err::kInvalidCall);
  EXPECT_EQ(set.get_Count(), 2) << "Item leaves the list alone";
}

// With every argument Missing the answer is 0 and the info component is not even created. A code
// alone goes third and positional, after an explicit Missing. When an id is given, only the id is
// sent, with two arguments, and the code is dropped.
TEST_F(AcntTest, ExistenceCheckSendsTheCodeThirdWithTheSecondOmitted) {
  AcntSet set;
  EXPECT_EQ(set.ExistenceCheck(Variant::Missing()), 0);
  EXPECT_EQ(acnt_info_->creations(), 0);

  EXPECT_EQ(CLng(Call(Variant(AcntSet::New()), "ExistenceCheck", {Named("Acnt", Variant("A001"))})), 12);
  const RecordedCall by_code = OnlyCall(*acnt_info_, "ExistenceCheck");
  ASSERT_EQ(by_code.args.size(), 3u);
  EXPECT_TRUE(by_code.args[1].value.IsMissing());
  EXPECT_EQ(by_code.args[2].name, "");

  set.ExistenceCheck(Variant(12), Variant("A001"));
  const RecordedCall by_id = acnt_info_->CallsTo("ExistenceCheck")[1];
  ASSERT_EQ(by_id.args.size(), 2u);
  EXPECT_EQ(by_id.args[1].value, Variant(12));
}

TEST_F(AcntTest, RemovalsResolveTheKeyThenRefreshTheChartOfAccounts) {
  // The set is created through New so the same shared object can be reached both by late-bound
  // Call and by the set reference.
  auto owned = AcntSet::New();
  AcntSet& set = *owned;
  EXPECT_EQ(set.get_Count(), 2);
  // Each member resolves the key before doing anything else, so unknown codes, 0 and Booleans fail
  // before the update component or chart list is created.
  for (const char* member : {"Remove", "Destroy", "CancelDestroy"}) {
    for (const Variant& key : {Variant("B999"), Variant(0), Variant(true)})
      EXPECT_EQ(ErrorOf([&] { Call(Variant(owned), member, {key}); }), err::kInvalidCall) << member;
  }
  EXPECT_EQ(acnt_update_->creations(), 0);
  EXPECT_EQ(chart_->creations(), 0);

  // Delete takes just the props string and the id as a Long. A new chart list is then created and
  // refreshed, while this set's cached rows stay as they were.
  set.Remove(Variant(2.0));
  const RecordedCall del = OnlyCall(*acnt_update_, "Delete");
  ASSERT_EQ(del.args.size(), 2u) << "no machine name or IP address";
  EXPECT_EQ(del.args[1].value, Variant(2));
  EXPECT_EQ(Members(*chart_), (std::vector<std::string>{"Refresh"}));
  EXPECT_EQ(set.get_Count(), 2) << "the removed row stays until Refresh";

  const struct {
    const char* member;
    Variant key;
  } requests[] = {{"Destroy", Variant(12)}, {"CancelDestroy", Variant("A001")}};
  // Destroy and CancelDestroy send a one-entry request dictionary by reference. The code "A001" is
  // first resolved to 12 through ExistenceCheck, so both requests carry AcntID 12.
  for (const auto& r : requests) {
    Call(Variant(owned), r.member, {r.key});
    const RecordedCall call = OnlyCall(*acnt_update_, r.member);
    ASSERT_EQ(call.args.size(), 2u);
    EXPECT_TRUE(call.args[1].by_ref);
    DictionaryPtr request = ObjectAs<Dictionary>(call.args[1].value);
    ASSERT_TRUE(request);
    ASSERT_EQ(request->Count(), 1);
    EXPECT_EQ(request->Item("AcntID"), Variant(12)) << r.member;
  }
  EXPECT_EQ(chart_->CallsTo("Refresh").size(), 3u);
  EXPECT_EQ(chart_->creations(), 3) << "a new list each time";
}

// The chart refresh runs after Delete, so when the refresh raises, its error reaches the caller
// but the delete has already gone to the server.
TEST_F(AcntTest, AFailingChartRefreshComesAfterTheDelete) {
  chart_->Raises("Refresh", 3021, "no current record");
  AcntSet set;
  EXPECT_EQ(ErrorOf([&] { set.Remove(Variant(12)); }), 3021);
  EXPECT_TRUE(acnt_update_->Called("Delete"));
}

}  // namespace
}  // namespace qxcgl
