/*
 * VoucherEntry is a view over one line dictionary and its change flag. Besides the declared
 * fields, Debit and Credit are derived from DC and Amount. The nested details vector is kept under
 * _Details. A cash-flow object and an MG bill dictionary are kept in the bag. Clone gives a
 * detached deep copy, and IsEmpty tests the identifying fields and the details.
 */
#include "qxcgl/voucher_entry.h"

#include "core/change_flag.h"
#include "core/field.h"
#include "core/record_helpers.h"
#include "vouchers/record_list.h"

namespace qxcgl {
namespace {

// The details vector is stored in the line dictionary under this key.
constexpr const char* kDetailsKey = "_Details";
constexpr const char* kCashFlowKey = "CashFlow";
constexpr const char* kMGBillKey = "FMgBill";

QXCGL_VOUCHER_ENTRY_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

VoucherEntry& Self(Object& o) { return static_cast<VoucherEntry&>(o); }
Variant None() { return Variant(); }
Variant ObjectOrNothing(ObjectPtr o) { return o ? Variant(std::move(o)) : Variant::Nothing(); }

// Only the names below add members; AmountLet adds a writer named Amount that goes through
// put_Amount.
void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "Modified") {
    record_list::AddViewModified(b);
  } else if (name == "Properties") {
    record_list::AddViewProperties(b);
  } else if (name == "AmountLet") {
    b.Let("Amount", VT::Currency, [](Object& o, Params& p) { Self(o).put_Amount(CCur(p.value())); return None(); });
  } else if (name == "Debit") {
    b.Get("Debit", VT::Currency, [](Object& o, Params&) { return Variant(Self(o).get_Debit()); });
    b.Let("Debit", VT::Currency, [](Object& o, Params& p) { Self(o).put_Debit(CCur(p.value())); return None(); });
  } else if (name == "Credit") {
    b.Get("Credit", VT::Currency, [](Object& o, Params&) { return Variant(Self(o).get_Credit()); });
    b.Let("Credit", VT::Currency, [](Object& o, Params& p) { Self(o).put_Credit(CCur(p.value())); return None(); });
  } else if (name == "Details") {
    b.Get("Details", VT::Object, [](Object& o, Params&) { return Variant(Self(o).get_Details()); });
  } else if (name == "CashFlow") {
    b.Get("CashFlow", VT::Object, [](Object& o, Params&) { return ObjectOrNothing(Self(o).get_CashFlow()); });
    b.Let("CashFlow", VT::Variant, [](Object& o, Params& p) { Self(o).put_CashFlow(p.value()); return None(); });
  } else if (name == "MGBill") {
    b.Get("MGBill", VT::Object, [](Object& o, Params&) { return ObjectOrNothing(Self(o).get_MGBill()); });
    // Accepts Nothing and stores it as a null bill; any other value that is not a dictionary
    // raises.
    b.Set("MGBill", [](Object& o, Params& p) {
      const Variant& v = p.value();
      DictionaryPtr bill = ObjectAs<Dictionary>(v);
      if (!bill && !v.IsNothing()) Raise(err::kTypeMismatch);
      Self(o).putref_MGBill(bill);
      return None();
    });
  } else if (name == "Clone") {
    b.Method("Clone", VT::Object, [](Object& o, Params&) { return Variant(Self(o).Clone()); });
  } else if (name == "IsEmpty") {
    b.Method("IsEmpty", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).IsEmpty()); });
  }
}

}  // namespace

#define QXCGL_CLASS VoucherEntry
QXCGL_VOUCHER_ENTRY_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

VoucherEntry::VoucherEntry(const DictionaryPtr& line, ChangeFlagPtr flag) {
  NewBag(line, true, std::move(flag), false);
}

bool VoucherEntry::get_Modified() const { return bag().get_ChangeFlag()->get_Modified(); }

// Stores the amount, then writes DC back with its own current value, so every amount change also
// goes through the DC setter.
void VoucherEntry::put_Amount(const Currency& value) {
  bag().SetValue(QXCGL_FIELD_DESC(Amount).key, Variant(value));
  put_DC(get_DC());
}

// DC 1 is a debit and DC 0 a credit; any other DC gives zero on both sides. For example, DC 1 with
// Amount 20 gives Debit 20 and Credit 0.
Currency VoucherEntry::get_Debit() const { return get_DC() == 1 ? get_Amount() : Currency{}; }

Currency VoucherEntry::get_Credit() const { return get_DC() == 0 ? get_Amount() : Currency{}; }

// A zero debit on a line that holds a credit is ignored, so the line is not flipped. For example,
// a line with credit 30 and put_Debit(0) is unchanged; put_Debit(10) makes DC 1 and Amount 10, so
// its credit reads 0.
void VoucherEntry::put_Debit(const Currency& value) {
  if (get_Credit() != Currency{} && value == Currency{}) return;
  put_DC(1);
  put_Amount(value);
}

// The mirror of put_Debit: a zero credit on a debit line is ignored; otherwise DC becomes 0 and
// the amount is written.
void VoucherEntry::put_Credit(const Currency& value) {
  if (get_Debit() != Currency{} && value == Currency{}) return;
  put_DC(0);
  put_Amount(value);
}

// The first read stores a new vector under _Details when the key is absent or Nothing. A value
// there that is not a vector raises. The set gets the line flag's child for _Details.
std::shared_ptr<VoucherDetailSet> VoucherEntry::get_Details() const {
  Properties& props = bag();
  if (props.GetValue(kDetailsKey, Variant::Nothing()).IsNothing()) props.SetObject(kDetailsKey, Vector::New(1));
  VectorPtr details = ObjectAs<Vector>(props.GetValue(kDetailsKey, Variant::Nothing()));
  if (!details) Raise(err::kTypeMismatch);
  return std::make_shared<VoucherDetailSet>(details, props.get_ChangeFlag()->get_Item(Variant(kDetailsKey)));
}

// Any stored value that is not an object raises a type mismatch.
ObjectPtr VoucherEntry::get_CashFlow() const {
  Variant v = bag().GetValue(kCashFlowKey, Variant::Nothing());
  if (!v.IsObject()) Raise(err::kTypeMismatch);
  return v.AsObject();
}

void VoucherEntry::put_CashFlow(const Variant& value) {
  if (!value.IsObject()) Raise(err::kTypeMismatch);
  bag().SetObject(kCashFlowKey, value.AsObject());
}

// A value that is not a dictionary raises.
DictionaryPtr VoucherEntry::get_MGBill() const {
  Variant v = bag().GetValue(kMGBillKey);
  DictionaryPtr bill = ObjectAs<Dictionary>(v);
  if (!bill) Raise(err::kTypeMismatch);
  return bill;
}

void VoucherEntry::putref_MGBill(const DictionaryPtr& bill) { bag().SetObject(kMGBillKey, bill); }

// Deep-copies the line and its nested data with no change flag, so the copy is detached from this
// line and its set.
std::shared_ptr<VoucherEntry> VoucherEntry::Clone() const {
  return std::make_shared<VoucherEntry>(DeepCopyDictionary(bag().get_Dictionary()), nullptr);
}

// Empty only when every test holds. get_Details creates the details vector if it is missing, so
// this call can add _Details to the line.
bool VoucherEntry::IsEmpty() {
  return get_AccountID() == 0 && get_AccountNumber().empty() && get_CurrencyID() == 0 &&
         get_CurrencyNumber().empty() && get_Amount() == Currency{} && get_Explanation().empty() &&
         get_Details()->get_Count() == 0;
}

const TypeInfo* VoucherEntry::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("VoucherEntry");
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_VOUCHER_ENTRY_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
