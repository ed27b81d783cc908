#include "qxcgl/voucher.h"

#include "core/change_flag.h"
#include "core/entity_members.h"
#include "core/field.h"
#include "core/record_helpers.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/properties.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

// FetchRecord creates this component directly, and ClassKind names it too.
constexpr const char* kInfoProgId = "QXSGLVoucher.VoucherInfo";
// The same component as kInfoProgId; the save names it so.
constexpr const char* kSaveInfoProgId = "QXSGLVoucher.Voucherinfo";
// Save and RunStep create this component, and ClassKind names it too.
constexpr const char* kUpdateProgId = "QXSGLVoucher.VoucherUpdate";
// BillInfo is kept in the bag under this key, not as a declared field.
constexpr const char* kBillInfoKey = "BillInfo";
// CheckExistCashProfit's answer that asks for the cash-flow data to be
// cleared before an update.
constexpr int32_t kClearCashFlow = 3;

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  // The id lives under FVoucherID, and the prog ids are the same ones this file creates directly.
  static const EntityKind kind{.id_key = "FVoucherID",
                               .info_prog_id = kInfoProgId,
                               .update_prog_id = kUpdateProgId,
                               .id_needs_key = false,
                               .reloaded_mark = true,
                               .refresh_constructs = true};
  return kind;
}

// Expands only the field entries of the member list here; the protocol and own-member entries are
// ignored.
QXCGL_VOUCHER_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

Voucher& Self(Object& o) { return static_cast<Voucher&>(o); }
Variant None() { return Variant(); }

// Missing, Empty and Nothing all give a null record; any other value that is not a dictionary
// raises a type mismatch.
DictionaryPtr RecordArg(const Variant& v) {
  if (v.IsMissing() || v.IsEmpty() || v.IsNothing()) return nullptr;
  DictionaryPtr d = ObjectAs<Dictionary>(v);
  if (!d) Raise(err::kTypeMismatch);
  return d;
}

// A missing second argument, or one that is not an object, gives a null context.
ObjectPtr ContextArg(const Params& p, size_t i) { return p.missing(i) || !p[i].IsObject() ? nullptr : p[i].AsObject(); }

// Wraps a member function that takes no arguments as a handler that ignores its parameters and
// returns Empty.
MemberHandler Step(void (Voucher::*step)()) {
  return [step](Object& o, Params&) {
    (Self(o).*step)();
    return None();
  };
}

// Called once for each own name in the member list; a name with no branch here adds no member.
void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "DictOrig") {
    b.Get("DictOrig", VT::Object, [](Object& o, Params&) {
      // A voucher with no original dictionary returns Nothing, not an empty object.
      DictionaryPtr d = Self(o).get_DictOrig();
      return d ? Variant(d) : Variant::Nothing();
    });
  } else if (name == "VoucherID") {
    b.Get("VoucherID", VT::Long, [](Object& o, Params&) { return Variant(Self(o).get_VoucherID()); });
    b.Let("VoucherID", VT::Long, [](Object& o, Params& p) { Self(o).put_VoucherID(CLng(p.value())); return None(); });
  } else if (name == "Refresh1") {
    b.Method("Refresh1", VT::Empty, Step(&Voucher::Refresh1));
  } else if (name == "SaveChanges1") {
    b.Method("SaveChanges1", VT::Empty, Step(&Voucher::SaveChanges1));
  } else if (name == "Check") {
    b.Method("Check", VT::Empty, Step(&Voucher::Check));
  } else if (name == "UnCheck") {
    b.Method("UnCheck", VT::Empty, Step(&Voucher::UnCheck));
  } else if (name == "Approve") {
    b.Method("Approve", VT::Empty, Step(&Voucher::Approve));
  } else if (name == "UnApprove") {
    b.Method("UnApprove", VT::Empty, Step(&Voucher::UnApprove));
  } else if (name == "Cash") {
    b.Method("Cash", VT::Empty, Step(&Voucher::Cash));
  } else if (name == "UnCash") {
    b.Method("UnCash", VT::Empty, Step(&Voucher::UnCash));
  } else if (name == "DebitTotal") {
    b.Get("DebitTotal", VT::Currency, [](Object& o, Params&) { return Variant(Self(o).get_DebitTotal()); });
  } else if (name == "CreditTotal") {
    b.Get("CreditTotal", VT::Currency, [](Object& o, Params&) { return Variant(Self(o).get_CreditTotal()); });
  } else if (name == "Entries") {
    b.Get("Entries", VT::Object, [](Object& o, Params&) { return Variant(Self(o).get_Entries()); });
  } else if (name == "ResetModified") {
    b.Method("ResetModified", VT::Empty, Step(&Voucher::ResetModified));
  } else if (name == "HasForCyOrUnit") {
    b.Get("HasForCyOrUnit", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).get_HasForCyOrUnit()); });
  } else if (name == "ValueChanged") {
    b.Method("ValueChanged", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).ValueChanged()); });
  } else if (name == "ValueDifferent") {
    b.Method("ValueDifferent", VT::Boolean,
             [](Object& o, Params& p) {
               // Nothing goes through as a null voucher; any other value that is not a Voucher
               // raises a type mismatch.
               auto other = ObjectAs<Voucher>(p[0]);
               if (!other && !p[0].IsNothing()) Raise(err::kTypeMismatch);
               return Variant(Self(o).ValueDifferent(other));
             },
             {Ref("vch", VT::Object)});
  } else if (name == "BillInfo") {
    b.Get("BillInfo", VT::Object, [](Object& o, Params&) {
      DictionaryPtr bill = Self(o).get_BillInfo();
      return bill ? Variant(bill) : Variant::Nothing();
    });
    // Accepts Nothing and stores it as a null bill; any other value that is not a dictionary
    // raises.
    b.Let("BillInfo", VT::Object, [](Object& o, Params& p) {
      const Variant& v = p.value();
      DictionaryPtr bill = ObjectAs<Dictionary>(v);
      if (!bill && !v.IsNothing()) Raise(err::kTypeMismatch);
      Self(o).put_BillInfo(bill);
      return None();
    });
  } else if (name == "ShowDeleted") {
    // Write-only; FetchRecord passes this value by reference to GetDetail.
    b.Let("ShowDeleted", VT::Long,
          [](Object& o, Params& p) { Self(o).put_ShowDeleted(CLng(p.value())); return None(); });
  } else if (name == "ConstructEx") {
    b.Method("ConstructEx", VT::Empty,
             [](Object& o, Params& p) {
               Self(o).ConstructEx(RecordArg(p[0]), ContextArg(p, 1));
               return None();
             },
             {In("dict", VT::Object), OptRef("xa", VT::Object)});
  } else if (name == "IsCheckAccountItem") {
    b.Get("IsCheckAccountItem", VT::Boolean,
          [](Object& o, Params&) { return Variant(Self(o).get_IsCheckAccountItem()); });
    b.Let("IsCheckAccountItem", VT::Boolean,
          [](Object& o, Params& p) { Self(o).put_IsCheckAccountItem(CBool(p.value())); return None(); });
  }
}

}  // namespace

// Defines the field accessors, with QXCGL_CLASS naming the owner.
#define QXCGL_CLASS Voucher
QXCGL_VOUCHER_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

Voucher::Voucher() : Entity(ClassKind()) {}

// Built on first use, then shared. AddTransactionContext runs after all members from the list.
const TypeInfo* Voucher::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("Voucher", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_VOUCHER_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

// ---- Field readers -----------------------------------------------------------

Variant Voucher::ReadTransDate(const BagObject& self, const FieldDesc& field) {
  // A stored transaction date wins; otherwise the voucher date is used.
  return ValueOrDefault(field.Stored(self), Variant(static_cast<const Voucher&>(self).get_VoucherDate()));
}

// Returns the first non-empty line explanation in line order. For example, lines "", "Rent", "Fee"
// give "Rent". With no lines, or only empty explanations, it returns "".
Variant Voucher::ReadExplanation(const BagObject& self, const FieldDesc&) {
  std::shared_ptr<VoucherEntrySet> lines = static_cast<const Voucher&>(self).get_Entries();
  for (int32_t i = 1; i <= lines->get_Count(); ++i) {
    std::string explanation = lines->get_Item(i)->get_Explanation();
    if (!explanation.empty()) return Variant(std::move(explanation));
  }
  return Variant("");
}

Variant Voucher::ReadIsAmortize(const BagObject& self, const FieldDesc& field) {
  // Read straight from the bag's FIsAmortize key; field.absent is returned when the key is
  // missing.
  return self.get_Properties()->GetValue("FIsAmortize", field.absent);
}

// ---- Record tree -------------------------------------------------------------

std::shared_ptr<VoucherEntrySet> Voucher::get_Entries() const { return VoucherEntrySet::Of(bag()); }

// The sum of one side over the lines 1..Count; 6 when it leaves the
// Currency range.
static Currency SumOfLines(VoucherEntrySet& lines, Currency (VoucherEntry::*side)() const) {
  // Adds the scaled integer amounts. For example, 100.00 and 50.50 give 150.50.
  Currency total{};
  for (int32_t i = 1; i <= lines.get_Count(); ++i) {
    const Currency amount = ((*lines.get_Item(i)).*side)();
    if (__builtin_add_overflow(total.scaled, amount.scaled, &total.scaled)) Raise(err::kOverflow);
  }
  return total;
}

// Only lines with DC 1 add to this total, because get_Debit is zero on every other line.
Currency Voucher::get_DebitTotal() const { return SumOfLines(*get_Entries(), &VoucherEntry::get_Debit); }

Currency Voucher::get_CreditTotal() const { return SumOfLines(*get_Entries(), &VoucherEntry::get_Credit); }

// True as soon as one line has a currency id other than 1 or a unit id other than 0; a voucher
// with no lines gives false.
bool Voucher::get_HasForCyOrUnit() const {
  std::shared_ptr<VoucherEntrySet> lines = get_Entries();
  for (int32_t i = 1; i <= lines->get_Count(); ++i) {
    std::shared_ptr<VoucherEntry> line = lines->get_Item(i);
    if (line->get_CurrencyID() != 1 || line->get_MeasureUnitID() != 0) return true;
  }
  return false;
}

DictionaryPtr Voucher::get_BillInfo() const {
  Properties& props = bag();
  // A missing key gives null. A key that is present but holds something other than a dictionary
  // raises.
  if (!props.Lookup(kBillInfoKey)) return nullptr;
  DictionaryPtr bill = ObjectAs<Dictionary>(props.GetValue(kBillInfoKey));
  if (!bill) Raise(err::kTypeMismatch);
  return bill;
}

// A null bill is stored as it is, without removing the key.
void Voucher::put_BillInfo(const DictionaryPtr& bill) { bag().SetObject(kBillInfoKey, bill); }

void Voucher::ResetModified() { bag().get_ChangeFlag()->Reset(); }

// ---- Reading and saving ------------------------------------------------------

DictionaryPtr Voucher::FetchRecord() {
  // The id and the show-deleted value go by reference, inside the voucher's transaction context; a
  // result that is not a dictionary comes back as null.
  ObjectPtr info = session::CreateComponent(Variant(transaction_context()), kInfoProgId);
  Variant id(get_VoucherID());
  Variant show_deleted(show_deleted_);
  return ObjectAs<Dictionary>(Call(info, "GetDetail", {session::GetPropsString(), ByRef(id), ByRef(show_deleted)}));
}

// Rebuilds the entity over its own current record dictionary, in the same context; FetchRecord is
// not called here.
void Voucher::Refresh1() {
  DictionaryPtr current = bag().get_Dictionary();
  ObjectPtr xa = transaction_context();
  Construct(current, xa);
}

void Voucher::SaveChanges() { Save(false); }

void Voucher::SaveChanges1() { Save(true); }

// Both SaveChanges and SaveChanges1 come here; lean skips the IsCheckAccountItem stamp and the
// refresh after saving.
void Voucher::Save(bool lean) {
  // The stamps go in first and stay, whatever happens after.
  DictionaryPtr record = bag().get_Dictionary();
  record->SetItem("MachineName", Variant(session::GetMachineName()));
  record->SetItem("IPAddress", Variant(session::GetIPAddress()));
  if (!lean) record->SetItem("IsCheckAccountItem", Variant(is_check_account_item_));
  // An unmodified voucher still keeps the stamps already written, but nothing is sent.
  if (!get_Modified()) return;

  const Variant xa(transaction_context());
  ObjectPtr update = session::CreateComponent(xa, kUpdateProgId);
  // A nonzero id means an existing voucher. If CheckExistCashProfit answers 3, ClearCashFlow runs
  // before Update.
  if (get_VoucherID() != 0) {
    ObjectPtr info = session::CreateComponent(xa, kSaveInfoProgId);
    Variant id(get_VoucherID());
    if (CLng(Call(info, "CheckExistCashProfit", {session::GetPropsString(), ByRef(id)})) == kClearCashFlow)
      Call(update, "ClearCashFlow", {session::GetPropsString(), ByRef(id)});
    Call(update, "Update", {session::GetPropsString(), ByRef(id), Variant(record)});
    // After an update the record is rebuilt with Refresh1; after a create, Refresh is used.
    if (!lean) Refresh1();
  } else {
    // Create returns the new id, which becomes this voucher's id.
    put_VoucherID(CLng(Call(update, "Create", {session::GetPropsString(), Variant(record)})));
    if (!lean) Refresh();
  }
}

// Both the record and the baseline are deep copies, so edits to the clone do not reach this
// voucher's dictionaries; the clone has no transaction context.
std::shared_ptr<Entity> Voucher::CloneEntity() const {
  std::shared_ptr<Voucher> clone = New();
  clone->Construct(DeepCopyDictionary(bag().get_Dictionary()), nullptr);
  clone->set_baseline(DeepCopyDictionary(baseline()));
  return clone;
}

// ---- Workflow ----------------------------------------------------------------

void Voucher::RunStep(const char* method, bool flag, bool with_record) {
  // flag true performs the step and false undoes it. with_record also sends the record dictionary,
  // which only Cash and UnCash do. Refresh rereads the state afterwards.
  ObjectPtr update = session::CreateComponent(Variant(transaction_context()), kUpdateProgId);
  Variant id(get_VoucherID());
  if (with_record)
    Call(update, method, {session::GetPropsString(), ByRef(id), Variant(flag), Variant(bag().get_Dictionary())});
  else
    Call(update, method, {session::GetPropsString(), ByRef(id), Variant(flag)});
  Refresh();
}

void Voucher::Check() {
  // Runs only for a saved voucher that is neither posted nor checked yet; in any other case it
  // does nothing.
  if (get_VoucherID() != 0 && !get_Posted() && !get_Checked()) RunStep("Check", true, false);
}

void Voucher::UnCheck() {
  // Undoes the check only on a saved, unposted voucher that is checked.
  if (get_VoucherID() != 0 && !get_Posted() && get_Checked()) RunStep("Check", false, false);
}

void Voucher::Approve() {
  // Approval needs a saved, unposted voucher that is checked.
  if (get_VoucherID() != 0 && !get_Posted() && get_Checked()) RunStep("Approve", true, false);
}

void Voucher::UnApprove() {
  // Also needs ApproveID above 0, so a voucher that was never approved is left alone.
  if (get_VoucherID() != 0 && !get_Posted() && get_Checked() && get_ApproveID() > 0) RunStep("Approve", false, false);
}

void Voucher::Cash() {
  // Cash and UnCash need only a saved id, with no posted or checked test.
  if (get_VoucherID() != 0) RunStep("Cash", true, true);
}

void Voucher::UnCash() {
  if (get_VoucherID() != 0) RunStep("Cash", false, true);
}

}  // namespace qxcgl
