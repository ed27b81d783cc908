/*
 * Builds per-class member tables and dispatches late-bound calls against them. TypeBuilder
 * collects members by name and call kind, gives all members of one name (compared case-blind) a
 * single dispatch id, and Build hands the finished TypeInfo out. Object::Invoke and InvokeId
 * resolve a member through TypeInfo::Find with kind fallbacks. CallMember may route the arguments
 * to the default member of the returned object, and Dispatcher::Call binds positional, named and
 * by-reference arguments to the declared parameters before it runs the handler. The free helpers
 * at the end turn a Variant holding an object into these calls.
 */
#include "qxcgl/object.h"

#include <algorithm>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl {

// The returned Arg carries an empty value of its own plus a pointer to v, so v must outlive the
// call. Dispatcher::Call binds that pointer directly only to a by-reference parameter, and only
// then do the handler's writes land in v.
Arg ByRef(Variant& v) {
  Arg a{Variant()};
  a.ref = &v;
  return a;
}

// Named arguments must follow every positional one in a call. Their names are matched case-blind
// against the member's parameter names.
Arg Named(std::string name, Variant v) {
  Arg a{std::move(v)};
  a.name = std::move(name);
  return a;
}

Arg NamedRef(std::string name, Variant& v) {
  Arg a = ByRef(v);
  a.name = std::move(name);
  return a;
}

// A Missing value counts as not given: Dispatcher::Call passes it on unconverted and raises
// kArgNotOptional if it lands on a required parameter.
Arg Omitted() { return Arg{Variant::Missing()}; }

// The two flags after the type are whether the parameter may be left out and whether a
// by-reference argument binds to it directly; the four helpers cover each combination.
ParamInfo In(std::string name, VT type) { return {std::move(name), type, false, false}; }
ParamInfo Opt(std::string name, VT type) { return {std::move(name), type, true, false}; }
ParamInfo Ref(std::string name, VT type) { return {std::move(name), type, false, true}; }
ParamInfo OptRef(std::string name, VT type) { return {std::move(name), type, true, true}; }

// ---- TypeInfo ---------------------------------------------------------------

// Names of another length are passed over before the case-blind comparison:
// most members differ in length, and a type has many.
static bool SameName(const std::string& member, std::string_view name) {
  return member.size() == name.size() && EqualsNoCase(member, name);
}

// Linear scan in declaration order that returns the first match. The kind must match as well,
// since a Get and a Let of one property share both name and dispatch id.
const MemberInfo* TypeInfo::Find(std::string_view name, CallKind kind) const {
  for (const MemberInfo& m : members)
    if (m.kind == kind && SameName(m.name, name)) return &m;
  return nullptr;
}

// After Default or Enumerator, several members of one name carry the same special id, so the kind
// picks among them.
const MemberInfo* TypeInfo::Find(int32_t dispid, CallKind kind) const {
  for (const MemberInfo& m : members)
    if (m.kind == kind && m.dispid == dispid) return &m;
  return nullptr;
}

// ---- TypeBuilder ------------------------------------------------------------

TypeBuilder::TypeBuilder(std::string class_name, bool creatable, bool registered) {
  // class_name is moved only after both derived names are built from it; e.g. "Recordset" gives
  // the interface "_Recordset" and, when registered, the prog id "QXCGL.Recordset".
  info_.interface_name = "_" + class_name;
  if (registered) info_.prog_id = "QXCGL." + class_name;
  info_.class_name = std::move(class_name);
  info_.creatable = creatable;
}

// A name already present under any kind reuses that member's dispatch id, so a Get and a Let of
// "Value" answer to one id. A new name takes the next id from the counter.
TypeBuilder& TypeBuilder::Add(std::string name, CallKind kind, VT result, MemberHandler h,
                              std::vector<ParamInfo> params) {
  int32_t dispid = 0;
  auto same = std::find_if(info_.members.begin(), info_.members.end(),
                           [&](const MemberInfo& m) { return SameName(m.name, name); });
  if (same != info_.members.end()) {
    dispid = same->dispid;
  } else {
    dispid = next_dispid_++;
  }
  // Members start visible and with no interface name of their own; the modifiers below change only
  // what was just added.
  info_.members.push_back(MemberInfo{std::move(name), kind, dispid, std::move(params), result, false, std::move(h), {}});
  return *this;
}

TypeBuilder& TypeBuilder::Get(std::string name, VT result, MemberHandler h, std::vector<ParamInfo> params) {
  return Add(std::move(name), CallKind::Get, result, std::move(h), std::move(params));
}
TypeBuilder& TypeBuilder::Let(std::string name, VT type, MemberHandler h, std::vector<ParamInfo> params) {
  return Add(std::move(name), CallKind::Let, type, std::move(h), std::move(params));
}
TypeBuilder& TypeBuilder::Set(std::string name, MemberHandler h, std::vector<ParamInfo> params) {
  return Add(std::move(name), CallKind::Set, VT::Object, std::move(h), std::move(params));
}
TypeBuilder& TypeBuilder::Method(std::string name, VT result, MemberHandler h, std::vector<ParamInfo> params) {
  return Add(std::move(name), CallKind::Method, result, std::move(h), std::move(params));
}

// Touches every member spelled like name, so a property's Get, Let and Set move together. hide is
// or-ed in, so an existing Hidden flag is never cleared.
static void Redispatch(std::vector<MemberInfo>& members, const std::string& name, int32_t dispid, bool hide) {
  for (MemberInfo& m : members) {
    if (!EqualsNoCase(m.name, name)) continue;
    m.dispid = dispid;
    m.hidden = m.hidden || hide;
  }
}

// Acts on the last member added, so it must follow at least one Add. That name then answers
// kDispIdDefault, which CallDefault and the indexing in CallMember look up.
TypeBuilder& TypeBuilder::Default() {
  Redispatch(info_.members, info_.members.back().name, kDispIdDefault, false);
  return *this;
}

// Moves every member of the last member's name to kDispIdNewEnum and hides them all.
TypeBuilder& TypeBuilder::Enumerator() {
  Redispatch(info_.members, info_.members.back().name, kDispIdNewEnum, true);
  return *this;
}

// Unlike Enumerator, hides only the member just added, not the others of its name.
TypeBuilder& TypeBuilder::Hidden() {
  info_.members.back().hidden = true;
  return *this;
}

TypeBuilder& TypeBuilder::OfInterface(std::string interface_name) {
  info_.members.back().interface_name = std::move(interface_name);
  return *this;
}

// Moves the table out, so Build is the builder's last call.
TypeInfo TypeBuilder::Build() { return std::move(info_); }

// Tells a value that is no object (kObjectRequired) apart from an object variant that refers to
// nothing (kObjectNotSet).
Object& Deref(const Variant& obj) {
  if (!obj.IsObject()) Raise(err::kObjectRequired);
  if (!obj.AsObject()) Raise(err::kObjectNotSet);
  return *obj.AsObject();
}

// ---- Dispatch ---------------------------------------------------------------

Variant Dispatcher::Call(Object& self, const MemberInfo& member, std::span<const Arg> args) {
  // For Let and Set, the value being assigned travels as the last positional argument, after any
  // index arguments.
  const bool assigns = member.kind == CallKind::Let || member.kind == CallKind::Set;
  size_t positional = 0;
  while (positional < args.size() && args[positional].name.empty()) ++positional;
  // Counts the leading unnamed arguments; any unnamed argument after the first named one is
  // rejected.
  for (size_t i = positional; i < args.size(); ++i)
    if (args[i].name.empty()) Raise(err::kInvalidCall);  // positional after named

  const Arg* value_arg = nullptr;
  // E.g. LetProp(obj, "Item", v, {2}) arrives as [2, v]. positional is 2, so v becomes value_arg
  // and positional drops to 1, which leaves 2 for the first parameter.
  if (assigns) {
    if (positional == 0) Raise(err::kWrongArgCount);
    value_arg = &args[--positional];
  }
  const std::vector<ParamInfo>& ps = member.params;
  if (positional > ps.size()) Raise(err::kWrongArgCount);

  // Slots point into owned_, so the reserve must cover everything pushed below (one value per
  // parameter plus the assigned value). A reallocation would leave the earlier slots dangling.
  Params params;
  params.owned_.reserve(ps.size() + 1);
  params.slots_.assign(ps.size(), nullptr);

  // A by-reference argument on a by-reference parameter is bound as the caller's own Variant.
  // Anything else is copied and converted to the declared type, except when it is Missing, when
  // the parameter takes any Variant, or when the parameter is by-reference. A failing ChangeType
  // raises out of the call.
  auto place = [&](size_t i, const Arg& a) {
    const ParamInfo& p = ps[i];
    if (a.ref && p.by_ref) {
      params.slots_[i] = a.ref;
      return;
    }
    const Variant& v = a.get();
    params.owned_.push_back(v.IsMissing() || p.type == VT::Variant || p.by_ref ? v : ChangeType(v, p.type));
    params.slots_[i] = &params.owned_.back();
  };

  for (size_t i = 0; i < positional; ++i) place(i, args[i]);
  // When assigning, named arguments start one past the value argument, because positional was
  // decremented to step over it.
  for (size_t k = positional + (assigns ? 1 : 0); k < args.size(); ++k) {
    auto it = std::find_if(ps.begin(), ps.end(), [&](const ParamInfo& p) { return EqualsNoCase(p.name, args[k].name); });
    if (it == ps.end()) Raise(err::kNamedArgNotFound);
    size_t i = static_cast<size_t>(it - ps.begin());
    // The parameter was already filled, either positionally or by an earlier name.
    if (params.slots_[i]) Raise(err::kInvalidCall);  // given twice
    place(i, args[k]);
  }
  // Parameters still unfilled get Missing if they are optional; a required one that was left out
  // raises.
  for (size_t i = 0; i < ps.size(); ++i) {
    if (params.slots_[i]) continue;
    if (!ps[i].optional) Raise(err::kArgNotOptional);
    params.owned_.push_back(Variant::Missing());
    params.slots_[i] = &params.owned_.back();
  }
  // Also catches a Missing that arrived explicitly, through Omitted() or by reference, on a
  // required parameter; the loop above counted that slot as filled.
  for (size_t i = 0; i < ps.size(); ++i)
    if (!ps[i].optional && params.slots_[i]->IsMissing()) Raise(err::kArgNotOptional);

  // The assigned value takes the slot after the last declared parameter. Let converts it to
  // member.result, which for a Let holds the property's type; Set only checks that it is an
  // object.
  if (value_arg) {
    const Variant& v = value_arg->get();
    if (member.kind == CallKind::Set) {
      if (!v.IsObject()) Raise(err::kObjectRequired);
      params.owned_.push_back(v);
    } else {
      params.owned_.push_back(member.result == VT::Variant ? v : ChangeType(v, member.result));
    }
    params.slots_.push_back(&params.owned_.back());
  }
  return member.handler(self, params);
}

// A read may be answered by a method and a call by a property get; an object
// assigned with Let falls back to Set and the reverse.
static const MemberInfo* Resolve(const TypeInfo* ti, CallKind kind, auto key, std::span<const Arg> args) {
  if (!ti) return nullptr;
  if (const MemberInfo* m = ti->Find(key, kind)) return m;
  switch (kind) {
    case CallKind::Get: return ti->Find(key, CallKind::Method);
    case CallKind::Method: return ti->Find(key, CallKind::Get);
    case CallKind::Let: return !args.empty() && args.back().get().IsObject() ? ti->Find(key, CallKind::Set) : nullptr;
    case CallKind::Set: return ti->Find(key, CallKind::Let);
  }
  return nullptr;
}

// A read or call with arguments on a member that takes none indexes the
// object it returns: obj.Fields("x") = obj.Fields()("x").
static Variant CallMember(Object& self, const MemberInfo& m, std::span<const Arg> args) {
  bool reads = m.kind == CallKind::Get || m.kind == CallKind::Method;
  if (reads && m.params.empty() && !args.empty() && m.result == VT::Object) {
    Variant inner = Dispatcher::Call(self, m, {});
    return Deref(inner).InvokeId(kDispIdDefault, CallKind::Get, args);
  }
  return Dispatcher::Call(self, m, args);
}

// kNoSuchMember covers an unknown name, a kind with no fallback member, and an object without a
// type table.
Variant Object::Invoke(std::string_view name, CallKind kind, std::span<const Arg> args) {
  const MemberInfo* m = Resolve(type_info(), kind, name, args);
  if (!m) Raise(err::kNoSuchMember);
  return CallMember(*this, *m, args);
}

Variant Object::InvokeId(int32_t dispid, CallKind kind, std::span<const Arg> args) {
  const MemberInfo* m = Resolve(type_info(), kind, dispid, args);
  if (!m) Raise(err::kNoSuchMember);
  return CallMember(*this, *m, args);
}

// ---- Client helpers ---------------------------------------------------------

Variant Call(const Variant& obj, std::string_view method, std::initializer_list<Arg> args) {
  // The initializer_list lives to the end of the full call, so the span over it stays valid for
  // the whole dispatch.
  return Deref(obj).Invoke(method, CallKind::Method, std::span<const Arg>(args.begin(), args.size()));
}

Variant GetProp(const Variant& obj, std::string_view prop, std::initializer_list<Arg> args) {
  return Deref(obj).Invoke(prop, CallKind::Get, std::span<const Arg>(args.begin(), args.size()));
}

// Appends the value after the index arguments, where Dispatcher::Call looks for it. Index
// arguments must all be unnamed, because an unnamed value after a named one is rejected as
// kInvalidCall.
static void Assign(const Variant& obj, std::string_view prop, CallKind kind, Variant value,
                   std::initializer_list<Arg> index) {
  std::vector<Arg> all(index.begin(), index.end());
  all.emplace_back(std::move(value));
  Deref(obj).Invoke(prop, kind, all);
}

void LetProp(const Variant& obj, std::string_view prop, Variant value, std::initializer_list<Arg> index) {
  Assign(obj, prop, CallKind::Let, std::move(value), index);
}

void SetProp(const Variant& obj, std::string_view prop, Variant object, std::initializer_list<Arg> index) {
  Assign(obj, prop, CallKind::Set, std::move(object), index);
}

Variant CallDefault(const Variant& obj, std::initializer_list<Arg> args) {
  // The default member is looked up as a Get; Resolve falls back to a method carrying the default
  // id.
  return Deref(obj).InvokeId(kDispIdDefault, CallKind::Get, std::span<const Arg>(args.begin(), args.size()));
}

}  // namespace qxcgl
