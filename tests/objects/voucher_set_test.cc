// VoucherSet: the list query, the natural-key forms of Item, ExistenceCheck
// and Remove, and the per-voucher server steps.
#include "currency_fixture.h"  // Slots
#include "voucher_fixture.h"

namespace qxcgl {
namespace {

// Adds to the voucher fixture a two-row list (vouchers 5 and 6, numbers 12 and 13) and a lookup by
// natural key.
class VoucherSetTest : public VoucherTest {
 protected:
  VoucherSetTest() {
    vinfo_->On("GetList", RecordingFake::Answer([](std::span<const Arg>) {
                 return Variant(Recordset::New({"FVoucherID", "FNumber"}, {{Variant(5), Variant(12)},
                                                                          {Variant(6), Variant(13)}}));
               }));
    vinfo_->On("GetDetailByNumber", RecordingFake::Answer([this](std::span<const Arg> a) {
                 // The fifth argument is the number. Only 12 maps to voucher 5; any other maps to
                 // 0, which Stored answers with Nothing.
                 return Stored(CLng(a[4].get()) == 12 ? 5 : 0);
               }));
  }

  std::shared_ptr<VoucherSet> set_ = VoucherSet::New();
};

TEST_F(VoucherSetTest, MembersInSlotOrder) {
  // The first seventeen slots match the group set's; the voucher steps follow them.
  EXPECT_EQ(Slots(*VoucherSet::ClassInfo()),
            (std::vector<std::string>{"ListOptions get", "ListOptions let", "Filter get", "Filter let", "Sort get",
                                      "Sort let", "Refresh", "RecordSet get", "RecordSet set", "GetCurrent", "GetNext",
                                      "Count get", "Item get", "NewEnum", "ExistenceCheck", "CreateNew", "Remove",
                                      "GetLastVchDateThisPeriod", "Post", "PostAll", "UnPost", "UnPostAll", "Check",
                                      "Cash"}));
}

TEST_F(VoucherSetTest, ListsFromTheServerAndHandsOutHeaderOnlyVouchers) {
  // As with the group set, these become the second to fourth GetList arguments, by reference.
  set_->put_ListOptions(2);
  set_->put_Filter("FYear = 2005");
  set_->put_Sort("FNumber");
  EXPECT_EQ(set_->get_Count(), 2);
  ASSERT_EQ(vinfo_->CallsTo("GetList").size(), 1u);
  const RecordedCall call = vinfo_->CallsTo("GetList")[0];
  ASSERT_EQ(call.args.size(), 4u);
  EXPECT_EQ(call.args[0].value, Variant(kProps));
  EXPECT_EQ(call.args[1].value, Variant(2));
  EXPECT_EQ(call.args[2].value, Variant("FYear = 2005"));
  EXPECT_EQ(call.args[3].value, Variant("FNumber"));
  EXPECT_TRUE(call.args[1].by_ref && call.args[2].by_ref && call.args[3].by_ref);

  std::shared_ptr<Voucher> first = set_->GetNext();
  EXPECT_EQ(first->get_VoucherID(), 5);
  // List rows carry only header fields, so a voucher from GetNext holds no lines.
  EXPECT_EQ(first->get_Entries()->get_Count(), 0);  // no lines until refreshed
  EXPECT_EQ(set_->GetNext()->get_Number(), 13);
  // After the second row, GetCurrent raises kInvalidCall.
  EXPECT_EQ(ErrorOf([&] { set_->GetCurrent(); }), err::kInvalidCall);

  std::vector<int32_t> ids;
  // Enumeration restarts at the first row without another GetList.
  for (const Variant& v : Each(Variant(set_))) ids.push_back(ObjectAs<Voucher>(v)->get_VoucherID());
  EXPECT_EQ(ids, (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(vinfo_->CallsTo("GetList").size(), 1u);
}

// ---- Item --------------------------------------------------------------------------

TEST_F(VoucherSetTest, ItemByANumericKeyReadsByIdentifier) {
  Variant set(set_);
  // The Double 15.0 goes to GetDetail as the integer 15, by reference, followed by a third
  // argument false.
  std::shared_ptr<Voucher> v = ObjectAs<Voucher>(CallDefault(set, {Variant(15.0)}));
  ASSERT_EQ(vinfo_->CallsTo("GetDetail").size(), 1u);
  const RecordedCall call = vinfo_->CallsTo("GetDetail")[0];
  ASSERT_EQ(call.args.size(), 3u);
  EXPECT_EQ(call.args[1].value, Variant(15));
  EXPECT_TRUE(call.args[1].by_ref);
  EXPECT_EQ(call.args[2].value, Variant(false));
  // No voucher 15: an empty voucher.
  EXPECT_EQ(v->get_VoucherID(), 0);
  // The server answers Nothing for 15. Unlike the group set, Item then gives an empty voucher
  // instead of raising.
  EXPECT_EQ(v->get_Properties()->get_Count(), 0);

  // Voucher 5 is read with its _Entries, so both lines are present.
  std::shared_ptr<Voucher> five = set_->Item(Variant(5));
  EXPECT_EQ(five->get_Entries()->get_Count(), 2);  // complete, with its lines
}

TEST_F(VoucherSetTest, ItemWithoutANumericKeyReadsByTheNaturalKey) {
  // A missing key, or a text key such as "15" even though it reads as a number, sends year,
  // period, group and number to GetDetailByNumber. Each goes by reference, and the Double 12.0
  // arrives as 12.
  struct {
    Variant key;
    std::vector<Variant> expected;  // year, period, group, number
  } cases[] = {
      {Variant::Missing(), {Variant(2005), Variant(3), Variant("记"), Variant(12)}},
      {Variant("15"), {Variant(2005), Variant(3), Variant("记"), Variant(12)}},
  };
  for (const auto& c : cases) {
    vinfo_->ClearRecord();
    std::shared_ptr<Voucher> v =
        set_->Item(c.key, Variant(2005), Variant(int16_t{3}), Variant("记"), Variant(12.0), true);
    ASSERT_EQ(vinfo_->CallsTo("GetDetailByNumber").size(), 1u);
    const RecordedCall call = vinfo_->CallsTo("GetDetailByNumber")[0];
    ASSERT_EQ(call.args.size(), 6u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(call.args[i + 1].value, c.expected[i]) << i;
      EXPECT_TRUE(call.args[i + 1].by_ref);
    }
    EXPECT_EQ(call.args[5].value, Variant(true));
    EXPECT_EQ(v->get_VoucherID(), 5);
    v->Refresh();  // the voucher keeps asking for deleted ones
    // The third GetDetail argument repeats the flag that was given to Item.
    EXPECT_EQ(vinfo_->CallsTo("GetDetail").back().args[2].value, Variant(true));
  }

  // A text key alone: the omitted key fields go as 0 and "".
  vinfo_->ClearRecord();
  set_->Item(Variant("15"));
  std::vector<Variant> args = vinfo_->CallsTo("GetDetailByNumber")[0].Positional();
  // The flag not given defaults to false.
  EXPECT_EQ(args, (std::vector<Variant>{Variant(kProps), Variant(0), Variant(0), Variant(""), Variant(0),
                                        Variant(false)}));
}

// ---- ExistenceCheck and Remove ---------------------------------------------------

TEST_F(VoucherSetTest, ExistenceCheckByIdentifierOrNaturalKey) {
  vinfo_->On("ExistenceCheck", Variant(5));
  // A numeric identifier is the only argument after the properties value, and it goes by
  // reference.
  EXPECT_EQ(set_->ExistenceCheck(Variant(5)), 5);
  const RecordedCall by_id = vinfo_->CallsTo("ExistenceCheck")[0];
  ASSERT_EQ(by_id.args.size(), 2u);
  EXPECT_TRUE(by_id.args[1].by_ref);

  vinfo_->ClearRecord();
  Variant set(set_);
  // Named arguments pass through by name. The omitted year arrives as Missing under nYear instead
  // of a default.
  EXPECT_EQ(CLng(Call(set, "ExistenceCheck",
                      {Named("Period", Variant(3)), Named("Group", Variant("记")), Named("Number", Variant(12))})),
            5);
  const RecordedCall by_key = vinfo_->CallsTo("ExistenceCheck")[0];
  ASSERT_EQ(by_key.Positional().size(), 1u);
  EXPECT_TRUE(by_key.NamedArg("nYear").IsMissing());  // passed on omitted
  EXPECT_EQ(by_key.NamedArg("Period"), Variant(3));
  EXPECT_EQ(by_key.NamedArg("Group"), Variant("记"));
  EXPECT_EQ(by_key.NamedArg("Number"), Variant(12));

  vinfo_->ClearRecord();
  // Without a number no question is asked: the info object is created and the answer is 0.
  EXPECT_EQ(set_->ExistenceCheck(Variant::Missing(), Variant(2005), Variant(3), Variant("记")), 0);
  EXPECT_EQ(vinfo_->creations(), 1);  // created, not asked
  EXPECT_TRUE(vinfo_->calls().empty());
}

TEST_F(VoucherSetTest, RemoveDeletesByIdentifierOrNaturalKey) {
  // The lookup by natural key answers 6.
  vinfo_->On("ExistenceCheck", Variant(6));
  set_->Remove(Variant(5));
  // With no identifier, the set first checks existence by year, period, group and number, then
  // deletes the 6 it gets back.
  set_->Remove(Variant::Missing(), Variant(2005), Variant(3), Variant("记"), Variant(13));
  std::vector<RecordedCall> deletes = vupdate_->CallsTo("Delete");
  ASSERT_EQ(deletes.size(), 2u);
  // Delete takes the properties value, the identifier by reference, the flag false, the machine
  // name and the address. The flag comes third here, while the group Delete puts it last.
  EXPECT_EQ(deletes[0].Positional(), (std::vector<Variant>{Variant(kProps), Variant(5), Variant(false),
                                                           Variant("FAKEHOST"), Variant("192.0.2.10")}));
  EXPECT_TRUE(deletes[0].args[1].by_ref);
  EXPECT_EQ(deletes[1].args[1].value, Variant(6));
  EXPECT_EQ(vinfo_->CallsTo("ExistenceCheck")[0].NamedArg("nYear"), Variant(2005));
}

TEST_F(VoucherSetTest, RemoveWithoutAnIdentifierRaisesFive) {
  vinfo_->On("ExistenceCheck", Variant(0));
  Variant set(set_);
  // No arguments, a text identifier, or a key without a number each raise kInvalidCall before any
  // lookup.
  EXPECT_EQ(ErrorOf([&] { Call(set, "Remove"); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { set_->Remove(Variant("5")); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { set_->Remove(Variant::Missing(), Variant(2005), Variant(3), Variant("记")); }),
            err::kInvalidCall);
  EXPECT_FALSE(vinfo_->Called("ExistenceCheck"));  // no number: not looked up
  // With a number the lookup runs and answers 0, so the removal raises.
  EXPECT_EQ(ErrorOf([&] { set_->Remove(Variant::Missing(), Variant(2005), Variant(3), Variant("记"), Variant(99)); }),
            err::kInvalidCall);
  EXPECT_TRUE(vinfo_->Called("ExistenceCheck"));
  // No case creates an update object.
  EXPECT_EQ(vupdate_->creations(), 0);
}

// ---- CreateNew and the server steps ----------------------------------------------

TEST_F(VoucherSetTest, CreateNewSetsTheKeyFieldsGiven) {
  std::shared_ptr<Voucher> bare = set_->CreateNew();
  EXPECT_EQ(bare->get_VoucherID(), 0);
  EXPECT_EQ(bare->get_Properties()->get_Count(), 0);
  // With no arguments the voucher is empty and not marked modified.
  EXPECT_FALSE(bare->get_Modified());

  // Each key field is converted: the text "3" becomes period 3 and the Double 1.0 becomes group 1.
  // Setting them marks the voucher modified, and no server object is created.
  auto v = ObjectAs<Voucher>(Call(Variant(set_), "CreateNew", {Variant(2005), Variant("3"), Variant(1.0), Variant(7)}));
  EXPECT_EQ(v->get_Year(), 2005);
  EXPECT_EQ(v->get_Period(), 3);
  EXPECT_EQ(v->get_GroupID(), 1);
  EXPECT_EQ(v->get_Number(), 7);
  EXPECT_TRUE(v->get_Modified());
  EXPECT_EQ(vinfo_->creations() + vupdate_->creations(), 0);
}

TEST_F(VoucherSetTest, ServerStepsPassTheIdentifierByReference) {
  // Each step passes the identifier second, by reference; Check and Cash add their flag third.
  Variant set(set_);
  Call(set, "Post", {Variant(5)});
  Call(set, "UnPost", {Variant(5)});
  Call(set, "Check", {Variant(5), Variant(false)});
  Call(set, "Cash", {Variant(5), Variant(true)});
  std::vector<RecordedCall> calls = vupdate_->calls();
  ASSERT_EQ(calls.size(), 4u);
  const char* members[] = {"Post", "UnPost", "Check", "Cash"};
  const size_t sizes[] = {2, 2, 3, 3};  // Cash sends no record here
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(calls[i].member, members[i]);
    ASSERT_EQ(calls[i].args.size(), sizes[i]) << members[i];
    EXPECT_EQ(calls[i].args[1].value, Variant(5));
    EXPECT_TRUE(calls[i].args[1].by_ref);
  }
  EXPECT_EQ(calls[2].args[2].value, Variant(false));
  EXPECT_EQ(calls[3].args[2].value, Variant(true));
}

TEST_F(VoucherSetTest, StepsThatAskNothing) {
  // None of these creates a server object: PostAll, UnPostAll, GetLastVchDateThisPeriod (which
  // answers Empty), and Check or Cash of identifier 0.
  Variant set(set_);
  Call(set, "PostAll");
  Call(set, "UnPostAll");
  EXPECT_TRUE(Call(set, "GetLastVchDateThisPeriod").IsEmpty());
  set_->Check(0, true);
  set_->Cash(0, false);
  EXPECT_EQ(vinfo_->creations() + vupdate_->creations(), 0);
}

}  // namespace
}  // namespace qxcgl
