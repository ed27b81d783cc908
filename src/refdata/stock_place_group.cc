/*
 * Represents one stock-place group on top of the generic Entity, configured by the EntityKind from
 * ClassKind. That kind turns on refresh_constructs and names only a detail method, while
 * SaveChanges here does its own create or update. Refresh copies GroupID into the entity id before
 * the base reload, and SaveChanges ends with that Refresh so the object matches the stored record.
 * GetSPSet returns a StockPlaceSet filtered to this group.
 */
#include "qxcgl/stock_place_group.h"

#include "core/entity_members.h"
#include "core/field.h"
#include "qxcgl/properties.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

constexpr const char* kInfoProgId = "QXSGLStockPlace.StockPlaceInfo";

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  static const EntityKind kind{.id_key = "FSPGroupID",
                               .info_prog_id = kInfoProgId,
                               .update_prog_id = "QXSGLStockPlace.StockPlaceUpdate",
                               .refresh_constructs = true,
                               .detail_method = "GetGroupDetail"};
  return kind;
}

QXCGL_STOCK_PLACE_GROUP_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

StockPlaceGroup& Self(Object& o) { return static_cast<StockPlaceGroup&>(o); }

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "ExistenceCheck") {
    b.Method("ExistenceCheck", VT::Long,
             [](Object& o, Params& p) { return Variant(Self(o).ExistenceCheck(p[0], p[1])); },
             {Opt("SPGID"), Opt("SPGNumber")});
  } else if (name == "GetSPSet") {
    b.Method("GetSPSet", VT::Object, [](Object& o, Params&) { return Variant(Self(o).GetSPSet()); });
  }
}

}  // namespace

#define QXCGL_CLASS StockPlaceGroup
QXCGL_STOCK_PLACE_GROUP_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

StockPlaceGroup::StockPlaceGroup() : Entity(ClassKind()) {}

const TypeInfo* StockPlaceGroup::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("StockPlaceGroup", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_STOCK_PLACE_GROUP_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

void StockPlaceGroup::Refresh() {
  // Keeps the entity id in step with GroupID before the base reload, so the record read is the one
  // GroupID names.
  set_id(get_GroupID());
  Entity::Refresh();
}

void StockPlaceGroup::SaveChanges() {
  // An unmodified group makes no server call and is not refreshed.
  if (!get_Modified()) return;
  ObjectPtr update = session::CreateComponent(Variant(transaction_context()), kind().update_prog_id);
  Variant name(get_Name()), number(get_Number());
  Variant machine(session::GetMachineName()), ip(session::GetIPAddress());
  // A non-zero GroupID updates the existing group; otherwise a new group is created. The two calls
  // take name and number in opposite orders.
  if (const int32_t group_id = get_GroupID(); group_id != 0) {
    Variant id(group_id);
    Call(update, "UpdateSPGroup",
         {session::GetPropsString(), ByRef(id), ByRef(name), ByRef(number), ByRef(machine), ByRef(ip)});
  } else {
    const Variant created = Call(update, "CreateSPGroup",
                                 {session::GetPropsString(), ByRef(number), ByRef(name), ByRef(machine), ByRef(ip)});
    // The id returned by CreateSPGroup is stored under the kind's id key before the Refresh below
    // runs.
    bag().SetValue(kind().id_key, Variant(CLng(created)));
  }
  // Reloads the saved record from the server, so the object reflects what was stored.
  Refresh();
}

int32_t StockPlaceGroup::ExistenceCheck(const Variant& group_id, const Variant& number) const {
  return CheckExistence(transaction_context(), group_id, number);
}

int32_t StockPlaceGroup::CheckExistence(const ObjectPtr& xa, const Variant& group_id, const Variant& number) {
  ObjectPtr info = session::CreateComponent(Variant(xa), kInfoProgId);
  // GroupID wins when given, and with neither argument the answer is 0 without a call. Omitted()
  // fills the id slot when only the number is sent.
  if (!group_id.IsMissing()) {
    Variant id = group_id;
    return CLng(Call(info, "SPGroupExistenceCheck", {session::GetPropsString(), ByRef(id)}));
  }
  if (number.IsMissing()) return 0;
  Variant number_arg = number;
  return CLng(Call(info, "SPGroupExistenceCheck", {session::GetPropsString(), Omitted(), ByRef(number_arg)}));
}

std::shared_ptr<StockPlaceSet> StockPlaceGroup::GetSPSet() const {
  auto places = StockPlaceSet::New();
  // For example, group 4 gives the filter FSPGroupID = 4. The set is refreshed before it is
  // returned, so it already holds the matching places.
  places->put_Filter(" FSPGroupID = " + std::to_string(get_GroupID()) + " ");
  places->Refresh();
  return places;
}

}  // namespace qxcgl
