/*
 * Turns field rows into typed reads and writes of a bag-backed object's record. Factory functions
 * each make one FieldRule. The FieldDesc constructor folds a row's rules into flags and optional
 * settings, and a later rule of the same kind replaces an earlier one. ReadField and WriteField
 * apply those settings in a fixed order, and AddFieldMembers registers late-bound get, let or set
 * members that call them. BagObject builds its Properties bag at once, or holds the record until
 * the first access.
 */
#include "core/field.h"

#include <algorithm>
#include <limits>

#include "qxcgl/enumerator.h"
#include "qxcgl/error.h"
#include "qxcgl/properties.h"
#include "session/value_checks.h"

namespace qxcgl {
namespace {

// value as a date (of subtype type), or 380 when it is none.
Variant DateOrRefused(const Variant& value, VT type) {
  try {
    // The value goes through Date first, so text is read as a date before the field's own type
    // applies. Only AutomationError is turned into the invalid-value error; any other exception
    // passes through.
    return ChangeType(ChangeType(value, VT::Date), type);
  } catch (const AutomationError&) {
    Raise(err::kInvalidPropertyValue);
  }
}

}  // namespace

FieldRule Vod() { return {FieldRule::Kind::Vod, {}}; }
FieldRule Upper() { return {FieldRule::Kind::Upper, {}}; }
FieldRule Trim() { return {FieldRule::Kind::Trim, {}}; }
FieldRule Range(double low, double high) { return {FieldRule::Kind::Range, {}, low, high}; }
// With an infinite upper bound, NotBelow(0) accepts 1e308 and refuses -1.
FieldRule NotBelow(double low) { return Range(low, std::numeric_limits<double>::infinity()); }
FieldRule Code(int32_t max_length, bool allow_wide) {
  // The length travels in low as a double, which holds any int32_t exactly, and the constructor
  // casts it back.
  return {FieldRule::Kind::Code, {}, static_cast<double>(max_length), 0, allow_wide};
}
FieldRule OneOf(std::initializer_list<Variant> allowed) {
  FieldRule r{FieldRule::Kind::OneOf, {}};
  r.values = allowed;
  return r;
}
FieldRule RefusedWhen(Variant value) { return {FieldRule::Kind::RefusedWhen, std::move(value)}; }
FieldRule RemovedWhen(Variant value) { return {FieldRule::Kind::RemovedWhen, std::move(value)}; }
FieldRule NullWhen(Variant value) { return {FieldRule::Kind::NullWhen, std::move(value)}; }
FieldRule ReadWith(FieldReader reader) {
  FieldRule r{FieldRule::Kind::Reader, {}};
  r.reader = reader;
  return r;
}
FieldRule GuardWith(FieldGuard guard) {
  FieldRule r{FieldRule::Kind::Guard, {}};
  r.guard = guard;
  return r;
}

FieldRule WriteWith(FieldWriter writer) {
  FieldRule r{FieldRule::Kind::Writer, {}};
  r.writer = writer;
  return r;
}

FieldRule BlankWhen(std::string other_key, Variant value) {
  FieldRule r{FieldRule::Kind::BlankWhen, std::move(value)};
  r.other_key = std::move(other_key);
  return r;
}
FieldRule OneForTrue() { return {FieldRule::Kind::OneForTrue, {}}; }
FieldRule ValidDate() { return {FieldRule::Kind::ValidDate, {}}; }
FieldRule TodayWhenAbsent() {
  FieldRule r{FieldRule::Kind::Clock, {}};
  r.clock = AbsentClock::kToday;
  return r;
}
FieldRule NowWhenAbsent() {
  FieldRule r{FieldRule::Kind::Clock, {}};
  r.clock = AbsentClock::kNow;
  return r;
}
FieldRule DefaultMember() { return {FieldRule::Kind::DefaultMember, {}}; }

FieldDesc::FieldDesc(std::string name_, std::string key_, VT type_, Variant absent_, Access access_,
                     std::initializer_list<FieldRule> rules)
    : name(std::move(name_)), key(std::move(key_)), type(type_), absent(std::move(absent_)), access(access_) {
  // Assignment and optional::emplace both overwrite, so the last rule of a kind in the list wins.
  for (const FieldRule& r : rules) {
    switch (r.kind) {
      case FieldRule::Kind::Vod: vod = true; break;
      case FieldRule::Kind::Upper: upper = true; break;
      case FieldRule::Kind::Trim: trim = true; break;
      case FieldRule::Kind::Range: range.emplace(r.low, r.high); break;
      case FieldRule::Kind::Code: code.emplace(static_cast<int32_t>(r.low), r.wide); break;
      case FieldRule::Kind::OneOf: one_of = r.values; break;
      case FieldRule::Kind::RefusedWhen: refused_when = r.value; break;
      case FieldRule::Kind::RemovedWhen: removed_when = r.value; break;
      case FieldRule::Kind::NullWhen: null_when = r.value; break;
      case FieldRule::Kind::Reader: reader = r.reader; break;
      case FieldRule::Kind::Guard: guard = r.guard; break;
      case FieldRule::Kind::BlankWhen: blank_when.emplace(r.other_key, r.value); break;
      case FieldRule::Kind::OneForTrue: one_for_true = true; break;
      case FieldRule::Kind::Writer: writer = r.writer; break;
      case FieldRule::Kind::ValidDate: valid_date = true; break;
      case FieldRule::Kind::Clock: absent_clock = r.clock; break;
      case FieldRule::Kind::DefaultMember: default_member = true; break;
    }
  }
}

Variant FieldDesc::Absent() const {
  // The clock is read again on every call, so two reads of an absent key can differ.
  switch (absent_clock) {
    case AbsentClock::kNone: break;
    case AbsentClock::kToday: return Variant(LocalNow(false));
    case AbsentClock::kNow: return Variant(LocalNow(true));
  }
  return absent;
}

Variant FieldDesc::Stored(const BagObject& self) const {
  Properties& bag = *self.get_Properties();
  // The fallback is computed once, so GetValue and the value-or-default step see the same moment.
  const Variant fallback = Absent();
  Variant v = bag.GetValue(key, fallback);
  return vod ? ValueOrDefault(v, fallback) : v;
}

void BagObject::NewBag(const DictionaryPtr& dict, bool share, std::shared_ptr<ChangeFlag> flag, bool modified_mark) {
  auto bag = std::make_shared<Properties>();
  bag->Init(dict, share, std::move(flag), modified_mark);
  bag_ = std::move(bag);
  // Any pending record is dropped, so a later first access cannot replace this bag.
  pending_record_.reset();
}

void BagObject::NewBagWhenUsed(DictionaryPtr dict, bool modified_mark) {
  if (!dict) {
    NewBag(dict, false, nullptr, modified_mark);
    return;
  }
  // The old bag is dropped so that it is not returned while the record is pending.
  bag_.reset();
  pending_record_ = std::move(dict);
  pending_mark_ = modified_mark;
}

void BagObject::MakePendingBag() const {
  // The pending record is used only once; later calls find it gone and keep bag_.
  if (!pending_record_) return;
  auto bag = std::make_shared<Properties>();
  bag->Init(pending_record_, false, nullptr, pending_mark_);
  bag_ = std::move(bag);
  pending_record_.reset();
}

std::shared_ptr<Properties> BagObject::get_Properties() const {
  MakePendingBag();
  return bag_;
}

void BagObject::ResetBag(const DictionaryPtr& dict, bool share, std::shared_ptr<ChangeFlag> flag, bool modified_mark) {
  // bag() builds a pending bag first, so the reset always reaches a real bag.
  bag().Init(dict, share, std::move(flag), modified_mark);
}

Properties& BagObject::bag() const {
  MakePendingBag();
  return Required(bag_);
}

Variant BagObject::ReadField(const FieldDesc& field) const {
  Properties& props = bag();
  if (field.blank_when) {
    const auto& [other_key, value] = *field.blank_when;
    // The other key falls back to the compared value itself. For BlankWhen("FCheckerID", -1), an
    // absent key reads as -1 and the field reads "", while a stored 5 lets the normal read go
    // ahead.
    if (Equals(ChangeType(props.GetValue(other_key, value), value.type()), value))
      return ChangeType(Variant(""), field.type);
  }
  // A custom reader replaces Stored, so absent values and value-or-default apply only if the
  // reader calls Stored itself.
  Variant v = field.reader ? field.reader(*this, field) : field.Stored(*this);
  // The comparison uses the stored value before conversion, so 1 reads True while -1 and 0 read
  // False.
  if (field.one_for_true) v = Variant(Equals(v, Variant(1)));
  return ChangeType(v, field.type);
}

// The rules run in this order: guard on the raw value, conversion, range, trim, upper case, code,
// allowed values, refused value, Null mapping, 1/0 mapping, then the store. Later checks therefore
// see trimmed, upper-cased text.
void BagObject::WriteField(const FieldDesc& field, const Variant& value) {
  Properties& props = bag();
  if (field.guard && !field.guard(*this, value)) return;
  Variant v = field.valid_date ? DateOrRefused(value, field.type) : ChangeType(value, field.type);
  if (field.range) {
    // The range is tested on the converted value, read as a Double.
    const double n = CDbl(v);
    // So written, NaN lies outside every range.
    if (!(n >= field.range->first && n <= field.range->second)) Raise(err::kInvalidPropertyValue);
  }
  if (field.trim) v = Variant(Trim(CStr(v)));
  if (field.upper) v = Variant(ToUpper(CStr(v)));
  if (field.code && !session::IsValidCode(CStr(v), field.code->first, field.code->second))
    Raise(err::kInvalidPropertyValue);
  if (!field.one_of.empty() &&
      std::none_of(field.one_of.begin(), field.one_of.end(), [&v](const Variant& a) { return Equals(v, a); }))
    Raise(err::kInvalidPropertyValue);
  if (field.refused_when && Equals(v, *field.refused_when)) Raise(err::kInvalidPropertyValue);
  if (field.null_when && Equals(v, *field.null_when)) v = Variant::Null();
  // Any true value, True or -1 alike, is stored as 1.
  if (field.one_for_true) v = Variant(int32_t{CBool(v) ? 1 : 0});
  // A custom writer gets the fully processed value, and removed_when is then not applied.
  if (field.writer)
    field.writer(*this, field, v);
  else if (field.removed_when)
    props.SetValue(field.key, v, *field.removed_when);
  else
    props.SetValue(field.key, v);
}

// An object store skips every write rule.
void BagObject::SetFieldObject(const FieldDesc& field, ObjectPtr obj) { bag().SetObject(field.key, std::move(obj)); }

// The lambdas capture field by reference, so it must outlive the type. The QXCGL_FIELD_ROW rows
// are function-local statics.
void AddFieldMembers(TypeBuilder& b, const FieldDesc& field) {
  auto get = [&] {
    b.Get(field.name, field.type, [&field](Object& o, Params&) { return static_cast<BagObject&>(o).ReadField(field); });
  };
  // A ValidDate field takes the value unconverted: its own rule refuses what
  // is no date with 380, where the dispatcher's conversion would raise 13.
  auto let = [&] {
    b.Let(field.name, field.valid_date ? VT::Variant : field.type, [&field](Object& o, Params& p) {
      static_cast<BagObject&>(o).WriteField(field, p.value());
      return Variant();
    });
  };
  // The access value fixes whether get or let is registered first.
  switch (field.access) {
    case Access::Get: get(); break;
    case Access::Let: let(); break;
    case Access::GetLet: get(); let(); break;
    case Access::LetGet: let(); get(); break;
    case Access::Set:
      b.Set(field.name, [&field](Object& o, Params& p) {
        const Variant& value = p.value();
        // A value that is no object raises object-required before anything is stored.
        if (!value.IsObject()) Raise(err::kObjectRequired);
        static_cast<BagObject&>(o).SetFieldObject(field, value.AsObject());
        return Variant();
      });
      break;
  }
  if (field.default_member) b.Default();
}

}  // namespace qxcgl
