// Account: field rules, the entity protocol and the calls it makes.
#include "account_fixture.h"
#include "qxcgl/properties.h"

namespace qxcgl {
namespace {

// Construct is given no second object here, so the account stands alone over the record, or over
// no record when record is null.
std::shared_ptr<Account> Over(DictionaryPtr record) {
  auto a = Account::New();
  a->Construct(record, nullptr);
  return a;
}

// Absent, Null and empty fields read as defaults: FName Null gives "", FLevel "" gives 0, a
// missing currency gives 1 and a missing Detail flag gives true. Because Record accepted its
// changes, the account starts unmodified.
TEST_F(AccountTest, ReadsGiveTheDefaultWhenAbsentOrEmpty) {
  auto a = Over(Record({{"FName", Variant::Null()}, {"FMeasureUnit", Variant("kg")}, {"FLevel", Variant("")}}));
  EXPECT_EQ(a->get_Name(), "");
  EXPECT_TRUE(a->get_Detail());
  EXPECT_EQ(a->get_CurrencyID(), 1);
  EXPECT_EQ(a->get_FullName(), " ");
  EXPECT_EQ(a->get_Level(), 0);
  EXPECT_EQ(a->get_MeasureUnit(), "");  // no MeasureUnitID: the unit's name is not read
  EXPECT_EQ(a->get_LastIntDate(), Date{0});
  EXPECT_FALSE(a->get_Modified());
}

// Some writes transform the value: Number is uppercased, EarnAccountID 0 stores Null, and
// MeasureUnitID 0 and ControlSystem 0 remove their keys. Once MeasureUnitID is gone, MeasureUnit
// reads "" even though FMeasureUnit is still "kg".
TEST_F(AccountTest, WriteRules) {
  auto a = Over(Record({{"FDC", Variant(1)}, {"FMeasureUnitID", Variant(4)}, {"FMeasureUnit", Variant("kg")}}));
  DictionaryPtr dict = a->get_Properties()->get_Dictionary();
  EXPECT_EQ(a->get_MeasureUnit(), "kg");

  a->put_Number("1001ab");
  EXPECT_EQ(a->get_Number(), "1001AB");
  a->put_EarnAccountID(0);
  EXPECT_TRUE(dict->Item("FEarnAccountID").IsNull());
  EXPECT_EQ(a->get_EarnAccountID(), 0);
  a->put_MeasureUnitID(0);
  EXPECT_FALSE(dict->Lookup("FMeasureUnitID"));
  EXPECT_EQ(a->get_MeasureUnit(), "");
  a->put_ControlSystem(0);
  EXPECT_FALSE(dict->Lookup("FControlSystem"));

  // DC takes -1 but refuses 2 with kInvalidPropertyValue, and a refused write leaves FDC at its
  // old value 1.
  EXPECT_EQ(ErrorOf([&] { a->put_DC(2); }), err::kInvalidPropertyValue);
  EXPECT_EQ(CLng(dict->Item("FDC")), 1);
  a->put_DC(-1);
  EXPECT_EQ(a->get_DC(), -1);
  EXPECT_TRUE(a->get_Modified());
}

// Late-bound names match without regard to case ("number"). SetProps with a key writes that
// dictionary field directly. Text for DC fails with a type mismatch before any range check, and
// Level has no let, so writing it is kNoSuchMember.
TEST_F(AccountTest, LateBoundMembersFollowTheSameRules) {
  Variant a(Over(Record({{"FAccountID", Variant(7)}})));
  LetProp(a, "number", Variant("abc"));
  EXPECT_EQ(CStr(GetProp(a, "Number")), "ABC");
  EXPECT_EQ(CLng(GetProp(a, "AccountID")), 7);
  LetProp(a, "SetProps", Variant("x"), {"FMessage"});
  EXPECT_EQ(CStr(GetProp(a, "Message")), "x");
  EXPECT_EQ(CStr(CallDefault(a, {"FMessage"})), "x");  // a("FMessage") reads through Properties
  EXPECT_EQ(ErrorOf([&] { LetProp(a, "DC", Variant("many")); }), err::kTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { LetProp(a, "Level", Variant(2)); }), err::kNoSuchMember);  // read-only
}

// A freshly constructed account is not modified, so SaveChanges creates neither the update nor the
// info component.
TEST_F(AccountTest, SaveChangesSendsNothingUnlessModified) {
  auto a = Over(Record({{"FAccountID", Variant(2)}, {"FNumber", Variant("1002")}}));
  a->SaveChanges();
  EXPECT_EQ(update_->creations(), 0);
  EXPECT_EQ(info_->creations(), 0);
}

// A new account, with AccountID 0, goes through Create with the props string and a dictionary that
// includes MachineName and IPAddress. The returned id 3 is then re-read through GetDetail by
// reference, which leaves the account saved with id 3 and unmodified.
TEST_F(AccountTest, SaveChangesOfANewAccountCreatesThenRereads) {
  update_->On("Create", Variant(3));
  AccountSet set;
  auto a = set.CreateNew(Variant("100201"), Variant("Bank ICBC"));
  a->SaveChanges();

  ASSERT_EQ(update_->CallsTo("Create").size(), 1u);
  std::vector<Variant> args = update_->CallsTo("Create")[0].Positional();
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(CStr(args[0]), kProps);
  DictionaryPtr sent = ObjectAs<Dictionary>(args[1]);
  ASSERT_TRUE(sent);
  EXPECT_EQ(CStr(sent->Item("FNumber")), "100201");
  EXPECT_EQ(CStr(sent->Item("MachineName")), "FAKEHOST");
  EXPECT_EQ(CStr(sent->Item("IPAddress")), "192.0.2.10");

  ASSERT_EQ(info_->CallsTo("GetDetail").size(), 1u);
  const RecordedCall reread = info_->CallsTo("GetDetail")[0];
  EXPECT_EQ(reread.args[1].value, Variant(3));
  EXPECT_TRUE(reread.args[1].by_ref);
  EXPECT_EQ(a->get_AccountID(), 3);
  EXPECT_FALSE(a->get_Modified());
}

// A stored account goes through Update with the props string, the id by reference and the changed
// dictionary. The re-read replaces the local name with Detail(2)'s "A2".
TEST_F(AccountTest, SaveChangesOfAStoredAccountUpdatesIt) {
  auto a = Over(Record({{"FAccountID", Variant(2)}, {"FNumber", Variant("1002")}}));
  a->put_Name("Bank of China");
  a->SaveChanges();
  ASSERT_EQ(update_->CallsTo("Update").size(), 1u);
  const RecordedCall call = update_->CallsTo("Update")[0];
  ASSERT_EQ(call.args.size(), 3u);
  EXPECT_EQ(call.args[1].value, Variant(2));
  EXPECT_TRUE(call.args[1].by_ref);
  EXPECT_EQ(CStr(ObjectAs<Dictionary>(call.args[2].value)->Item("FName")), "Bank of China");
  EXPECT_FALSE(update_->Called("Create"));
  EXPECT_EQ(a->get_Name(), "A2");  // re-read from the server
}

// CancelChanges works from the baseline, which Account only copies. The edited name and the added
// HelperCode both go away, and the baseline dictionary is left untouched. An account from
// CreateNew has no stored record, so cancelling empties its bag.
TEST_F(AccountTest, CancelChangesRestoresTheBaseline) {
  DictionaryPtr baseline = Record({{"FAccountID", Variant(1)}, {"FName", Variant("Cash")}});
  auto a = Over(baseline);
  a->put_Name("Petty cash");
  a->put_HelperCode("xj");
  a->CancelChanges();
  EXPECT_EQ(a->get_Name(), "Cash");
  EXPECT_EQ(a->get_HelperCode(), "");
  EXPECT_FALSE(a->get_Modified());
  EXPECT_EQ(CStr(baseline->Item("FName")), "Cash");  // the baseline itself never changes

  AccountSet set;
  auto fresh = set.CreateNew(Variant("1009"));
  fresh->CancelChanges();
  EXPECT_EQ(fresh->get_Properties()->get_Count(), 0);
}

// Construct makes a new Properties object, while CancelChanges and Refresh keep the current one.
// Refresh re-reads id 2 through Detail, so the reused bag ends up with "A2".
TEST_F(AccountTest, ConstructBuildsANewBagWhileRefreshAndCancelReuseIt) {
  auto a = Over(Record({{"FAccountID", Variant(1)}, {"FName", Variant("Cash")}}));
  std::shared_ptr<Properties> first = a->get_Properties();
  a->Construct(Record({{"FAccountID", Variant(2)}, {"FName", Variant("Bank")}}), nullptr);
  EXPECT_NE(a->get_Properties(), first);
  EXPECT_EQ(CStr(first->GetValue("FName")), "Cash") << "a caller holding the old bag still sees the old record";
  EXPECT_EQ(a->get_Name(), "Bank");

  std::shared_ptr<Properties> second = a->get_Properties();
  a->put_Name("Changed");
  a->CancelChanges();
  a->Refresh();
  EXPECT_EQ(a->get_Properties(), second);
  EXPECT_EQ(CStr(second->GetValue("FName")), "A2");
}

// Account::New without Construct has no bag. CancelChanges, Modified and SaveChanges all raise
// kObjectNotSet, Properties returns Nothing, and no server component is created.
TEST_F(AccountTest, AnAccountNeverConstructedRaisesObjectNotSet) {
  const Variant a(Account::New());
  EXPECT_EQ(ErrorOf([&] { Call(a, "CancelChanges"); }), err::kObjectNotSet);
  EXPECT_EQ(ErrorOf([&] { GetProp(a, "Modified"); }), err::kObjectNotSet) << "CancelChanges built no bag";
  EXPECT_EQ(ErrorOf([&] { Call(a, "SaveChanges"); }), err::kObjectNotSet);
  EXPECT_TRUE(GetProp(a, "Properties").IsNothing());
  EXPECT_EQ(update_->creations(), 0);
}

// Clone copies the current, unsaved values but not the id, and the copy starts unmodified.
// SaveChanges on it therefore sends nothing.
TEST_F(AccountTest, CloneIsANewUnsavedAccountWithTheCurrentValues) {
  auto a = Over(Record({{"FAccountID", Variant(2)}, {"FNumber", Variant("1002")}}));
  a->put_Name("Changed");
  std::shared_ptr<Account> c = a->Clone();
  EXPECT_EQ(c->get_AccountID(), 0);
  EXPECT_EQ(c->get_Name(), "Changed");
  EXPECT_EQ(c->get_Number(), "1002");
  EXPECT_FALSE(c->get_Modified());
  c->SaveChanges();
  EXPECT_EQ(update_->creations(), 0);
}

// Without a record there is no id, so Refresh, GetFullName and CheckAccountInVoucher return empty
// results and never create the info component.
TEST_F(AccountTest, UnsavedAccountsMakeNoServerCalls) {
  auto a = Over(nullptr);
  a->Refresh();
  EXPECT_EQ(a->GetFullName(), "");
  EXPECT_FALSE(a->CheckAccountInVoucher());
  EXPECT_EQ(info_->creations(), 0);
}

// Without an argument the separator is "_". Both the id at 1 and the separator at 2 go by
// reference.
TEST_F(AccountTest, GetFullNamePassesIdAndSeparatorByReference) {
  info_->On("GetFullName", Variant("Bank_ICBC"));
  auto a = Over(Record({{"FAccountID", Variant(3)}}));
  EXPECT_EQ(CStr(Call(Variant(a), "GetFullName")), "Bank_ICBC");
  const RecordedCall call = info_->CallsTo("GetFullName")[0];
  ASSERT_EQ(call.args.size(), 3u);
  EXPECT_EQ(call.args[2].value, Variant("_"));
  EXPECT_TRUE(call.args[1].by_ref && call.args[2].by_ref);
}

// Each Account captures the offline state when it is created. The process state must be reset
// before IsNeedOffline is asked again; otherwise the second Account would still report online.
TEST_F(AccountTest, QueryStatusFollowsTheOfflineStateAtCreation) {
  EXPECT_EQ(Account().get_QueryStatus(), "在线");
  session::ResetProcessStateForTesting();
  base_info_->On("IsNeedOffline", Variant(true));
  EXPECT_EQ(Account().get_QueryStatus(), "离线");
}

}  // namespace
}  // namespace qxcgl
