/*
 * Represents one stock place on top of the generic Entity, whose behaviour comes from the
 * EntityKind returned by ClassKind: the id key, the info and update components, and the detail,
 * update and create method names. The member-list macro is expanded three times with different
 * macros, and own members are added through AddOwnMember. Two values are computed here:
 * WriteLevels derives the number fields and level from one code, and ReadDefault works out and
 * caches whether the place is its group's default. GetFullName and ParentNumber read other places
 * through ReadPlace.
 */
#include "qxcgl/stock_place.h"

#include <algorithm>
#include <set>
#include <vector>

#include "core/entity_members.h"
#include "core/field.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/properties.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

constexpr const char* kInfoProgId = "QXSGLStockPlace.StockPlaceInfo";

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  static const EntityKind kind{.id_key = "FSPID",
                               .info_prog_id = kInfoProgId,
                               .update_prog_id = "QXSGLStockPlace.StockPlaceUpdate",
                               .detail_method = "GetSPDetail",
                               .update_method = "UpdateStockPlace",
                               .create_method = "CreateStockPlace"};
  return kind;
}

QXCGL_STOCK_PLACE_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

StockPlace& Self(Object& o) { return static_cast<StockPlace&>(o); }

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "StockPlaceID") {
    AddEntityId(b, "StockPlaceID");
  } else if (name == "GetFullName") {
    // An omitted Separator is an underscore.
    b.Method("GetFullName", VT::String,
             [](Object& o, Params& p) { return Variant(Self(o).GetFullName(p.missing(0) ? "_" : CStr(p[0]))); },
             {Opt("Separator", VT::String)});
  } else if (name == "ParentNumber") {
    b.Get("ParentNumber", VT::String, [](Object& o, Params&) { return Variant(Self(o).get_ParentNumber()); });
  } else if (name == "ExistenceCheck") {
    b.Method("ExistenceCheck", VT::Long,
             [](Object& o, Params& p) { return Variant(Self(o).ExistenceCheck(p[0], p[1], p[2])); },
             {Opt("SPID", VT::Long), Opt("SPGID", VT::Long), Opt("SPNumber", VT::String)});
  }
}

// The stored place spid; 91 when the server answers no record.
DictionaryPtr ReadPlace(const ObjectPtr& xa, int32_t spid) {
  ObjectPtr info = session::CreateComponent(Variant(xa), kInfoProgId);
  Variant id(spid);
  DictionaryPtr record = ObjectAs<Dictionary>(Call(info, "GetSPDetail", {session::GetPropsString(), ByRef(id)}));
  // Required stops here when no record comes back, so callers dereference the result directly.
  Required(record);
  return record;
}

}  // namespace

#define QXCGL_CLASS StockPlace
QXCGL_STOCK_PLACE_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

StockPlace::StockPlace() : Entity(ClassKind()) {}

const TypeInfo* StockPlace::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("StockPlace", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_STOCK_PLACE_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

void StockPlace::Constructed(const DictionaryPtr& dict) {
  // Only a place built from a record reads its Default value at once; ReadDefault then keeps the
  // answer in the property bag.
  if (dict) get_Default();
}

// For example, code 01.02.003 sets FNumber and FFullNumber to 01.02.003, FShortNumber to 003 and
// FLevel to 3. A code with no point keeps the whole code as its short number and gets level 1, and
// an empty code gets level 0.
void StockPlace::WriteLevels(BagObject& self, const FieldDesc&, const Variant& value) {
  const std::string code = CStr(value);
  Properties& bag = *self.get_Properties();
  bag.SetValue("FNumber", Variant(code));
  bag.SetValue("FFullNumber", Variant(code));
  const size_t last_point = code.rfind('.');
  bag.SetValue("FShortNumber", Variant(last_point == std::string::npos ? code : code.substr(last_point + 1)));
  const auto levels = code.empty() ? 0 : std::count(code.begin(), code.end(), '.') + 1;
  bag.SetValue("FLevel", Variant(static_cast<int16_t>(levels)));
}

// A group without a default place (Null or no FDefaultSPID) names none.
Variant StockPlace::ReadDefault(const BagObject& self, const FieldDesc& field) {
  Properties& bag = *self.get_Properties();
  // A value already in the bag is returned without asking the server.
  if (bag.Lookup(field.key)) return field.Stored(self);
  const auto& place = static_cast<const StockPlace&>(self);
  ObjectPtr info = session::CreateComponent(Variant(place.transaction_context()), kInfoProgId);
  Variant group(place.get_GroupID());
  const Variant detail = Call(info, "GetGroupDetail", {session::GetPropsString(), ByRef(group)});
  const Variant default_id = Call(detail, "GetValue", {Variant("FDefaultSPID")});
  // Null and Empty both mean the group has no default place, so this place is not the default.
  const bool is_default = !default_id.IsNull() && !default_id.IsEmpty() && CLng(default_id) == place.id();
  // The answer is stored in the bag so that the next read returns it from there.
  bag.SetValue(field.key, Variant(is_default));
  return Variant(is_default);
}

// Each level is read once, so a damaged tree whose parents loop still ends.
std::string StockPlace::GetFullName(const std::string& separator) {
  std::vector<std::string> names;
  std::set<int32_t> seen;
  // Starts at this place and follows FParentID upward until it reaches 0 or an id already seen; a
  // place whose id is 0 yields an empty string.
  for (int32_t at = id(); at != 0 && seen.insert(at).second;) {
    DictionaryPtr record = ReadPlace(transaction_context(), at);
    names.push_back(CStr(ValueOrDefault(record->Item("FName"), Variant(""))));
    at = CLng(ValueOrDefault(record->Item("FParentID"), Variant(0)));
  }
  std::string full;
  // Names were gathered from the place upward, so they are joined in reverse. For example, place 7
  // named Shelf under place 3 named Aisle gives Aisle_Shelf with the default separator.
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (name != names.rbegin()) full += separator;
    full += *name;
  }
  return full;
}

std::string StockPlace::get_ParentNumber() {
  const int32_t parent = get_ParentID();
  // No parent gives an empty string without a server call; otherwise the parent is read from the
  // server on every call.
  if (parent == 0) return "";
  return CStr(ValueOrDefault(ReadPlace(transaction_context(), parent)->Item("FNumber"), Variant("")));
}

int32_t StockPlace::ExistenceCheck(const Variant& sp_id, const Variant& sp_group_id, const Variant& sp_number) const {
  return CheckExistence(transaction_context(), sp_id, sp_group_id, sp_number);
}

int32_t StockPlace::CheckExistence(const ObjectPtr& xa, const Variant& sp_id, const Variant& sp_group_id,
                                   const Variant& sp_number) {
  ObjectPtr info = session::CreateComponent(Variant(xa), kInfoProgId);
  // SPID wins when given. Otherwise both the group and the number are needed, and a missing one
  // answers 0 with no call.
  if (!sp_id.IsMissing()) {
    Variant id = sp_id;
    return CLng(Call(info, "SPExistenceCheck", {session::GetPropsString(), ByRef(id)}));
  }
  if (sp_group_id.IsMissing() || sp_number.IsMissing()) return 0;
  Variant group = sp_group_id, number = sp_number;
  // Omitted() holds the SPID slot so that the group and number arrive in their positional places.
  return CLng(Call(info, "SPExistenceCheck", {session::GetPropsString(), Omitted(), ByRef(group), ByRef(number)}));
}

}  // namespace qxcgl
