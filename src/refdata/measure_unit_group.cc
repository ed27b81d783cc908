/*
 * Keeps one measure-unit group in memory and exposes its members to scripts through a type table
 * that ClassInfo builds once. Construct loads the fields and the transaction context. Refresh
 * re-reads the stored record and feeds it back through Construct. A Name assignment only marks the
 * object changed until SaveChanges renames or creates the group on the server. Each server call
 * uses a fresh component: readers come from CreateReader, which also records the local or remote
 * choice in query_status_, and writers come from CreateUpdate. SetDefaultUnit and
 * AdjustCoefficient write straight to the server and ignore the changed flag.
 */
#include "qxcgl/measure_unit_group.h"

#include "core/entity_members.h"
#include "core/query_status.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/error.h"
#include "session/session_context.h"
#include "session/value_checks.h"

namespace qxcgl {
namespace {

constexpr int32_t kUnitGroupTable = 15;
constexpr const char* kInfoProgId = "QXSGLUnit.MeasureUnitInfo";
constexpr const char* kLocalProgId = "QXCGLLocal.QXCGLUnit";
constexpr const char* kUpdateProgId = "QXSGLUnit.MeasureUnitUpdate";

// Every handler receives the base Object. The cast holds because these handlers are registered
// only by this class's ClassInfo.
MeasureUnitGroup& Self(Object& o) { return static_cast<MeasureUnitGroup&>(o); }
Variant None() { return Variant(); }
// Turns a null object into Nothing, so a script sees Nothing rather than an empty value, for
// example when GetDefaultUnit finds no unit.
Variant ObjectOrNothing(ObjectPtr o) { return o ? Variant(std::move(o)) : Variant::Nothing(); }

// Adapts a member function that takes no arguments into a handler that ignores its parameters and
// returns an empty value.
MemberHandler Step(void (MeasureUnitGroup::*step)()) {
  return [step](Object& o, Params&) {
    (Self(o).*step)();
    return None();
  };
}

// Called once for each name the member-list macro yields; a name that matches no branch registers
// nothing.
void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "ForbiddenOffline") {
    b.Get("ForbiddenOffline", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).get_ForbiddenOffline()); });
  } else if (name == "QueryStatus") {
    b.Get("QueryStatus", VT::String, [](Object& o, Params&) { return Variant(Self(o).get_QueryStatus()); });
  } else if (name == "Construct") {
    b.Method("Construct", VT::Empty,
             [](Object& o, Params& p) {
               // Only xa is required. An omitted GroupID or DefaultUnitID becomes 0, and an
               // omitted GroupName or DefaultUnit becomes an empty string. An xa that is not an
               // object is passed as null.
               Self(o).Construct(p[0].IsObject() ? p[0].AsObject() : nullptr, p.missing(1) ? 0 : CLng(p[1]),
                                 p.missing(2) ? "" : CStr(p[2]), p.missing(3) ? 0 : CLng(p[3]),
                                 p.missing(4) ? Variant("") : p[4]);
               return None();
             },
             {Ref("xa", VT::Object), Opt("GroupID", VT::Long), Opt("GroupName", VT::String),
              Opt("DefaultUnitID", VT::Long), Opt("DefaultUnit")});
  } else if (name == "Refresh") {
    b.Method("Refresh", VT::Empty, Step(&MeasureUnitGroup::Refresh));
  } else if (name == "SaveChanges") {
    b.Method("SaveChanges", VT::Empty, Step(&MeasureUnitGroup::SaveChanges));
  } else if (name == "CancelChanges") {
    b.Method("CancelChanges", VT::Empty, Step(&MeasureUnitGroup::CancelChanges));
  } else if (name == "GroupID") {
    b.Get("GroupID", VT::Long, [](Object& o, Params&) { return Variant(Self(o).get_GroupID()); });
  } else if (name == "Name") {
    b.Get("Name", VT::String, [](Object& o, Params&) { return Variant(Self(o).get_Name()); });
    // Assigning Name only marks the group changed; nothing reaches the server until SaveChanges.
    b.Let("Name", VT::String, [](Object& o, Params& p) { Self(o).put_Name(CStr(p.value())); return None(); });
  } else if (name == "DefaultUnitID") {
    b.Get("DefaultUnitID", VT::Long, [](Object& o, Params&) { return Variant(Self(o).get_DefaultUnitID()); });
  } else if (name == "DefaultUnit") {
    b.Get("DefaultUnit", VT::String, [](Object& o, Params&) { return Variant(Self(o).get_DefaultUnit()); });
  } else if (name == "SetDefaultUnit") {
    b.Method("SetDefaultUnit", VT::Empty,
             [](Object& o, Params& p) {
               Self(o).SetDefaultUnit(CLng(p[0]));
               return None();
             },
             {In("UnitID", VT::Long)});
  } else if (name == "GetDefaultUnit") {
    b.Method("GetDefaultUnit", VT::Object, [](Object& o, Params&) { return ObjectOrNothing(Self(o).GetDefaultUnit()); });
  } else if (name == "ExistenceCheck") {
    b.Method("ExistenceCheck", VT::Long,
             [](Object& o, Params& p) { return Variant(Self(o).ExistenceCheck(p[0], p[1])); },
             {Opt("UnitID"), Opt("Name")});
  } else if (name == "AdjustCoefficient") {
    b.Method("AdjustCoefficient", VT::Empty,
             [](Object& o, Params& p) {
               // An omitted bDivision counts as false, so the factor multiplies.
               Self(o).AdjustCoefficient(CDbl(p[0]), !p.missing(1) && CBool(p[1]));
               return None();
             },
             {In("Factor", VT::Double), Opt("bDivision", VT::Boolean)});
  } else if (name == "UUID") {
    b.Get("UUID", VT::String, [](Object& o, Params&) { return Variant(Self(o).get_UUID()); });
    b.Let("UUID", VT::String, [](Object&, Params&) { return None(); });
  }
}

}  // namespace

// Starts with the status word for the session's global offline setting; each CreateReader call
// overwrites it.
MeasureUnitGroup::MeasureUnitGroup() : query_status_(QueryStatusWord(session::GlobalOffline())) {}

bool MeasureUnitGroup::get_ForbiddenOffline() const { return session::ForbiddenOffline(); }

std::string MeasureUnitGroup::get_QueryStatus() {
  // When offline use is forbidden, the word is forced to the non-local one, whatever the last
  // reader chose.
  if (session::ForbiddenOffline()) query_status_ = QueryStatusWord(false);
  return query_status_;
}

ObjectPtr MeasureUnitGroup::CreateReader() {
  // The choice made here is recorded so that QueryStatus reports where the most recent read went.
  const bool local = session::UseLocalTable(kUnitGroupTable);
  query_status_ = QueryStatusWord(local);
  return session::CreateComponent(Variant(transaction_context()), local ? kLocalProgId : kInfoProgId);
}

ObjectPtr MeasureUnitGroup::CreateUpdate() const {
  return session::CreateComponent(Variant(transaction_context()), kUpdateProgId);
}

// Resets the whole in-memory state. saved_name_ keeps the constructed name for CancelChanges, and
// changed_ is cleared, so a freshly built or refreshed group has nothing to save.
void MeasureUnitGroup::Construct(const ObjectPtr& xa, int32_t group_id, const std::string& name,
                                 int32_t default_unit_id, const Variant& default_unit) {
  group_id_ = group_id;
  name_ = name;
  saved_name_ = name;
  default_unit_id_ = default_unit_id;
  default_unit_ = CStr(ValueOrDefault(default_unit, Variant("")));
  changed_ = false;
  SetTransactionContext(xa);
}

// Null fields of the stored group read as 0 and "".
void MeasureUnitGroup::Refresh() {
  // A group with id 0 has no stored record yet, so there is nothing to read.
  if (group_id_ == 0) return;
  ObjectPtr reader = CreateReader();
  Variant id(group_id_);
  DictionaryPtr detail =
      ObjectAs<Dictionary>(Call(reader, "GetUnitGroupDetail", {session::GetPropsString(), ByRef(id)}));
  const Dictionary& record = Required(detail);
  // Construct overwrites every field and clears changed_, so a refresh discards any unsaved
  // rename.
  ObjectPtr xa = transaction_context();
  Construct(xa, group_id_, CStr(ValueOrDefault(record.Item("FName"), Variant(""))),
            CLng(ValueOrDefault(record.Item("FDefaultUnitID"), Variant(0))), record.Item("FDefaultUnit"));
}

void MeasureUnitGroup::SaveChanges() {
  // With no pending rename, no component is created and no call is made.
  if (!changed_) return;
  ObjectPtr update = CreateUpdate();
  Variant name(name_), machine(session::GetMachineName()), ip(session::GetIPAddress());
  // A non-zero id renames the stored group. Id 0 creates the group and keeps the id the server
  // returns, so a later save after another rename takes the rename branch instead of creating a
  // second group.
  if (group_id_ != 0) {
    Variant id(group_id_);
    Call(update, "RenameUnitGroup", {session::GetPropsString(), ByRef(id), ByRef(name), ByRef(machine), ByRef(ip)});
  } else {
    group_id_ =
        CLng(Call(update, "CreateUnitGroup", {session::GetPropsString(), ByRef(name), ByRef(machine), ByRef(ip)}));
  }
  changed_ = false;
}

void MeasureUnitGroup::CancelChanges() {
  name_ = saved_name_;
  changed_ = false;
}

void MeasureUnitGroup::put_Name(std::string name) {
  name_ = std::move(name);
  changed_ = true;
}

void MeasureUnitGroup::SetDefaultUnit(int32_t unit_id) {
  ObjectPtr update = CreateUpdate();
  Variant id(group_id_), unit(unit_id);
  Call(update, "SetDefaultMeasureUnit", {session::GetPropsString(), ByRef(id), ByRef(unit)});
  // The id is read back from the by-reference argument, so the group keeps whatever value the
  // update component leaves in it.
  default_unit_id_ = CLng(unit);
}

std::shared_ptr<MeasureUnit> MeasureUnitGroup::GetDefaultUnit() {
  // Asks the server first; when the default unit is not found, the result is null and no detail is
  // read.
  if (ExistenceCheck(Variant(default_unit_id_)) == 0) return nullptr;
  ObjectPtr reader = CreateReader();
  Variant id(default_unit_id_);
  auto unit = MeasureUnit::New();
  unit->Construct(ObjectAs<Dictionary>(Call(reader, "GetUnitDetail", {session::GetPropsString(), ByRef(id)})),
                  transaction_context());
  return unit;
}

// A unit id, when given, takes priority over a name. With neither, the result is 0 without a
// server call, although the reader has already been made and query_status_ updated.
int32_t MeasureUnitGroup::ExistenceCheck(const Variant& unit_id, const Variant& name) {
  ObjectPtr reader = CreateReader();
  if (!unit_id.IsMissing()) {
    Variant id = unit_id;
    return CLng(Call(reader, "UnitExistenceCheck", {session::GetPropsString(), ByRef(id)}));
  }
  if (name.IsMissing()) return 0;
  return CLng(Call(reader, "UnitExistenceCheck", {session::GetPropsString(), Named("UnitName", name)}));
}

void MeasureUnitGroup::AdjustCoefficient(double factor, bool division) {
  // Zero, and any factor whose text form does not convert back to the same double, is refused
  // before any component is created.
  if (factor == 0 || session::TextRoundTripFails(factor)) Raise(kInvalidFactor);
  // A factor of 1 leaves every coefficient unchanged whether it multiplies or divides, so no call
  // is made.
  if (factor == 1) return;
  ObjectPtr update = CreateUpdate();
  Variant id(group_id_), factor_arg(factor), division_arg(division);
  Call(update, "AdjustCoefficient", {session::GetPropsString(), ByRef(id), ByRef(factor_arg), ByRef(division_arg)});
}

const TypeInfo* MeasureUnitGroup::ClassInfo() {
  // Built on the first call only; C++ initializes a function-local static once, even when callers
  // arrive concurrently.
  static const TypeInfo info = [] {
    TypeBuilder b("MeasureUnitGroup", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    // Expands to one AddOwnMember call for each member name in the list.
    QXCGL_MEASURE_UNIT_GROUP_MEMBERS(QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
