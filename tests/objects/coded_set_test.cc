// The small coded lists of the settlement centre (inner and outer clients,
// purposes, payments, settlement types, notes): their members, the keys
// their Item, ExistenceCheck and Remove take, their write rules and how
// their entities save.
#include <ctime>
#include <functional>

#include "qxcgl/enumerator.h"
#include "qxcgl/inner_client_set.h"
#include "qxcgl/note_set.h"
#include "qxcgl/outer_client_set.h"
#include "qxcgl/pay_set.h"
#include "qxcgl/purpose_set.h"
#include "qxcgl/sett_type_set.h"
#include "settlement_fixture.h"

namespace qxcgl {
namespace {

// Each set's info recorder serves its records by the given identifier field, and its
// ExistenceCheck answers 1 only for the text "A1". The tests below rely on lists reading as "row
// 1", "row 2" and on details named "detail N".
class CodedSetTest : public SettlementTest {
 protected:
  CodedSetTest() {
    ServeRecords(*inner_info_, "FInnerClientID");
    ServeRecords(*outer_info_, "FOuterClientID");
    ServeRecords(*purpose_info_, "FPurposeID");
    ServeRecords(*pay_info_, "FPayID");
    // The settlement type's identifier field is FItemID, and its entity's identifier member is
    // ItemID.
    ServeRecords(*sett_info_, "FItemID");
    ServeRecords(*note_info_, "FNoteID");
    for (const auto& info : {inner_info_, outer_info_, purpose_info_, pay_info_, sett_info_, note_info_}) {
      // A1 (by number or by name) is record 1; nothing else exists.
      info->On("ExistenceCheck", RecordingFake::Answer([](std::span<const Arg> a) {
                 // Text counts only when exactly two arguments arrive and the second is named. A
                 // lookup that sends its key positionally, as by identifier, gets an empty Variant
                 // here and so answers 0.
                 const Variant& text = a.size() == 2 && !a[1].name.empty() ? a[1].get() : Variant();
                 // The comparison is exact, so "a1" or "ZZ" answers 0.
                 return Variant(text.IsString() && text.AsString() == "A1" ? 1 : 0);
               }));
    }
  }

  // One coded set, its components and the points in which it differs.
  struct SetCase {
    const char* name;
    std::function<ObjectPtr()> make;
    std::shared_ptr<RecordingFake> info;
    std::shared_ptr<RecordingFake> update;  // nullptr: read only
    const char* by_text;                    // the reader of a text key
    const char* text_arg;                   // ExistenceCheck's named argument
    // When false, the key goes through IsNumberKey instead and reaches GetDetail as a Long.
    bool long_integer_double_items;         // Item takes those three, unchanged
    bool looks_up_any_key;                  // Remove looks up every non-identifier key
    // The number of arguments Delete receives. It is 0 for InnerClientSet, which has no Remove. It
    // is 4 for SettTypeSet, whose third argument is the machine name.
    size_t delete_args;
  };
  // One case per set, in a fixed order. Only InnerClientSet has no update recorder, so the Remove
  // test skips it. Only NoteSet reads text keys by Name rather than by Number.
  std::vector<SetCase> Sets() const {
    return {
        {"InnerClientSet", [] { return InnerClientSet::New(); }, inner_info_, nullptr, "GetDetailByNumber", "Number",
         true, false, 0},
        {"OuterClientSet", [] { return OuterClientSet::New(); }, outer_info_, outer_update_, "GetDetailByNumber",
         "Number", true, true, 2},
        {"PurposeSet", [] { return PurposeSet::New(); }, purpose_info_, purpose_update_, "GetDetailByNumber", "Number",
         true, true, 2},
        {"Payset", [] { return Payset::New(); }, pay_info_, pay_update_, "GetDetailByNumber", "Number", false, true,
         2},
        {"SettTypeSet", [] { return SettTypeSet::New(); }, sett_info_, sett_update_, "GetDetailByNumber", "Number",
         false, false, 4},
        {"NoteSet", [] { return NoteSet::New(); }, note_info_, note_update_, "GetDetailByName", "Name", false, false,
         2},
    };
  }
};

// Slots keeps only members of the default interface, so the order checked here is the dispatch
// slot order.
TEST_F(CodedSetTest, MembersStandInSlotOrder) {
  const std::vector<std::string> list = {"ListOptions get", "ListOptions let", "Filter get", "Filter let",
                                         "Sort get",        "Sort let",        "Refresh"};
  // Every set starts with the same seven list members, and its own members follow.
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> all = list;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  // The inner set lacks RecordSet set, CreateNew and Remove.
  EXPECT_EQ(Slots(*InnerClientSet::ClassInfo()), with({"RecordSet get", "GetCurrent", "GetNext", "Count get",
                                                       "Item get", "NewEnum", "ExistenceCheck"}));
  const std::vector<std::string> writable = {"RecordSet get", "RecordSet set", "GetCurrent", "GetNext", "Count get",
                                             "Item get", "NewEnum", "ExistenceCheck", "CreateNew", "Remove"};
  EXPECT_EQ(Slots(*OuterClientSet::ClassInfo()), with(writable));
  EXPECT_EQ(Slots(*SettTypeSet::ClassInfo()), with(writable));
  EXPECT_EQ(Slots(*NoteSet::ClassInfo()), with(writable));
  // PurposeSet and Payset differ from the writable list only by an alias placed right after
  // GetCurrent.
  EXPECT_EQ(Slots(*PurposeSet::ClassInfo()),
            with({"RecordSet get", "RecordSet set", "GetCurrent", "GetPurpose", "GetNext", "Count get", "Item get",
                  "NewEnum", "ExistenceCheck", "CreateNew", "Remove"}));
  EXPECT_EQ(Slots(*Payset::ClassInfo()),
            with({"RecordSet get", "RecordSet set", "GetCurrent", "GetPay", "GetNext", "Count get", "Item get",
                  "NewEnum", "ExistenceCheck", "CreateNew", "Remove"}));

  // InnerClient has no SaveChanges, CancelChanges or any let member.
  EXPECT_EQ(Slots(*InnerClient::ClassInfo()),
            (std::vector<std::string>{"Construct", "InnerClientID get", "Properties get", "Refresh", "Number get",
                                      "Name get", "Bank get", "BankAcnt get", "Province get", "City get"}));
  const std::vector<std::string> entity = {"Properties get", "Refresh", "SaveChanges", "CancelChanges"};
  // Construct and the identifier getter come first, then the four shared entity members, then the
  // class's own fields.
  auto entity_with = [&](const char* id, std::vector<std::string> tail) {
    std::vector<std::string> all = {"Construct", std::string(id) + " get"};
    all.insert(all.end(), entity.begin(), entity.end());
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  EXPECT_EQ(Slots(*OuterClient::ClassInfo()),
            entity_with("OuterClientID", {"Number get", "Number let", "Name get", "Name let", "Acnt get", "Acnt let",
                                          "BankName get", "BankNumber get", "BankID get", "BankID let"}));
  EXPECT_EQ(Slots(*Purpose::ClassInfo()), entity_with("PurposeID", {"Number get", "Number let", "Name get", "Name let"}));
  EXPECT_EQ(Slots(*Pay::ClassInfo()),
            entity_with("PayID", {"Number get", "Number let", "Name get", "Name let", "PayDate get", "PayDate let",
                                  "PayAmount get", "PayAmount let", "Serial get", "Serial let"}));
  EXPECT_EQ(Slots(*SettType::ClassInfo()),
            entity_with("ItemID", {"Number get", "Number let", "Name get", "Name let", "Deleted get", "Deleted let",
                                   "BrNo get", "BrNo let", "AccountID get", "AccountID let", "AccountNumber get",
                                   "AccountNumber let"}));
  EXPECT_EQ(Slots(*Note::ClassInfo()),
            entity_with("NoteID", {"Name get", "Name let", "NoteType get", "NoteType let", "CreatorName get",
                                   "CreatorName let", "ModifierName get", "ModifierName let", "CreateDate get",
                                   "CreateDate let", "ModifyDate get", "ModifyDate let", "Data get", "Data let"}));
}

// Which sets have a default member and an enumerator of their own: a
// set's enumerator is reached either way, by name.
TEST_F(CodedSetTest, DefaultMembersAndEnumerators) {
  // PurposeSet's default member takes an identifier: calling it with 4 yields the purpose whose
  // PurposeID is 4.
  EXPECT_EQ(CLng(GetProp(CallDefault(Variant(PurposeSet::New()), {Variant(4)}), "PurposeID")), 4);
  // Purpose's default member reads a record field by its key.
  EXPECT_EQ(CStr(CallDefault(Variant(Over<Purpose>(Record({{"FName", Variant("x")}}))), {"FName"})), "x");
  EXPECT_EQ(CStr(CallDefault(Variant(Over<Note>(Record({{"FName", Variant("支票")}}))))), "支票")
      << "a note's default member is its Name";
  // Among the sets, only PurposeSet has a default member.
  for (const Variant& set : {Variant(InnerClientSet::New()), Variant(OuterClientSet::New()), Variant(Payset::New()),
                             Variant(SettTypeSet::New()), Variant(NoteSet::New())})
    EXPECT_EQ(ErrorOf([&] { CallDefault(set, {Variant(4)}); }), err::kNoSuchMember);
  // These four entities have none either, unlike Purpose and Note.
  for (const Variant& entity : {Variant(Over<Pay>(nullptr)), Variant(Over<SettType>(nullptr)),
                                Variant(Over<OuterClient>(nullptr)), Variant(Over<InnerClient>(nullptr))})
    EXPECT_EQ(ErrorOf([&] { CallDefault(entity, {"FName"}); }), err::kNoSuchMember);

  const struct {
    Variant set;
    const char* id_member;
  } by_name_only[] = {{Variant(InnerClientSet::New()), "InnerClientID"}, {Variant(Payset::New()), "PayID"}};
  for (const auto& c : by_name_only) {
    // Each on the set itself fails for these two, yet NewEnum called by name still enumerates both
    // served rows.
    EXPECT_NE(ErrorOf([&] { Each each(c.set); }), 0) << c.id_member << ": no enumerator of dispatch id -4";
    std::vector<int32_t> ids;
    for (const Variant& e : Each(Call(c.set, "NewEnum"))) ids.push_back(CLng(GetProp(e, c.id_member)));
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2})) << c.id_member;
  }
  std::vector<std::string> names;
  // OuterClientSet enumerates directly, in list order.
  for (const Variant& e : Each(Variant(OuterClientSet::New()))) names.push_back(CStr(GetProp(e, "Name")));
  EXPECT_EQ(names, (std::vector<std::string>{"row 1", "row 2"}));
}

TEST_F(CodedSetTest, ItemReadsAnIdentifierOrATextKeyAndRefusesOthers) {
  // Eight key types, each holding the value 7.
  const Variant keys[] = {Variant(uint8_t{7}), Variant(int16_t{7}), Variant(7), Variant(7.0f), Variant(7.0),
                          Variant(Currency{70000}), Variant(true), Variant(MakeDate(2024, 1, 1))};
  for (const SetCase& c : Sets()) {
    const Variant set(c.make());
    for (const Variant& key : keys) {
      c.info->ClearRecord();
      const VT t = key.type();
      // For example, a Double 7.0 is an identifier for InnerClientSet whatever IsNumberKey says,
      // and a Byte is not.
      const bool identifier = c.long_integer_double_items ? (t == VT::Long || t == VT::Integer || t == VT::Double)
                                                          : IsNumberKey(key);
      const int32_t error = ErrorOf([&] { GetProp(set, "Item", {key}); });
      // A refused key must fail before anything reaches the info recorder.
      if (!identifier) {
        EXPECT_EQ(error, err::kInvalidCall) << c.name << " vt" << static_cast<int>(t);
        EXPECT_TRUE(c.info->calls().empty()) << c.name;
        continue;
      }
      ASSERT_EQ(error, 0) << c.name << " vt" << static_cast<int>(t);
      // The key travels as GetDetail's second argument.
      const Variant sent = OnlyCall(*c.info, "GetDetail").args[1].value;
      // Whatever its type, the key sent must convert to 7.
      EXPECT_EQ(sent.type(), c.long_integer_double_items ? t : VT::Long) << c.name << " vt" << static_cast<int>(t);
      EXPECT_EQ(CLng(sent), 7);
    }
    c.info->ClearRecord();
    // A text key is read through the set's text reader, not by scanning the list.
    Variant record = GetProp(set, "Item", {"a1"});
    // The text is not uppercased on the way, unlike a written Number.
    EXPECT_EQ(CStr(OnlyCall(*c.info, c.by_text).args[1].value), "a1") << c.name << ": the text travels unchanged";
    EXPECT_EQ(CStr(ObjectAs<Entity>(record)->get_Properties()->GetValue("FName")), "detail 9");
    // GetList is never called, so Item does not load the list to find a row.
    EXPECT_FALSE(c.info->Called("GetList")) << c.name;
  }
}

TEST_F(CodedSetTest, ExistenceCheckByIdentifierOrByTheNamedText) {
  for (const SetCase& c : Sets()) {
    const Variant set(c.make());
    // With no arguments, ExistenceCheck answers 0 without consulting the info recorder.
    EXPECT_EQ(CLng(Call(set, "ExistenceCheck")), 0);
    EXPECT_FALSE(c.info->Called("ExistenceCheck")) << c.name;
    // An omitted identifier with a text sends the text under the set's named argument, Number or
    // Name.
    EXPECT_EQ(CLng(Call(set, "ExistenceCheck", {Omitted(), Variant("A1")})), 1) << c.name;
    const RecordedCall by_text = OnlyCall(*c.info, "ExistenceCheck");
    ASSERT_EQ(by_text.args.size(), 2u);
    EXPECT_EQ(by_text.NamedArg(c.text_arg), Variant("A1")) << c.name;
    Call(set, "ExistenceCheck", {Variant(5), Variant("A1")});
    // Index 1, since the text lookup above was the first call.
    const RecordedCall by_id = c.info->CallsTo("ExistenceCheck")[1];
    ASSERT_EQ(by_id.args.size(), 2u);
    EXPECT_EQ(by_id.args[1].value, Variant(5)) << c.name;
    EXPECT_EQ(by_id.args[1].name, "");
  }
}

TEST_F(CodedSetTest, RemoveDeletesWhatTheKeyNamesOnly) {
  for (const SetCase& c : Sets()) {
    if (!c.update) continue;
    const Variant set(c.make());
    // "ZZ" does not exist, true is not an identifier, and 0 is refused although it is a Long.
    for (const Variant& key : {Variant("ZZ"), Variant(true), Variant(0)})
      EXPECT_EQ(ErrorOf([&] { Call(set, "Remove", {key}); }), err::kInvalidCall) << c.name;
    EXPECT_FALSE(c.update->Called("Delete")) << c.name;
    // True is looked up as a text only where every other key is.
    std::vector<Variant> looked_up;
    for (const RecordedCall& call : c.info->CallsTo("ExistenceCheck")) looked_up.push_back(call.NamedArg(c.text_arg));
    EXPECT_EQ(looked_up.size(), c.looks_up_any_key ? 2u : 1u) << c.name;

    // The Double 7.0 deletes id 7 sent as a Long. "A1" resolves through ExistenceCheck to record 1
    // and deletes that.
    Call(set, "Remove", {Variant(7.0)});
    Call(set, "Remove", {Variant("A1")});
    const std::vector<RecordedCall> deletes = c.update->CallsTo("Delete");
    ASSERT_EQ(deletes.size(), 2u) << c.name;
    EXPECT_EQ(deletes[0].args.size(), c.delete_args) << c.name;
    EXPECT_EQ(deletes[0].args[1].value, Variant(7)) << c.name << ": as Long";
    EXPECT_EQ(deletes[1].args[1].value, Variant(1));
    // SettTypeSet's Delete also carries the machine name.
    if (c.delete_args == 4) {
      EXPECT_EQ(CStr(deletes[0].args[2].value), "FAKEHOST");
    }
    // A Remove leaves the loaded list as it was.
    EXPECT_FALSE(c.info->Called("GetList")) << c.name << ": the list is not refreshed";
  }
  // A Byte is an identifier of none of the three that look every key up.
  Payset pays;
  EXPECT_EQ(ErrorOf([&] { pays.Remove(Variant(uint8_t{7})); }), err::kInvalidCall);
  // The Byte went to the text lookup under Number, and the answer 0 made Remove refuse it.
  EXPECT_EQ(pay_info_->CallsTo("ExistenceCheck").back().NamedArg("Number"), Variant(uint8_t{7}));
}

// A written Number is uppercased and checked. Each set accepts its own characters and length. For
// example, Pay accepts "-" and "/", SettType refuses "-" but takes "_" up to 80 characters, and
// Purpose refuses seven characters.
TEST_F(CodedSetTest, NumberRules) {
  const std::string code80(80, 'x');
  const std::string upper80(80, 'X');
  const struct {
    const char* what;
    std::function<Variant()> make;
    Variant written;
    const char* stored;  // nullptr: refused with 380
  } cases[] = {
      {"OuterClient", [] { return Variant(Over<OuterClient>(nullptr)); }, Variant("ab_12"), "AB_12"},
      {"OuterClient", [] { return Variant(Over<OuterClient>(nullptr)); }, Variant("abc_123"), nullptr},
      {"OuterClient", [] { return Variant(Over<OuterClient>(nullptr)); }, Variant(""), ""},
      {"Purpose", [] { return Variant(Over<Purpose>(nullptr)); }, Variant("p01"), "P01"},
      {"Purpose", [] { return Variant(Over<Purpose>(nullptr)); }, Variant("p-1"), nullptr},
      {"Purpose", [] { return Variant(Over<Purpose>(nullptr)); }, Variant("p012345"), nullptr},
      {"Pay", [] { return Variant(Over<Pay>(nullptr)); }, Variant("p-01/a"), "P-01/A"},
      {"SettType", [] { return Variant(Over<SettType>(nullptr)); }, Variant("xj_01"), "XJ_01"},
      {"SettType", [] { return Variant(Over<SettType>(nullptr)); }, Variant("xj-01"), nullptr},
      {"SettType", [] { return Variant(Over<SettType>(nullptr)); }, Variant(code80), upper80.c_str()},
      {"SettType", [] { return Variant(Over<SettType>(nullptr)); }, Variant(code80 + "x"), nullptr},
  };
  for (const auto& c : cases) {
    const Variant entity = c.make();
    // Entities built over a null record start empty.
    const int32_t error = ErrorOf([&] { LetProp(entity, "Number", c.written); });
    if (c.stored) {
      EXPECT_EQ(error, 0) << c.what << " " << CStr(c.written);
      EXPECT_EQ(CStr(GetProp(entity, "Number")), c.stored);
    } else {
      EXPECT_EQ(error, err::kInvalidPropertyValue) << c.what << " " << CStr(c.written);
      // A refused write leaves no FNumber key behind at all.
      EXPECT_FALSE(ObjectAs<Entity>(entity)->get_Properties()->Lookup("FNumber"));
    }
  }
}

// Every writable entity here saves when the dictionary's mark is set, and
// only the settlement type stamps the machine into the record.
TEST_F(CodedSetTest, EntitiesSaveByTheDictionarysMark) {
  const struct {
    const char* what;
    std::function<Variant(DictionaryPtr)> over;
    const char* id_key;
    std::shared_ptr<RecordingFake> info, update;
    bool stamps;
  } kinds[] = {
      {"OuterClient", [](DictionaryPtr d) { return Variant(Over<OuterClient>(d)); }, "FOuterClientID", outer_info_,
       outer_update_, false},
      {"Purpose", [](DictionaryPtr d) { return Variant(Over<Purpose>(d)); }, "FPurposeID", purpose_info_,
       purpose_update_, false},
      {"Pay", [](DictionaryPtr d) { return Variant(Over<Pay>(d)); }, "FPayID", pay_info_, pay_update_, false},
      {"SettType", [](DictionaryPtr d) { return Variant(Over<SettType>(d)); }, "FItemID", sett_info_, sett_update_,
       true},
      {"Note", [](DictionaryPtr d) { return Variant(Over<Note>(d)); }, "FNoteID", note_info_, note_update_, false},
  };
  for (const auto& k : kinds) {
    // A stored record with identifier 4, whose mark is not yet set.
    const Variant stored = k.over(Record({{k.id_key, Variant(4)}, {"FName", Variant("old")}}));
    Call(stored, "SaveChanges");
    // An unchanged entity saves nothing, so no update object is even created.
    EXPECT_EQ(k.update->creations(), 0) << k.what;
    LetProp(stored, "Name", Variant("new"));
    Call(stored, "SaveChanges");
    const RecordedCall update = OnlyCall(*k.update, "Update");
    // Update receives the identifier second and the changed dictionary third.
    ASSERT_EQ(update.args.size(), 3u) << k.what;
    EXPECT_EQ(update.args[1].value, Variant(4));
    DictionaryPtr sent = ObjectAs<Dictionary>(update.args[2].value);
    EXPECT_EQ(CStr(sent->Item("FName")), "new");
    // MachineName and IPAddress are added to the sent dictionary only for SettType.
    EXPECT_EQ(sent->Lookup("MachineName"), k.stamps) << k.what;
    EXPECT_EQ(sent->Lookup("IPAddress"), k.stamps) << k.what;
    // After saving, the entity reloads its detail. Name then reads the served "detail 4" rather
    // than the written "new".
    EXPECT_EQ(CStr(GetProp(stored, "Name")), "detail 4") << k.what << ": read back";
    Call(stored, "SaveChanges");
    EXPECT_EQ(k.update->CallsTo("Update").size(), 2u) << k.what << ": the reload leaves the mark set";

    // Create answers 8, the new record's identifier.
    k.update->On("Create", Variant(8));
    const Variant fresh = k.over(nullptr);
    LetProp(fresh, "Name", Variant("n"));
    Call(fresh, "CancelChanges");
    // CancelChanges empties the unsaved Name.
    EXPECT_EQ(CStr(GetProp(fresh, "Name")), "") << k.what;
    Call(fresh, "SaveChanges");
    ASSERT_EQ(OnlyCall(*k.update, "Create").args.size(), 2u) << k.what << ": CancelChanges leaves the mark set";
    // After Create, the entity reads its detail by the returned identifier.
    EXPECT_EQ(k.info->CallsTo("GetDetail").back().args[1].value, Variant(8));
  }
}

TEST_F(CodedSetTest, InnerClientsAreReadOnly) {
  // Item with identifier 3 builds the client from its detail.
  const Variant client(InnerClientSet::New()->Item(Variant(3)));
  EXPECT_EQ(CLng(GetProp(client, "InnerClientID")), 3);
  for (const char* member : {"SaveChanges", "CancelChanges"})
    EXPECT_EQ(ErrorOf([&] { Call(client, member); }), err::kNoSuchMember);
  EXPECT_EQ(ErrorOf([&] { LetProp(client, "Name", Variant("x")); }), err::kNoSuchMember);
  EXPECT_EQ(ErrorOf([&] { SetProp(Variant(InnerClientSet::New()), "RecordSet", Variant::Nothing()); }),
            err::kNoSuchMember);
  // Refresh reads the detail again, so two GetDetail calls in all, counting Item's.
  Call(client, "Refresh");
  EXPECT_EQ(inner_info_->CallsTo("GetDetail").size(), 2u);
  EXPECT_TRUE(ObjectAs<InnerClient>(client)->get_Properties()->get_Modified()) << "a reload sets the mark";
}

TEST_F(CodedSetTest, TextFieldsKeepWhatIsWritten) {
  // CreateNew takes a number and a name. The number passes through the same rule as a Number let.
  auto outer = OuterClientSet::New()->CreateNew(Variant("c1"), Variant("Lumen Ltd"));
  EXPECT_EQ(outer->get_Number(), "C1");
  // Acnt keeps case and punctuation as written.
  outer->put_Acnt("6222-abc/01");
  EXPECT_EQ(outer->get_Acnt(), "6222-abc/01");
  EXPECT_EQ(ErrorOf([&] { OuterClientSet::New()->CreateNew(Variant("c-1")); }), err::kInvalidPropertyValue);

  auto pay = Payset::New()->CreateNew(Variant("p-01/a"));
  // PayAmount and PayDate are stored and read back as text, unparsed.
  pay->put_PayAmount("1,234.50");
  pay->put_PayDate("2024年3月1日");
  EXPECT_EQ(pay->get_PayAmount(), "1,234.50");
  EXPECT_EQ(pay->get_PayDate(), "2024年3月1日");
  EXPECT_EQ(pay->get_Number(), "P-01/A");
}

TEST_F(CodedSetTest, GetPurposeAndGetPayDoWhatGetCurrentDoes) {
  for (const Variant& set : {Variant(PurposeSet::New()), Variant(Payset::New())}) {
    // ObjectAs<PurposeSet> is null for a Payset, so the Payset gets GetPay.
    const char* alias = ObjectAs<PurposeSet>(set) ? "GetPurpose" : "GetPay";
    const Variant current = Call(set, "GetCurrent");
    const Variant again = Call(set, alias);
    // The alias builds a new object each call and does not advance the set.
    EXPECT_NE(current.AsObject(), again.AsObject()) << alias;
    EXPECT_EQ(CStr(GetProp(again, "Name")), "row 1") << alias << ": the row stays current";
    Call(set, "GetNext");
    Call(set, "GetNext");
    // Two GetNext calls move past the two served rows, after which no row is current and the alias
    // is refused.
    EXPECT_EQ(ErrorOf([&] { Call(set, alias); }), err::kInvalidCall) << alias;
  }
}

TEST_F(CodedSetTest, SettTypeLinksItsLedgerAccountByNumber) {
  // The chart of accounts knows only "1002", as account 2.
  chart_->On("ExistenceCheck", RecordingFake::Answer([](std::span<const Arg> a) {
               return Variant(CStr(a[0].get()) == "1002" ? 2 : 0);
             }));
  auto type = Over<SettType>(Record({{"FItemID", Variant(4)}, {"FAcctID", Variant(1)}, {"AcctNumber", Variant("1001")}}));
  // BrNo reads "0" when the record holds none.
  EXPECT_EQ(type->get_BrNo(), "0");
  type->put_AccountNumber("1002");
  // Writing AccountNumber looks the account up by a single argument named Number.
  const RecordedCall lookup = OnlyCall(*chart_, "ExistenceCheck");
  ASSERT_EQ(lookup.args.size(), 1u);
  EXPECT_EQ(lookup.args[0].name, "Number");
  EXPECT_EQ(type->get_AccountID(), 2);
  // AccountNumber still reads the record's AcctNumber, while AccountID already changed.
  EXPECT_EQ(type->get_AccountNumber(), "1001") << "until the record is read again";

  type->put_AccountNumber("9999");
  EXPECT_EQ(type->get_AccountID(), 0) << "no such account: no error, no link";
  // Each AccountNumber write creates its own chart object, so two writes make two.
  EXPECT_EQ(chart_->creations(), 2);

  auto fresh = Over<SettType>(nullptr);
  EXPECT_EQ(fresh->get_Deleted(), 0);
  EXPECT_EQ(fresh->get_AccountNumber(), "");
}

TEST_F(CodedSetTest, NotesCarryTheirLayoutByteForByte) {
  auto note = NoteSet::New()->CreateNew();
  // A new note has identifier 0 and no FName key until one is written.
  EXPECT_EQ(note->get_NoteID(), 0);
  EXPECT_FALSE(note->get_Properties()->Lookup("FName"));
  EXPECT_EQ(CStr(note->get_Data()), "");
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const Date moment = MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                               local.tm_sec);
  for (const Date read : {note->get_CreateDate(), note->get_ModifyDate()})
    EXPECT_NEAR(read.days, moment.days, 5.0 / 86400) << "absent dates read as the moment of the read";

  // The layout must reach Create and come back as the same byte array, unchanged.
  const std::vector<uint8_t> layout = {0x00, 0xFF, 0x0D, 0x0A, 0x00, 0x80, 0x27, 0x25};
  note_update_->On("Create", Variant(6));
  note->put_Name("支票");
  note->put_Data(Variant(layout));
  EXPECT_EQ(note->get_Data(), Variant(layout));
  note->SaveChanges();
  // Create's second argument is the dictionary saved for the new note.
  DictionaryPtr sent = ObjectAs<Dictionary>(OnlyCall(*note_update_, "Create").args[1].value);
  EXPECT_EQ(sent->Item("FData"), Variant(layout));

  auto empty_layout = Over<Note>(Record({{"FData", Variant(std::vector<uint8_t>{})}}));
  // An empty byte array does not turn into empty text.
  EXPECT_EQ(empty_layout->get_Data(), Variant(std::vector<uint8_t>{})) << "an empty layout stays bytes";
}

TEST_F(CodedSetTest, NoteSetRecordSetReadRunsTheFirstListQuery) {
  auto notes = NoteSet::New();
  // Reading RecordSet by dispatch runs the list query.
  RecordsetPtr rows = ObjectAs<Recordset>(GetProp(Variant(notes), "RecordSet"));
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->RecordCount(), 2);
  // A second read returns the same recordset without another query.
  EXPECT_EQ(notes->get_RecordSet(), rows);
  EXPECT_EQ(note_info_->CallsTo("GetList").size(), 1u);
  // SettTypeSet's RecordSet reads Nothing, and no list query runs.
  EXPECT_TRUE(GetProp(Variant(SettTypeSet::New()), "RecordSet").IsNothing()) << "the other sets read no list";
}

}  // namespace
}  // namespace qxcgl
