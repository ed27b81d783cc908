// The settlement-centre classes over a real ledger: they reach the
// components by ProgID, exactly as in a host process.
#include "qxcgl/enumerator.h"
#include "qxcgl/qxcgl.h"
#include "session/testing.h"
#include "store/errors.h"
#include "suite/refdata/register_refdata.h"
#include "suite/settlement/register_settlement.h"
#include "voucher_fixture.h"

namespace qxcgl::data {
namespace {

// Drives the settlement classes late-bound, as a host process would. Set creates collection
// objects by ProgID, and Call, GetProp and LetProp reach their members by name. The constructor
// resets process state, initializes, logs alice into the test ledger and creates inner client 01
// through the component directly. The destructor resets again, so no session carries over into the
// next test. New objects are filled with LetProp and written only at SaveChanges, after which
// generated values such as AcntID can be read.
class SettlementLibraryTest : public VoucherLedgerTest {
 protected:
  SettlementLibraryTest() {
    session::ResetProcessStateForTesting();
    Initialize();
    LoginToLedger(ledger_path_, "alice");
    Variant north(Record({{"FNumber", Variant("01")}, {"FName", Variant("一分公司")}}));
    // props_ goes first, as the component's Create expects.
    Call(Variant(CreateObject("QXSCSOuterClient.InnerClientUpdate")), "Create", {props_, north});
  }
  ~SettlementLibraryTest() override { session::ResetProcessStateForTesting(); }

  static Variant Set(const char* prog_id) { return Variant(CreateObject(prog_id)); }
};

TEST_F(SettlementLibraryTest, InternalAccountsAreOpenedClosedAndReopened) {
  const Variant clients = Set("QXCGL.InnerClientSet");
  const Variant north = Call(clients, "Item", {Variant("01")});
  EXPECT_EQ(GetProp(north, "Name"), Variant("一分公司"));

  const Variant acnts = Set("QXCGL.AcntSet");
  const Variant acnt = Call(acnts, "CreateNew", {Variant("a_1"), Variant("甲存款")});
  LetProp(acnt, "Number", Variant("220201"));
  // ClientID is copied from the client object rather than hard-coded.
  LetProp(acnt, "ClientID", GetProp(north, "InnerClientID"));
  LetProp(acnt, "Rate", Variant(1.5));
  Call(acnt, "SaveChanges");
  const Variant id = GetProp(acnt, "AcntID");
  EXPECT_GT(CLng(id), 0);
  EXPECT_EQ(GetProp(acnt, "AcntName"), Variant("甲存款"));
  EXPECT_EQ(GetProp(acnt, "ClientNo"), Variant("01"));
  EXPECT_EQ(GetProp(acnt, "Detail"), Variant(true));
  // Item and ExistenceCheck both find the stored "a_1" when given "A_1".
  EXPECT_EQ(GetProp(Call(acnts, "Item", {Variant("A_1")}), "AcntID"), id);
  EXPECT_EQ(Call(acnts, "ExistenceCheck", {Omitted(), Variant("A_1")}), id);
  EXPECT_EQ(GetProp(acnts, "Count"), Variant(1));

  // A balance keeps it open; once it is zero it closes and reopens.
  Post(Create(Voucher("2026-01-10", {{"1002", 'D', 80}, {"220201", 'C', 80}})));
  // Destroy by code is refused while the posted 80 remains on 220201.
  EXPECT_EQ(ErrorOf([&] { Call(acnts, "Destroy", {Variant("A_1")}); }), store::kRuleBroken);
  Post(Create(Voucher("2026-01-11", {{"220201", 'D', 80}, {"1002", 'C', 80}})));
  Call(acnts, "Destroy", {Variant("A_1")});
  // Destroy and CancelDestroy act through the collection, so acnt is refreshed before Deleted is
  // read.
  Call(acnt, "Refresh");
  EXPECT_EQ(GetProp(acnt, "Deleted"), Variant(true));
  // CancelDestroy takes the id, whereas Destroy took the code.
  Call(acnts, "CancelDestroy", {id});
  Call(acnt, "Refresh");
  EXPECT_EQ(GetProp(acnt, "Deleted"), Variant(false));
}

TEST_F(SettlementLibraryTest, CodedListsNotesAndSubMessagesRoundTrip) {
  const Variant types = Set("QXCGL.SettTypeSet");
  // Created as "zp", it is later found as "ZP". Its ledger account is set by number, not id.
  const Variant cheque = Call(types, "CreateNew", {Variant("zp"), Variant("支票")});
  LetProp(cheque, "AccountNumber", Variant("1002"));
  Call(cheque, "SaveChanges");
  EXPECT_EQ(GetProp(cheque, "AccountNumber"), Variant("1002"));
  EXPECT_EQ(GetProp(Call(types, "Item", {Variant("ZP")}), "Name"), Variant("支票"));

  const Variant notes = Set("QXCGL.NoteSet");
  const Variant note = Call(notes, "CreateNew", {Variant("进账单")});
  const std::vector<uint8_t> layout = {0, 255, 1, 0};
  LetProp(note, "Data", Variant(layout));
  Call(note, "SaveChanges");
  EXPECT_EQ(GetProp(Call(notes, "Item", {Variant("进账单")}), "Data"), Variant(layout));
  EXPECT_EQ(GetProp(note, "CreatorName"), Variant("alice"));

  const Variant mes_types = Set("QXCGL.SubMesTypeSet");
  // CreateNew takes no arguments here, so the name is set as a property before saving.
  const Variant terms = Call(mes_types, "CreateNew");
  LetProp(terms, "Name", Variant("账期"));
  Call(terms, "SaveChanges");
  const Variant type_id = GetProp(terms, "TypeID");
  EXPECT_EQ(Call(mes_types, "ExistenceCheck", {Omitted(), Variant("账期")}), type_id);

  const Variant messages = Set("QXCGL.SubMesSet");
  // The set gets its TypeID before CreateNew, which also receives type_id.
  LetProp(messages, "TypeID", type_id);
  const Variant net30 = Call(messages, "CreateNew", {type_id, Variant("N30"), Variant("30天")});
  LetProp(net30, "sDay", Variant(30));
  Call(net30, "SaveChanges");
  EXPECT_GT(CLng(GetProp(net30, "ItemID")), 0);
  EXPECT_EQ(GetProp(messages, "Count"), Variant(1));
  // Item is given two zeros and then the number, and it finds the message by N30.
  EXPECT_EQ(GetProp(Call(messages, "Item", {Variant(0), Variant(0), Variant("N30")}), "sDay"), Variant(30));
  EXPECT_EQ(Call(messages, "ExistenceCheck", {type_id, Variant("N30")}), GetProp(net30, "ItemID"));
}

}  // namespace
}  // namespace qxcgl::data
