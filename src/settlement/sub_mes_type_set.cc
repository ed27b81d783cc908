/*
 * Builds the collection of sub-message types. The base loads the list through FetchList and turns
 * each row into a SubMesType with RowElement. Item reads one type's detail from the source that
 * ChooseLocalSource picks. ExistenceCheck refreshes and then searches the list by id or by name.
 * Remove refuses preset and non-numeric keys, deletes through the update component and then
 * reloads the list.
 */
#include "qxcgl/sub_mes_type_set.h"

#include <string>

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "qxcgl/enumerator.h"
#include "session/localization.h"
#include "session/session_context.h"
#include "settlement/sub_mes_source.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  static const CollectionKind kind{.offline_table = settlement::kSubMesTypeTable,
                                   .info_prog_id = settlement::kItemInfo,
                                   .local_prog_id = settlement::kItemLocal,
                                   .update_prog_id = settlement::kItemUpdate};
  return kind;
}

SubMesTypeSet& Self(Object& o) { return static_cast<SubMesTypeSet&>(o); }

// The preset types, which the system itself needs.
bool IsPreset(int32_t type_id) { return (type_id >= 21 && type_id <= 499) || (type_id >= 601 && type_id <= 999); }

// A type built from the two type keys of a list row or detail; Null fields
// read as 0 and "".
std::shared_ptr<SubMesType> TypeOver(const Dictionary& record, const ObjectPtr& xa) {
  // Construct clears changed_, so a type built from a row starts clean.
  auto type = SubMesType::New();
  type->Construct(xa, CLng(ValueOrDefault(record.Item("FTypeID"), Variant(0))),
                  CStr(ValueOrDefault(record.Item("FName"), Variant(""))));
  return type;
}

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "ExistenceCheck") {
    b.Method("ExistenceCheck", VT::Long,
             [](Object& o, Params& p) { return Variant(Self(o).ExistenceCheck(p[0], p[1])); },
             {Opt("ClassID"), Opt("Name")});
  } else if (name == "Item") {
    b.Get("Item", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).Item(p[0])); }, {In("Key")})
        .Default();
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

SubMesTypeSet::SubMesTypeSet() : Collection(ClassKind()) {}

RecordsetPtr SubMesTypeSet::FetchList(const ObjectPtr& component, bool) {
  // The filter goes by reference, and the second argument is left out. The flag for the local
  // source is ignored because the base already picked the component.
  Variant filter(get_Filter());
  return ListResult(
      Call(Variant(component), "GetSubMesTypeList", {session::GetPropsString(), Omitted(), ByRef(filter)}));
}

ObjectPtr SubMesTypeSet::RowElement(const DictionaryPtr& row, const ObjectPtr& xa) const { return TypeOver(*row, xa); }

std::shared_ptr<SubMesType> SubMesTypeSet::Item(const Variant& key) {
  // The reader follows the base's choice of local or online source.
  ObjectPtr reader = settlement::SubMesReader(transaction_context(), ChooseLocalSource());
  Variant key_arg = key;
  DictionaryPtr detail = ObjectAs<Dictionary>(
      Call(Variant(reader), "GetSubMesTypeDetail", {session::GetPropsString(), ByRef(key_arg)}));
  // An answer that is not a dictionary, such as an unknown key, raises kInvalidCall.
  if (!detail) Raise(err::kInvalidCall);
  return TypeOver(*detail, transaction_context());
}

int32_t SubMesTypeSet::ExistenceCheck(const Variant& class_id, const Variant& name) {
  // Refreshes first, so the search always runs on a freshly loaded list and replaces the one held
  // before.
  Refresh();
  Recordset& rs = EnsureRecordset();
  if (rs.RecordCount() == 0) return 0;
  std::string criterion;
  // The id wins over the name. ExistenceCheck(7) searches "FTypeID = 7" and ignores any name, and
  // with neither argument the answer is 0.
  if (!class_id.IsMissing()) {
    criterion = "FTypeID = ";
    criterion += std::to_string(CLng(class_id));
  } else if (!name.IsMissing()) {
    criterion = "FName = '";
    criterion += CStr(name);
    criterion += "'";
  } else {
    return 0;
  }
  rs.MoveFirst();
  rs.Find(criterion);
  // Returns the FTypeID of the first match from the top, or 0 when none is found.
  return rs.Eof() ? 0 : CLng(rs.Field("FTypeID"));
}

std::shared_ptr<SubMesType> SubMesTypeSet::CreateNew() const {
  auto type = SubMesType::New();
  // The new type is bound to this set's context. Nothing reaches the store until put_Name marks it
  // as changed and SaveChanges runs.
  type->Construct(transaction_context());
  return type;
}

void SubMesTypeSet::Remove(const Variant& key) {
  // Any key that is not a number becomes id 0, and the id == 0 check below then rejects it.
  const int32_t id = IsNumberKey(key) ? CLng(key) : 0;
  // Preset ids are checked first, so deleting id 30 raises with the localized message, not the
  // bare kInvalidCall.
  if (IsPreset(id)) Raise(err::kInvalidCall, session::Localize("系统预设数据不能删除。"));
  if (id == 0) Raise(err::kInvalidCall);
  ObjectPtr update = settlement::SubMesUpdate(transaction_context());
  Variant id_arg(id);
  Call(Variant(update), "DeleteSubMesType",
       {session::GetPropsString(), ByRef(id_arg), Variant(session::GetMachineName()),
        Variant(session::GetIPAddress())});
  // Reloads the list so the removed type no longer appears in it.
  Refresh();
}

const TypeInfo* SubMesTypeSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("SubMesTypeSet", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_SUB_MES_TYPE_SET_MEMBERS(QXCGL_COLLECTION_MEMBER, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
