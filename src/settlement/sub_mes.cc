/*
 * Builds the SubMes entity, which is read and written through the shared item components rather
 * than components of its own. Its kind names the detail, update and create methods and gives
 * FTypeID as the scope key for create and update. It also gives an offline table, so reads can
 * come from the local component. FetchRecord loads one record by its item id together with its
 * type id.
 */
#include "qxcgl/sub_mes.h"

#include "core/entity_members.h"
#include "core/field.h"
#include "session/session_context.h"
#include "settlement/sub_mes_source.h"

namespace qxcgl {
namespace {

// SubMes.Refresh asks the offline state of the accounts' table.
constexpr int32_t kSubMesDetailTable = 105;

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  // The id_key is FItemID. Because id_needs_key is false, the kind does not ask for a key when
  // fetching by id.
  static const EntityKind kind{.id_key = "FItemID",
                               .info_prog_id = settlement::kItemInfo,
                               .update_prog_id = settlement::kItemUpdate,
                               .offline_table = kSubMesDetailTable,
                               .local_prog_id = settlement::kItemLocal,
                               .id_needs_key = false,
                               .save_when = SaveWhen::kDictionaryMarked,
                               .reloaded_mark = true,
                               .detail_method = "GetSubMesDetail",
                               .update_method = "UpdateSubMes",
                               .create_method = "CreateSubMes",
                               .create_scope_key = "FTypeID",
                               .update_scope_key = "FTypeID"};
  return kind;
}

QXCGL_SUB_MES_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "ItemID") AddEntityId(b, "ItemID");
}

}  // namespace

#define QXCGL_CLASS SubMes
QXCGL_SUB_MES_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

SubMes::SubMes() : Entity(ClassKind()) {}

DictionaryPtr SubMes::FetchRecord() {
  // CreateReader picks the reader component; its choice between local and online is made by the
  // base.
  ObjectPtr reader = CreateReader();
  // Both ids go by reference, so they must be named Variants and cannot be temporaries.
  Variant id(get_ItemID()), type(get_TypeID());
  // The method name comes from the kind's detail_method. If the result is not a dictionary, the
  // cast yields what ObjectAs gives for a mismatch.
  return ObjectAs<Dictionary>(
      Call(Variant(reader), kind().detail_method, {session::GetPropsString(), ByRef(id), ByRef(type)}));
}

const TypeInfo* SubMes::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("SubMes", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_SUB_MES_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
