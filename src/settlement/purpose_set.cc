/*
 * Builds the collection of Purpose entities on the shared Collection base. Its kind names the same
 * info and update components as Purpose. Item, ExistenceCheck and CreateNew reach the base through
 * the shared settlement helpers, and GetPurpose is registered as another name for GetCurrent. Item
 * is the default member.
 */
#include "qxcgl/purpose_set.h"

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "settlement/set_members.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  static const CollectionKind kind{.info_prog_id = "QXSCSPurpose.PurposeInfo",
                                   .update_prog_id = "QXSCSPurpose.PurposeUpdate",
                                   .item_keys = ItemKeys::kLongIntegerDouble,
                                   .remove_keys = RemoveKeys::kLongIntegerDouble,
                                   .delete_stamps_machine = false};
  return kind;
}

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  // Each branch handles one name from the member list; a name that matches none adds nothing.
  if (name == "GetPurpose") {
    settlement::AddGetCurrentAs<PurposeSet>(b, "GetPurpose");
  } else if (name == "Item") {
    // True makes Item the default member, so a bare index on the set calls it.
    settlement::AddItem<PurposeSet>(b, true);
  } else if (name == "ExistenceCheck") {
    settlement::AddExistenceCheck<PurposeSet>(b, "PurposeID", "Number");
  } else if (name == "CreateNew") {
    settlement::AddCreateNew<PurposeSet>(b);
  }
}

}  // namespace

PurposeSet::PurposeSet() : Collection(ClassKind()) {}

std::shared_ptr<Purpose> PurposeSet::Item(const Variant& key) {
  // ReadDetail fetches the stored record for key, and MakeElement wraps that record in a Purpose.
  return std::static_pointer_cast<Purpose>(MakeElement(ReadDetail(key)));
}

int32_t PurposeSet::ExistenceCheck(const Variant& id, const Variant& number) {
  // The id goes as the key and the number is matched against the Number column.
  return CheckExistence(id, {{"Number", number}});
}

std::shared_ptr<Purpose> PurposeSet::CreateNew(const Variant& number, const Variant& name) {
  // A null record gives a fresh element with nothing loaded. Number and Name are set only when the
  // caller passed them; a missing argument leaves that field as the element starts.
  auto created = std::static_pointer_cast<Purpose>(MakeElement(nullptr));
  if (!number.IsMissing()) created->put_Number(CStr(number));
  if (!name.IsMissing()) created->put_Name(CStr(name));
  return created;
}

const TypeInfo* PurposeSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("PurposeSet", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_PURPOSE_SET_MEMBERS(QXCGL_COLLECTION_MEMBER, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
