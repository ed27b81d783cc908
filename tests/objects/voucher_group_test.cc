// VoucherGroup and VoucherGroupSet: the field rules, the entity protocol as
// the group differs from it (the dictionary's modified mark decides a save),
// and the set's identifier-or-word forms of Item, ExistenceCheck and Remove.
#include "currency_fixture.h"  // Slots
#include "qxcgl/enumerator.h"
#include "qxcgl/voucher_group.h"
#include "qxcgl/voucher_group_set.h"

namespace qxcgl {
namespace {

// Expected machine name and address; the tests look for them as MachineName and IPAddress in the
// record Create receives, and as the third and fourth Delete arguments.
constexpr const char* kHost = "FAKEHOST";
constexpr const char* kIp = "192.0.2.10";

// Adds recording fakes under the two group ProgIDs to the account fixture: ginfo_ answers the
// reads, gupdate_ takes the writes, and each test checks the calls and creations they recorded.
class VoucherGroupTest : public AccountTest {
 protected:
  VoucherGroupTest() {
    // The second GetDetail argument, after the properties value, is the identifier; Stored answers
    // it, so only identifier 3 yields a record.
    ginfo_->On("GetDetail", RecordingFake::Answer([](std::span<const Arg> a) { return Stored(CLng(a[1].get())); }));
    ginfo_->On("GetDetailByNumber", RecordingFake::Answer([](std::span<const Arg> a) {
                 // Only the word 记 maps to group 3; any other word maps to 0, which Stored answers
                 // with Nothing.
                 return Stored(CStr(a[1].get()) == "记" ? 3 : 0);
               }));
    ginfo_->On("GetList", RecordingFake::Answer([](std::span<const Arg>) {
                 // Two rows, groups 3 and 4, so Count is 2 and GetNext or enumeration yields 3 and
                 // then 4.
                 return Variant(Recordset::New({"FGroupID", "FName"},
                                               {{Variant(3), Variant("记")}, {Variant(4), Variant("收")}}));
               }));
  }

  // Group 3 (记) as the server holds it; Nothing for any other identifier.
  static Variant Stored(int32_t id) {
    if (id != 3) return Variant::Nothing();
    // A new dictionary on each call, so a group built over one answer can be changed without
    // altering later answers.
    return Variant(Record({{"FGroupID", Variant(3)}, {"FName", Variant("记")}, {"FDRange", Variant("1001")},
                           {"FLimitMulti", Variant(true)}, {"FStandard", Variant(int16_t{1})}}));
  }

  // Builds a group over a record without asking the server; a null record gives an unsaved group
  // with identifier 0.
  static std::shared_ptr<VoucherGroup> GroupOver(DictionaryPtr record) {
    auto g = VoucherGroup::New();
    g->Construct(record, nullptr);
    return g;
  }

  std::shared_ptr<RecordingFake> ginfo_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> gupdate_ = std::make_shared<RecordingFake>();
  ScopedRegistration g1_{"QXSGLVoucherGroup.VoucherGroupInfo", ginfo_->Factory()};
  ScopedRegistration g2_{"QXSGLVoucherGroup.VoucherGroupUpdate", gupdate_->Factory()};
  // A fresh set for each test; its list comes from one GetList call.
  std::shared_ptr<VoucherGroupSet> set_ = VoucherGroupSet::New();
};

// ---- VoucherGroup ------------------------------------------------------------------

TEST_F(VoucherGroupTest, MembersInSlotOrder) {
  // The six entity members come first, then a get and let pair for each field in the order listed
  // below.
  std::vector<std::string> expected{"Construct", "VoucherGroupID get", "Properties get", "Refresh", "SaveChanges",
                                    "CancelChanges"};
  for (const char* f : {"Name", "DRange", "CRange", "DCRange", "NDRange", "NCRange", "NDCRange", "LimitMulti",
                        "Standard", "UUID"}) {
    expected.push_back(std::string(f) + " get");
    expected.push_back(std::string(f) + " let");
  }
  // Slots comes from the currency fixture and lists the ClassInfo members by slot.
  EXPECT_EQ(Slots(*VoucherGroup::ClassInfo()), expected);
  EXPECT_EQ(Slots(*VoucherGroupSet::ClassInfo()),
            (std::vector<std::string>{"ListOptions get", "ListOptions let", "Filter get", "Filter let", "Sort get",
                                      "Sort let", "Refresh", "RecordSet get", "RecordSet set", "GetCurrent", "GetNext",
                                      "Count get", "Item get", "NewEnum", "ExistenceCheck", "CreateNew", "Remove"}));
}

TEST_F(VoucherGroupTest, ConstructTakesTheIdentifierFromFGroupID) {
  // Stored answers a Variant holding the dictionary, and ObjectAs unwraps it.
  auto stored = GroupOver(ObjectAs<Dictionary>(Stored(3)));
  EXPECT_EQ(stored->get_VoucherGroupID(), 3);
  EXPECT_EQ(stored->get_Name(), "记");
  EXPECT_EQ(stored->get_DRange(), "1001");
  EXPECT_EQ(stored->get_Standard(), 1);

  // A null record gives empty texts and zero numbers, not an error.
  auto fresh = GroupOver(nullptr);
  EXPECT_EQ(fresh->get_VoucherGroupID(), 0);
  // GetProp reads each text by name through the late-bound path.
  for (const char* text : {"Name", "DRange", "CRange", "DCRange", "NDRange", "NCRange", "NDCRange", "UUID"})
    EXPECT_EQ(CStr(GetProp(Variant(fresh), text)), "") << text;
  EXPECT_EQ(fresh->get_LimitMulti(), 0);
  EXPECT_EQ(fresh->get_Standard(), 0);

  // A record without FGroupID resets the identifier.
  stored->Construct(Record({{"FName", Variant("收")}}), nullptr);
  // Construct replaces the whole state, so the earlier identifier 3 is dropped rather than kept.
  EXPECT_EQ(stored->get_VoucherGroupID(), 0);
}

TEST_F(VoucherGroupTest, LimitMultiReadsOneForAnyTrueValue) {
  // Each case writes a value, then checks the raw FLimitMulti entry and the getter. Writing 2
  // stores 2 and reads 1. Writing true stores -1 (its 16-bit form) and also reads 1. Only 0 reads
  // 0.
  struct {
    Variant written;
    int16_t stored;
    int16_t read;
  } cases[] = {{Variant(int16_t{-1}), -1, 1}, {Variant(0), 0, 0}, {Variant(2), 2, 1}, {Variant(true), -1, 1}};
  for (const auto& c : cases) {
    auto g = GroupOver(nullptr);
    LetProp(Variant(g), "LimitMulti", c.written);
    // The stored value is the written one as a 16-bit integer, not turned into 0 or 1.
    EXPECT_EQ(g->get_Properties()->get_Dictionary()->Item("FLimitMulti"), Variant(c.stored)) << CStr(c.written);
    EXPECT_EQ(g->get_LimitMulti(), c.read) << CStr(c.written);
  }
  // A Boolean already in the record reads the same way: true as 1, false as 0.
  EXPECT_EQ(GroupOver(Record({{"FLimitMulti", Variant(true)}}))->get_LimitMulti(), 1);
  EXPECT_EQ(GroupOver(Record({{"FLimitMulti", Variant(false)}}))->get_LimitMulti(), 0);
}

TEST_F(VoucherGroupTest, AnEmptyTextIsStored) {
  auto g = GroupOver(ObjectAs<Dictionary>(Stored(3)));
  // An empty string is kept as a value; it does not remove the field.
  g->put_DRange("");
  EXPECT_TRUE(g->get_Properties()->Lookup("FDRange"));
  EXPECT_EQ(g->get_Properties()->get_Dictionary()->Item("FDRange"), Variant(""));
}

TEST_F(VoucherGroupTest, SaveChangesWithoutTheDictionaryMarkSendsNothing) {
  auto g = GroupOver(ObjectAs<Dictionary>(Stored(3)));
  // A group built over a stored record carries no modified mark. SaveChanges therefore creates no
  // update object, stamps no MachineName and reads nothing back.
  g->SaveChanges();
  EXPECT_EQ(gupdate_->creations(), 0);
  EXPECT_FALSE(g->get_Properties()->Lookup("MachineName"));
  EXPECT_EQ(ginfo_->creations(), 0);
}

TEST_F(VoucherGroupTest, SaveChangesCreatesANewGroupAndReadsItBack) {
  // Create answers the new identifier 3, which the group must take before reading the record back.
  gupdate_->On("Create", Variant(3));
  auto g = GroupOver(nullptr);
  // Setting a field marks the dictionary, so this save sends.
  g->put_Name("记");
  g->SaveChanges();
  ASSERT_EQ(gupdate_->CallsTo("Create").size(), 1u);
  const RecordedCall create = gupdate_->CallsTo("Create")[0];
  ASSERT_EQ(create.args.size(), 2u);
  // Create takes the properties value and then the record, and the record carries the machine name
  // and address.
  EXPECT_EQ(create.args[0].value, Variant(kProps));
  DictionaryPtr sent = ObjectAs<Dictionary>(create.args[1].value);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->Item("FName"), Variant("记"));
  EXPECT_EQ(sent->Item("MachineName"), Variant(kHost));
  EXPECT_EQ(sent->Item("IPAddress"), Variant(kIp));

  // The identifier comes from Create's answer. The read back then goes to GetDetail with 3 by
  // reference and fills in DRange 1001, which was never set locally.
  EXPECT_EQ(g->get_VoucherGroupID(), 3);
  ASSERT_EQ(ginfo_->CallsTo("GetDetail").size(), 1u);
  const RecordedCall read = ginfo_->CallsTo("GetDetail")[0];
  EXPECT_EQ(read.Positional(), (std::vector<Variant>{Variant(kProps), Variant(3)}));
  EXPECT_TRUE(read.args[1].by_ref);
  EXPECT_EQ(g->get_DRange(), "1001");
}

TEST_F(VoucherGroupTest, RefreshAndCancelChangesMarkTheDictionarySoTheNextSaveSends) {
  auto g = GroupOver(ObjectAs<Dictionary>(Stored(3)));
  g->put_Name("收");
  // CancelChanges restores 记 but leaves the dictionary marked, so the next save still sends, even
  // though nothing differs from the server.
  g->CancelChanges();
  EXPECT_EQ(g->get_Name(), "记");
  g->SaveChanges();
  ASSERT_EQ(gupdate_->CallsTo("Update").size(), 1u);
  const RecordedCall update = gupdate_->CallsTo("Update")[0];
  // A saved group goes to Update, never to Create; Update takes three arguments with the
  // identifier second, by reference.
  ASSERT_EQ(update.args.size(), 3u);
  EXPECT_EQ(update.args[1].value, Variant(3));
  EXPECT_TRUE(update.args[1].by_ref);
  EXPECT_FALSE(gupdate_->Called("Create"));
  EXPECT_TRUE(ginfo_->Called("GetDetail"));  // read back after the update

  // An unsaved group is not read.
  ginfo_->ClearRecord();
  // Refresh of a group with identifier 0 creates no info object at all.
  GroupOver(nullptr)->Refresh();
  EXPECT_EQ(ginfo_->creations(), 0);
}

// ---- VoucherGroupSet ---------------------------------------------------------------

TEST_F(VoucherGroupTest, ListsFromTheServerAsGroups) {
  // ListOptions, Filter and Sort become the second to fourth GetList arguments, each passed by
  // reference.
  set_->put_ListOptions(1);
  set_->put_Filter("FStandard = 1");
  set_->put_Sort("FName");
  EXPECT_EQ(set_->get_Count(), 2);
  ASSERT_EQ(ginfo_->CallsTo("GetList").size(), 1u);
  const RecordedCall call = ginfo_->CallsTo("GetList")[0];
  EXPECT_EQ(call.Positional(),
            (std::vector<Variant>{Variant(kProps), Variant(1), Variant("FStandard = 1"), Variant("FName")}));
  EXPECT_TRUE(call.args[1].by_ref && call.args[2].by_ref && call.args[3].by_ref);

  // GetNext walks the rows: group 3 first, then 4 (收). Past the last row, GetCurrent raises
  // kInvalidCall.
  EXPECT_EQ(set_->GetNext()->get_VoucherGroupID(), 3);
  EXPECT_EQ(set_->GetNext()->get_Name(), "收");
  EXPECT_EQ(ErrorOf([&] { set_->GetCurrent(); }), err::kInvalidCall);

  std::vector<int32_t> ids;
  // Enumeration starts again at the first row and reuses the fetched list, so GetList is still
  // called only once.
  for (const Variant& v : Each(Variant(set_))) ids.push_back(ObjectAs<VoucherGroup>(v)->get_VoucherGroupID());
  EXPECT_EQ(ids, (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(ginfo_->CallsTo("GetList").size(), 1u);
}

TEST_F(VoucherGroupTest, ItemByIdentifierOrGroupWord) {
  // CallDefault reaches Item through the default member. A numeric key, even the Double 3.0, goes
  // to GetDetail as the integer 3.
  std::shared_ptr<VoucherGroup> by_id = ObjectAs<VoucherGroup>(CallDefault(Variant(set_), {Variant(3.0)}));
  EXPECT_EQ(by_id->get_Name(), "记");
  EXPECT_EQ(ginfo_->CallsTo("GetDetail")[0].Positional(), (std::vector<Variant>{Variant(kProps), Variant(3)}));

  // A text key is read as a group word and goes to GetDetailByNumber.
  std::shared_ptr<VoucherGroup> by_word = set_->Item(Variant("记"));
  EXPECT_EQ(by_word->get_VoucherGroupID(), 3);
  EXPECT_EQ(ginfo_->CallsTo("GetDetailByNumber")[0].Positional(),
            (std::vector<Variant>{Variant(kProps), Variant("记")}));

  // No such group on the server.
  EXPECT_EQ(ErrorOf([&] { set_->Item(Variant(99)); }), err::kInvalidCall);

  ginfo_->ClearRecord();
  // Date, Currency, empty and Boolean keys each raise kInvalidCall before any server call. That
  // holds even for Currency{30000}, which is 3.00 by the Money scale.
  for (const Variant& key : {Variant(Date{38000}), Variant(Currency{30000}), Variant(), Variant(true)})
    EXPECT_EQ(ErrorOf([&] { set_->Item(key); }), err::kInvalidCall) << CStr(key);
  EXPECT_FALSE(ginfo_->Called("GetDetail") || ginfo_->Called("GetDetailByNumber"));
}

TEST_F(VoucherGroupTest, ExistenceCheckByIdentifierElseByName) {
  // Every existence check answers 3.
  ginfo_->On("ExistenceCheck", Variant(3));
  // Each case gives the identifier and name arguments and the named argument that must be sent, if
  // any. The identifier wins when both are given: 3 with 收 still sends VoucherGroupID 3. With
  // neither, the set answers 0 without asking.
  struct {
    Variant id, name;
    const char* named;  // nullptr: no call
    Variant sent;
  } cases[] = {
      {Variant::Missing(), Variant::Missing(), nullptr, Variant()},
      {Variant(3), Variant::Missing(), "VoucherGroupID", Variant(3)},
      {Variant::Missing(), Variant("记"), "Name", Variant("记")},
      {Variant(3), Variant("收"), "VoucherGroupID", Variant(3)},
  };
  for (const auto& c : cases) {
    ginfo_->ClearRecord();
    const int32_t found = CLng(Call(Variant(set_), "ExistenceCheck", {c.id, c.name}));
    // The info object is created in every case, even when no question follows.
    EXPECT_EQ(ginfo_->creations(), 1);
    if (!c.named) {
      EXPECT_EQ(found, 0);
      EXPECT_TRUE(ginfo_->calls().empty());
      continue;
    }
    EXPECT_EQ(found, 3);
    ASSERT_EQ(ginfo_->CallsTo("ExistenceCheck").size(), 1u);
    const RecordedCall call = ginfo_->CallsTo("ExistenceCheck")[0];
    ASSERT_EQ(call.args.size(), 2u) << c.named;
    EXPECT_EQ(call.args[0].value, Variant(kProps));
    EXPECT_EQ(call.args[1].name, c.named);
    EXPECT_EQ(call.args[1].value, c.sent);
  }
}

TEST_F(VoucherGroupTest, RemoveDeletesByIdentifierOrByName) {
  // The lookup by name answers group 4, so removing 收 deletes 4.
  ginfo_->On("ExistenceCheck", Variant(4));
  // An identifier deletes directly, with no existence check.
  set_->Remove(Variant(3));
  // The second Remove argument becomes the last Delete argument, by reference; when omitted it
  // goes as 0.
  Call(Variant(set_), "Remove", {Variant("收"), Variant(int16_t{1})});
  std::vector<RecordedCall> deletes = gupdate_->CallsTo("Delete");
  ASSERT_EQ(deletes.size(), 2u);
  // Delete takes the properties value, the identifier, the machine name, the address and then the
  // flag.
  EXPECT_EQ(deletes[0].Positional(),
            (std::vector<Variant>{Variant(kProps), Variant(3), Variant(kHost), Variant(kIp), Variant(0)}));
  EXPECT_TRUE(deletes[0].args[4].by_ref);
  EXPECT_EQ(deletes[1].Positional(),
            (std::vector<Variant>{Variant(kProps), Variant(4), Variant(kHost), Variant(kIp), Variant(1)}));
  EXPECT_TRUE(deletes[1].args[4].by_ref);
  // Only the removal by name asked whether the group exists.
  ASSERT_EQ(ginfo_->CallsTo("ExistenceCheck").size(), 1u);
  EXPECT_EQ(ginfo_->CallsTo("ExistenceCheck")[0].NamedArg("Name"), Variant("收"));
}

TEST_F(VoucherGroupTest, RemoveOfAMissingGroupRaisesFiveWithoutDeleting) {
  ginfo_->On("ExistenceCheck", Variant(0));
  // An unknown word and identifier 0 both raise kInvalidCall, and no update object is created.
  EXPECT_EQ(ErrorOf([&] { set_->Remove(Variant("无")); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { set_->Remove(Variant(0)); }), err::kInvalidCall);
  EXPECT_EQ(gupdate_->creations(), 0);
}

TEST_F(VoucherGroupTest, CreateNewMakesAnUnsavedGroup) {
  // With no argument the group has an empty dictionary and identifier 0.
  std::shared_ptr<VoucherGroup> bare = set_->CreateNew();
  EXPECT_EQ(bare->get_VoucherGroupID(), 0);
  EXPECT_EQ(bare->get_Properties()->get_Count(), 0);

  // A name sets Name and marks the dictionary, so a later SaveChanges would go to Create. Neither
  // fake is created here.
  auto named = ObjectAs<VoucherGroup>(Call(Variant(set_), "CreateNew", {Variant("转")}));
  EXPECT_EQ(named->get_Name(), "转");
  EXPECT_TRUE(named->get_Properties()->get_Modified());
  EXPECT_EQ(ginfo_->creations() + gupdate_->creations(), 0);
}

}  // namespace
}  // namespace qxcgl
