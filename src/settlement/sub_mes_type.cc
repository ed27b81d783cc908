/*
 * Builds one sub-message type with a name it tracks for editing. Construct or Refresh sets the
 * name and the loaded name and clears changed_. put_Name marks the type as changed. SaveChanges
 * writes the name only when it has changed, renaming an existing type or creating one when
 * type_id_ is 0. CancelChanges restores the loaded name. query_status_ reports whether the last
 * read came from the local source.
 */
#include "qxcgl/sub_mes_type.h"

#include "core/entity_members.h"
#include "core/query_status.h"
#include "qxcgl/enumerator.h"
#include "session/session_context.h"
#include "settlement/sub_mes_source.h"

namespace qxcgl {
namespace {

SubMesType& Self(Object& o) { return static_cast<SubMesType&>(o); }
Variant None() { return Variant(); }

// Adapts a member function that takes no arguments into a dispatch handler that returns an empty
// Variant.
MemberHandler Step(void (SubMesType::*step)()) {
  return [step](Object& o, Params&) {
    (Self(o).*step)();
    return None();
  };
}

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "ForbiddenOffline") {
    b.Get("ForbiddenOffline", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).get_ForbiddenOffline()); });
  } else if (name == "QueryStatus") {
    b.Get("QueryStatus", VT::String, [](Object& o, Params&) { return Variant(Self(o).get_QueryStatus()); });
  } else if (name == "RefreshLocalDb") {
    b.Method("RefreshLocalDb", VT::Empty, [](Object&, Params&) { return None(); });
  } else if (name == "Construct") {
    b.Method("Construct", VT::Empty,
             [](Object& o, Params& p) {
               // A non-object xa becomes nullptr. A missing TypeID becomes 0 and a missing Name
               // becomes "".
               Self(o).Construct(p[0].IsObject() ? p[0].AsObject() : nullptr, p.missing(1) ? 0 : CLng(p[1]),
                                 p.missing(2) ? "" : CStr(p[2]));
               return None();
             },
             {Ref("xa", VT::Object), Opt("TypeID", VT::Long), Opt("Name", VT::String)});
  } else if (name == "Refresh") {
    b.Method("Refresh", VT::Empty, Step(&SubMesType::Refresh));
  } else if (name == "SaveChanges") {
    b.Method("SaveChanges", VT::Empty, Step(&SubMesType::SaveChanges));
  } else if (name == "CancelChanges") {
    b.Method("CancelChanges", VT::Empty, Step(&SubMesType::CancelChanges));
  } else if (name == "TypeID") {
    b.Get("TypeID", VT::Long, [](Object& o, Params&) { return Variant(Self(o).get_TypeID()); });
  } else if (name == "Name") {
    b.Get("Name", VT::String, [](Object& o, Params&) { return Variant(Self(o).get_Name()); });
    b.Let("Name", VT::String, [](Object& o, Params& p) { Self(o).put_Name(CStr(p.value())); return None(); });
  } else if (name == "UUID") {
    b.Get("UUID", VT::String, [](Object& o, Params&) { return Variant(Self(o).get_UUID()); });
    b.Let("UUID", VT::String, [](Object&, Params&) { return None(); });
  }
}

}  // namespace

// The status starts from the session's global offline flag and is updated by each Refresh.
SubMesType::SubMesType() : query_status_(QueryStatusWord(session::GlobalOffline())) {}

bool SubMesType::get_ForbiddenOffline() const { return session::ForbiddenOffline(); }

std::string SubMesType::get_QueryStatus() {
  // When offline use is forbidden, the reported status is reset to the online word, whatever the
  // last Refresh recorded.
  if (session::ForbiddenOffline()) query_status_ = QueryStatusWord(false);
  return query_status_;
}

void SubMesType::Construct(const ObjectPtr& xa, int32_t type_id, const std::string& name) {
  // Construct also takes the name as the loaded name and clears changed_, which makes the given
  // values the new clean state.
  type_id_ = type_id;
  name_ = name;
  loaded_name_ = name;
  changed_ = false;
  SetTransactionContext(xa);
}

// A Null name of the stored type reads as "".
void SubMesType::Refresh() {
  // A type with id 0 has not been stored yet, so there is nothing to read and the current state is
  // kept.
  if (type_id_ == 0) return;
  const bool local = session::UseLocalTable(settlement::kSubMesTypeTable);
  // UseLocalTable decides the source, and the status word records that choice.
  query_status_ = QueryStatusWord(local);
  ObjectPtr reader = settlement::SubMesReader(transaction_context(), local);
  Variant id(type_id_);
  DictionaryPtr detail =
      ObjectAs<Dictionary>(Call(Variant(reader), "GetSubMesTypeDetail", {session::GetPropsString(), ByRef(id)}));
  const Dictionary& record = Required(detail);
  // Construct takes the context again, so the refresh keeps the same transaction context while it
  // resets the name and loaded name and clears changed_.
  ObjectPtr xa = transaction_context();
  Construct(xa, type_id_, CStr(ValueOrDefault(record.Item("FName"), Variant(""))));
}

void SubMesType::SaveChanges() {
  // Nothing is written unless put_Name changed the name since the last Construct, Refresh or save.
  if (!changed_) return;
  ObjectPtr update = settlement::SubMesUpdate(transaction_context());
  Variant name(name_), machine(session::GetMachineName()), ip(session::GetIPAddress());
  if (type_id_ != 0) {
    Variant id(type_id_);
    Call(Variant(update), "RenameSubMesType",
         {session::GetPropsString(), ByRef(id), ByRef(name), ByRef(machine), ByRef(ip)});
  } else {
    // A new type takes the id that CreateSubMesType returns, so a second SaveChanges renames it
    // instead of creating another.
    type_id_ = CLng(Call(Variant(update), "CreateSubMesType",
                         {session::GetPropsString(), ByRef(name), ByRef(machine), ByRef(ip)}));
  }
  // loaded_name_ is not updated on save, so a later CancelChanges goes back to the name from the
  // last Construct or Refresh.
  changed_ = false;
}

void SubMesType::CancelChanges() {
  name_ = loaded_name_;
  changed_ = false;
}

void SubMesType::put_Name(std::string name) {
  name_ = std::move(name);
  changed_ = true;
}

const TypeInfo* SubMesType::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("SubMesType", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_SUB_MES_TYPE_MEMBERS(QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
