/*
 * Presents the stored measure-unit groups as a collection whose list rows become MeasureUnitGroup
 * objects sharing the set's transaction context. The Collection base, given the kind from
 * ClassKind, calls FetchList to get the list and RowElement to build each row's object. Item,
 * Remove and ExistenceCheck talk to the server directly. Remove and ExistenceCheck also call
 * Refresh, so the cached list follows each deletion and each check sees the current server list.
 */
#include "qxcgl/measure_unit_group_set.h"

#include <string>

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/error.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  // These component names are the same ones MeasureUnitGroup uses, so the set and its groups read
  // and write through the same components.
  static const CollectionKind kind{15, "QXSGLUnit.MeasureUnitInfo", "QXCGLLocal.QXCGLUnit",
                                   "QXSGLUnit.MeasureUnitUpdate"};
  return kind;
}

MeasureUnitGroupSet& Self(Object& o) { return static_cast<MeasureUnitGroupSet&>(o); }

// A group built from the four group keys of a list row or detail; Null
// fields read as 0 and "".
std::shared_ptr<MeasureUnitGroup> GroupOver(const Dictionary& record, const ObjectPtr& xa) {
  // Construct also clears the new group's changed flag, so a group taken from a row saves nothing
  // until it is renamed.
  auto group = MeasureUnitGroup::New();
  group->Construct(xa, CLng(ValueOrDefault(record.Item("FUnitGroupID"), Variant(0))),
                   CStr(ValueOrDefault(record.Item("FName"), Variant(""))),
                   CLng(ValueOrDefault(record.Item("FDefaultUnitID"), Variant(0))), record.Item("FDefaultUnit"));
  return group;
}

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "Item") {
    b.Get("Item", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).Item(p[0])); }, {In("Key")})
        .Default();
  } else if (name == "ExistenceCheck") {
    b.Method("ExistenceCheck", VT::Long,
             [](Object& o, Params& p) { return Variant(Self(o).ExistenceCheck(p[0], p[1])); },
             {Opt("GroupID"), Opt("Name")});
  } else if (name == "CreateNew") {
    b.Method("CreateNew", VT::Object, [](Object& o, Params&) { return Variant(Self(o).CreateNew()); });
  } else if (name == "Remove") {
    b.Method("Remove", VT::Empty,
             [](Object& o, Params& p) {
               Self(o).Remove(p[0]);
               return Variant();
             },
             {In("Key")});
  }
}

}  // namespace

MeasureUnitGroupSet::MeasureUnitGroupSet() : Collection(ClassKind()) {}

RecordsetPtr MeasureUnitGroupSet::FetchList(const ObjectPtr& component, bool) {
  // The bool argument is not used; the group list request takes only the session properties
  // string.
  return ListResult(Call(component, "GetUnitGroupList", {session::GetPropsString()}));
}

ObjectPtr MeasureUnitGroupSet::RowElement(const DictionaryPtr& row, const ObjectPtr& xa) const {
  return GroupOver(*row, xa);
}

std::shared_ptr<MeasureUnitGroup> MeasureUnitGroupSet::Item(const Variant& key) {
  // Item reads the detail straight from the server rather than from the cached list, so it does
  // not depend on the list having been loaded.
  const bool local = ChooseLocalSource();
  ObjectPtr reader = session::CreateComponent(Variant(transaction_context()),
                                              local ? kind().local_prog_id : kind().info_prog_id);
  Variant key_arg = key;
  DictionaryPtr detail =
      ObjectAs<Dictionary>(Call(reader, "GetUnitGroupDetail", {session::GetPropsString(), ByRef(key_arg)}));
  // A key with no detail raises kInvalidCall instead of returning an empty group.
  if (!detail) Raise(err::kInvalidCall);
  return GroupOver(*detail, transaction_context());
}

int32_t MeasureUnitGroupSet::ExistenceCheck(const Variant& group_id, const Variant& name) {
  // Refreshed first so the search runs on the current server list; an empty list answers 0 at
  // once.
  Refresh();
  Recordset& rs = EnsureRecordset();
  if (rs.RecordCount() == 0) return 0;
  std::string criterion;
  // The id wins when both are given. For example, group_id 12 gives the criterion FUnitGroupID =
  // 12.
  if (!group_id.IsMissing())
    criterion = "FUnitGroupID = " + std::to_string(CLng(group_id));
  else if (!name.IsMissing())
    criterion = "FName = '" + CStr(name) + "'";
  else
    return 0;
  // The cursor is moved to the first row before the search; Eof after Find means no row matched.
  rs.MoveFirst();
  rs.Find(criterion);
  return rs.Eof() ? 0 : CLng(rs.Field("FUnitGroupID"));
}

std::shared_ptr<MeasureUnitGroup> MeasureUnitGroupSet::CreateNew() const {
  auto group = MeasureUnitGroup::New();
  // Only the transaction context is passed; the other fields take Construct's declared defaults,
  // and nothing is sent to the server here.
  group->Construct(transaction_context());
  return group;
}

void MeasureUnitGroupSet::Remove(const Variant& key) {
  int32_t id = 0;
  // A numeric key is the id itself, and a text key is resolved to an id by the info component. Any
  // other kind of key, or a name the server resolves to 0, raises kInvalidCall before any delete.
  if (IsNumberKey(key)) {
    id = CLng(key);
  } else if (IsTextKey(key)) {
    ObjectPtr info = session::CreateComponent(Variant(transaction_context()), kind().info_prog_id);
    Variant name = key;
    id = CLng(Call(info, "GetUnitGroupID", {session::GetPropsString(), ByRef(name)}));
  }
  if (id == 0) Raise(err::kInvalidCall);
  ObjectPtr update = session::CreateComponent(Variant(transaction_context()), kind().update_prog_id);
  Variant id_arg(id);
  Call(update, "DeleteUnitGroup",
       {session::GetPropsString(), ByRef(id_arg), Variant(session::GetMachineName()),
        Variant(session::GetIPAddress())});
  // Reloads the list so that the removed group no longer appears in it.
  Refresh();
}

const TypeInfo* MeasureUnitGroupSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("MeasureUnitGroupSet", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_MEASURE_UNIT_GROUP_SET_MEMBERS(QXCGL_COLLECTION_MEMBER, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
