/*
 * Builds the collection of SettType entities on the shared Collection base. It has the same Item,
 * ExistenceCheck and CreateNew shape as PurposeSet, but Item is not its default member. Its kind
 * gives only the info and update components, so item and remove keys keep the base's defaults.
 */
#include "qxcgl/sett_type_set.h"

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "settlement/set_members.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  static const CollectionKind kind{.info_prog_id = "QXSGLSettType.SettTypeInfo",
                                   .update_prog_id = "QXSGLSettType.SettTypeUpdate"};
  return kind;
}

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "Item") {
    // False means Item is not registered as the default member, so callers must name it.
    settlement::AddItem<SettTypeSet>(b, false);
  } else if (name == "ExistenceCheck") {
    settlement::AddExistenceCheck<SettTypeSet>(b, "ItemID", "Number");
  } else if (name == "CreateNew") {
    settlement::AddCreateNew<SettTypeSet>(b);
  }
}

}  // namespace

SettTypeSet::SettTypeSet() : Collection(ClassKind()) {}

std::shared_ptr<SettType> SettTypeSet::Item(const Variant& key) {
  // The key goes to ReadDetail, and the record it returns becomes a SettType.
  return std::static_pointer_cast<SettType>(MakeElement(ReadDetail(key)));
}

int32_t SettTypeSet::ExistenceCheck(const Variant& id, const Variant& number) {
  return CheckExistence(id, {{"Number", number}});
}

std::shared_ptr<SettType> SettTypeSet::CreateNew(const Variant& number, const Variant& name) {
  // Starts from an empty element and sets only the arguments the caller passed.
  auto created = std::static_pointer_cast<SettType>(MakeElement(nullptr));
  if (!number.IsMissing()) created->put_Number(CStr(number));
  if (!name.IsMissing()) created->put_Name(CStr(name));
  return created;
}

const TypeInfo* SettTypeSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("SettTypeSet", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_SETT_TYPE_SET_MEMBERS(QXCGL_COLLECTION_MEMBER, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
