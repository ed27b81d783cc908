// AccountSet: the collection protocol, the source choice and the calls made.
#include "account_fixture.h"
#include "qxcgl/convert.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/properties.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

// The first get_Count runs the query and the second reuses its rows. GetList takes seven
// arguments: the props string, the filter at 2, Missing at 4, DataAuthority at 5 (3 by default)
// and a parameter dictionary at 6. Arguments 1, 2, 3, 5 and 6 are passed by reference.
TEST_F(AccountTest, CountRunsTheServerQueryOnceWithSevenArguments) {
  AccountSet set;
  set.put_Filter("FNumber LIKE '10%'");
  EXPECT_EQ(set.get_Count(), 3);
  EXPECT_EQ(set.get_Count(), 3);
  ASSERT_EQ(info_->CallsTo("GetList").size(), 1u);
  const RecordedCall call = info_->CallsTo("GetList")[0];
  ASSERT_EQ(call.args.size(), 7u);
  EXPECT_EQ(CStr(call.args[0].value), kProps);
  EXPECT_EQ(CStr(call.args[2].value), "FNumber LIKE '10%'");
  EXPECT_TRUE(call.args[4].value.IsMissing());
  EXPECT_EQ(call.args[5].value, Variant(3));  // DataAuthority
  for (int i : {1, 2, 3, 5, 6}) EXPECT_TRUE(call.args[i].by_ref) << i;
  EXPECT_EQ(ObjectAs<Dictionary>(call.args[6].value)->Count(), 0);
  EXPECT_FALSE(local_->Called("GetList"));
}

// Several AccountSet objects share info_ in this loop. ClearRecord before each Refresh makes
// CallsTo("GetList")[0] the call from the current iteration. DataAccess and AuthedUser arrive
// inside the dictionary at argument 6 rather than as positional arguments.
TEST_F(AccountTest, DataAuthorityAndDataAccessReachGetList) {
  struct Case {
    int32_t authority, sent;
  } cases[] = {{1, 1}, {2, 2}, {3, 3}, {105, 105}, {1052, 1052}, {7, 2}, {0, 2}};
  for (const Case& c : cases) {
    AccountSet set;
    set.put_DataAuthority(c.authority);
    set.put_DataAccess(1);
    set.put_AuthedUser(9);
    info_->ClearRecord();
    set.Refresh();
    const RecordedCall call = info_->CallsTo("GetList")[0];
    EXPECT_EQ(call.args[5].value, Variant(c.sent)) << c.authority;
    DictionaryPtr params = ObjectAs<Dictionary>(call.args[6].value);
    EXPECT_EQ(params->Item("DataAccess"), Variant(1));
    EXPECT_EQ(params->Item("AuthedUser"), Variant(9));
  }
}

TEST_F(AccountTest, OfflineSwitchSelectsTheLocalComponent) {
  // Refresh reads the switch again, so a switch written after construction still decides the
  // source.
  AccountSet set;  // start-up records the online state first
  SetSwitch("offline");
  set.Refresh();
  EXPECT_EQ(set.get_QueryStatus(), "离线");
  ASSERT_EQ(local_->CallsTo("GetList").size(), 1u);
  // The local component's GetList takes six arguments, one fewer than the server's seven.
  EXPECT_EQ(local_->CallsTo("GetList")[0].args.size(), 6u);
  EXPECT_EQ(local_db_->CallsTo("IsTableOffline")[0].args[0].value, Variant(105));
  EXPECT_FALSE(info_->Called("GetList"));
}

// SetForbiddenOffline wins over the registry switch. The local database object is never even
// created, and the set reports the online status word.
TEST_F(AccountTest, ForbiddenOfflineAlwaysAsksTheServer) {
  AccountSet set;
  SetSwitch("OFFLINE");
  session::SetForbiddenOffline();
  set.Refresh();
  EXPECT_TRUE(info_->Called("GetList"));
  EXPECT_FALSE(local_->Called("GetList"));
  EXPECT_FALSE(offline_db_->Called("CreateLocalDBObject"));
  EXPECT_EQ(set.get_QueryStatus(), "在线");
  EXPECT_TRUE(set.get_ForbiddenOffline());
}

// GetNext returns the row at the set's cursor and then advances it, while GetCurrent reads the
// cursor without moving it. The enumerator keeps a separate position. On set_obj, GetNext has
// taken row 1, yet *it still shows row 1, and GetCurrent shows row 2 afterwards.
TEST_F(AccountTest, GetNextAndTheEnumeratorKeepTheirOwnPositions) {
  AccountSet set;
  EXPECT_EQ(set.GetNext()->id(), 1);
  std::vector<int32_t> walked;
  // A separate set is enumerated, so set's cursor, which GetNext already moved to row 2, is left
  // alone.
  for (const Variant& v : Each(Variant(AccountSet::New()))) walked.push_back(ObjectAs<Account>(v)->get_AccountID());
  EXPECT_EQ(walked, (std::vector<int32_t>{1, 2, 3}));

  Variant set_obj(std::make_shared<AccountSet>());
  Each each(set_obj);
  auto it = each.begin();
  EXPECT_EQ(ObjectAs<Account>(Call(set_obj, "GetNext"))->id(), 1);
  EXPECT_EQ(ObjectAs<Account>(*it)->id(), 1);
  ++it;
  EXPECT_EQ(ObjectAs<Account>(*it)->id(), 2);
  EXPECT_EQ(ObjectAs<Account>(Call(set_obj, "GetCurrent"))->id(), 2);

  EXPECT_EQ(set.GetNext()->id(), 2);
  EXPECT_EQ(set.GetNext()->id(), 3);
  // Three GetNext calls over three rows leave the cursor past the end, so GetCurrent raises
  // kInvalidCall.
  EXPECT_EQ(ErrorOf([&] { set.GetCurrent(); }), err::kInvalidCall);
}

// A recordset given with putref_RecordSet replaces the list outright. Count and GetCurrent read
// it, and no server query is made.
TEST_F(AccountTest, RecordSetCanBeReplaced) {
  AccountSet set;
  set.putref_RecordSet(Recordset::New({"FAccountID", "FNumber"}, {{Variant(8), Variant("2001")}}));
  EXPECT_EQ(set.get_Count(), 1);
  EXPECT_EQ(set.GetCurrent()->get_Number(), "2001");
  EXPECT_FALSE(info_->Called("GetList"));
}

// A text key goes to GetDetailByNumber and a numeric key to GetDetail; the Integer 2 arrives as a
// Long. Each account read this way also fetches its item classes. Index [1] is account b's call,
// because a made call [0].
TEST_F(AccountTest, ItemReadsTheFullRecordWithItsItemClasses) {
  AccountSet set;
  std::shared_ptr<Account> a = set.Item(Variant("1001"));
  EXPECT_EQ(a->get_AccountID(), 1);
  EXPECT_EQ(CStr(info_->CallsTo("GetDetailByNumber")[0].args[1].value), "1001");
  std::shared_ptr<Account> b = set.Item(Variant(int16_t{2}));
  EXPECT_EQ(b->get_Number(), "1002");
  EXPECT_EQ(info_->CallsTo("GetDetail")[0].args[1].value, Variant(2));  // as Long
  EXPECT_EQ(item_info_->CallsTo("GetListByAccount")[1].args[1].value, Variant(2));
  EXPECT_TRUE(b->get_Properties()->Lookup("_Items"));

  set.Item(Variant("abc"));  // text keys travel unchanged
  EXPECT_EQ(CStr(info_->CallsTo("GetDetailByNumber")[1].args[1].value), "abc");
  // A Boolean is neither a number nor a text key, so Item refuses it before any lookup.
  EXPECT_EQ(ErrorOf([&] { set.Item(Variant(true)); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { set.Item(Variant(99)); }), err::kInvalidCall);  // no such record
  EXPECT_FALSE(info_->Called("GetList"));
}

// A call with every argument Missing returns 0 without calling the server. A name passed through
// late binding gives two arguments, the props string and the named Number. A third positional
// argument travels as HelperCode, and a numeric id goes by reference at argument 1.
TEST_F(AccountTest, ExistenceCheckPassesOneArgument) {
  AccountSet set;
  EXPECT_EQ(set.ExistenceCheck(Variant::Missing()), 0);
  EXPECT_EQ(info_->creations(), 1) << "the component is made before the arguments are looked at";
  EXPECT_TRUE(info_->calls().empty());
  info_->On("ExistenceCheck", Variant(5));
  EXPECT_EQ(CLng(Call(Variant(AccountSet::New()), "ExistenceCheck", {Named("Number", Variant("1001"))})), 5);
  const RecordedCall by_number = info_->CallsTo("ExistenceCheck")[0];
  ASSERT_EQ(by_number.args.size(), 2u);
  EXPECT_EQ(by_number.NamedArg("Number"), Variant("1001"));
  set.ExistenceCheck(Variant::Missing(), Variant::Missing(), Variant("xj"));
  EXPECT_EQ(info_->CallsTo("ExistenceCheck")[1].NamedArg("HelperCode"), Variant("xj"));
  set.ExistenceCheck(Variant(4));
  EXPECT_TRUE(info_->CallsTo("ExistenceCheck")[2].args[1].by_ref);
}

// The key is resolved through ExistenceCheck, which is set to answer 0 here. "9999" therefore
// resolves to no account and raises kInvalidCall, as does id 0, and Delete is never called. A good
// id produces Delete with four arguments: the props string, the id by reference, and the fake
// env's machine name and IP address.
TEST_F(AccountTest, RemoveResolvesTheKeyBeforeDeleting) {
  AccountSet set;
  info_->On("ExistenceCheck", Variant(0));
  EXPECT_EQ(ErrorOf([&] { set.Remove(Variant("9999")); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { set.Remove(Variant(0)); }), err::kInvalidCall);
  EXPECT_FALSE(update_->Called("Delete"));

  set.Remove(Variant(3));
  const RecordedCall call = update_->CallsTo("Delete")[0];
  ASSERT_EQ(call.args.size(), 4u);
  EXPECT_EQ(call.args[1].value, Variant(3));
  EXPECT_TRUE(call.args[1].by_ref);
  EXPECT_EQ(CStr(call.args[2].value), "FAKEHOST");
  EXPECT_EQ(CStr(call.args[3].value), "192.0.2.10");
}

// These cases show a trimmed, case-insensitive prefix test. "1001" is not under "100", since the
// root must be a prefix of the sub-number. Equal numbers ("1002" with " 1002 ") count as a
// sub-account.
TEST_F(AccountTest, IsSubAcctComparesNumberPrefixes) {
  AccountSet set;
  struct Case {
    const char *root, *sub;
    bool expected;
  } cases[] = {{"1001", "100101", true}, {"1001", "100", false}, {"100", "1002", true},
               {" 1002 ", "1002", true}, {"ab", "AB01", true},   {"1002", "1001", false}};
  for (const Case& c : cases) {
    Variant root(c.root), sub(c.sub);
    EXPECT_EQ(set.IsSubAcct(root, sub), c.expected) << c.root << " " << c.sub;
  }
  // Numeric ids are looked up as numbers and written back through the by-reference arguments, so 2
  // becomes "1002" and 3 becomes "100201". A mix of an id and a number raises kInvalidCall.
  Variant root(2), sub(3);
  EXPECT_TRUE(CBool(Call(Variant(AccountSet::New()), "IsSubAcct", {ByRef(root), ByRef(sub)})));
  EXPECT_EQ(root, Variant("1002"));  // the caller's variables receive the numbers
  EXPECT_EQ(sub, Variant("100201"));
  Variant mixed_root(2), mixed_sub("1002");
  EXPECT_EQ(ErrorOf([&] { set.IsSubAcct(mixed_root, mixed_sub); }), err::kInvalidCall);
}

TEST_F(AccountTest, IsChildAcctComparesParentAndId) {
  AccountSet set;
  // Account 3's FParentID is 2 in Detail, so only 2 is its parent.
  EXPECT_TRUE(set.IsChildAcct(Variant(3), Variant(2)));
  EXPECT_FALSE(set.IsChildAcct(Variant(3), Variant(1)));
}

TEST_F(AccountTest, CreateNewBuildsAnUnsavedAccount) {
  // CreateNew uppercases the number ("1001x" to "1001X"), leaves AccountID at 0 and marks the
  // account Modified. It does not create the update component.
  Variant a = Call(Variant(AccountSet::New()), "CreateNew", {Named("Name", Variant("Cash")), Named("Number", Variant("1001x"))});
  EXPECT_EQ(CLng(GetProp(a, "AccountID")), 0);
  EXPECT_EQ(CStr(GetProp(a, "Number")), "1001X");
  EXPECT_TRUE(CBool(GetProp(a, "Modified")));
  EXPECT_EQ(update_->creations(), 0);
}

}  // namespace
}  // namespace qxcgl

namespace qxcgl {
namespace {

// This table pins down how each key type is classed. Byte counts as a number but not a whole
// number; Integer, Long and this Decimal count as whole; Currency and Boolean are neither number
// nor text; Empty matches nothing.
TEST(KeyTests, TellIdentifiersFromNumbers) {
  struct Case {
    Variant key;
    bool number, text, whole;
  } cases[] = {
      {Variant(uint8_t{1}), true, false, false},   {Variant(int16_t{1}), true, false, true},
      {Variant(1), true, false, true},             {Variant(1.5f), true, false, false},
      {Variant(1.5), true, false, false},          {Variant(Decimal{15, 1}), true, false, true},
      {Variant(Currency{10000}), false, false, false}, {Variant("1001"), false, true, false},
      {Variant(true), false, false, false},        {Variant(), false, false, false},
  };
  for (const Case& c : cases) {
    // The type code in the message identifies which row failed.
    EXPECT_EQ(IsNumberKey(c.key), c.number) << static_cast<int>(c.key.type());
    EXPECT_EQ(IsTextKey(c.key), c.text) << static_cast<int>(c.key.type());
    EXPECT_EQ(IsWholeNumberKey(c.key), c.whole) << static_cast<int>(c.key.type());
  }
}

}  // namespace
}  // namespace qxcgl
