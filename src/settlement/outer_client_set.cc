/*
 * Defines OuterClientSet, a collection of OuterClient entities with the same info and update
 * components as the entity. Item, ExistenceCheck and CreateNew are registered through the shared
 * settlement helpers and resolve to the methods below.
 */
#include "qxcgl/outer_client_set.h"

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "settlement/set_members.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  // Both item keys and remove keys follow the kLongIntegerDouble rule; deletes do not stamp the
  // machine.
  static const CollectionKind kind{.info_prog_id = "QXSCSOuterClient.OuterClientInfo",
                                   .update_prog_id = "QXSCSOuterClient.OuterClientUpdate",
                                   .item_keys = ItemKeys::kLongIntegerDouble,
                                   .remove_keys = RemoveKeys::kLongIntegerDouble,
                                   .delete_stamps_machine = false};
  return kind;
}

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "Item") {
    settlement::AddItem<OuterClientSet>(b, false);
  } else if (name == "ExistenceCheck") {
    // ExistenceCheck takes OuterClientID and Number as its optional script arguments.
    settlement::AddExistenceCheck<OuterClientSet>(b, "OuterClientID", "Number");
  } else if (name == "CreateNew") {
    settlement::AddCreateNew<OuterClientSet>(b);
  }
}

}  // namespace

OuterClientSet::OuterClientSet() : Collection(ClassKind()) {}

std::shared_ptr<OuterClient> OuterClientSet::Item(const Variant& key) {
  return std::static_pointer_cast<OuterClient>(MakeElement(ReadDetail(key)));
}

int32_t OuterClientSet::ExistenceCheck(const Variant& id, const Variant& number) {
  // Number is the only alternative key; CheckExistence chooses between it and the id.
  return CheckExistence(id, {{"Number", number}});
}

std::shared_ptr<OuterClient> OuterClientSet::CreateNew(const Variant& number, const Variant& name) {
  // Makes an element from no detail record, then sets Number and Name only when they were passed.
  auto created = std::static_pointer_cast<OuterClient>(MakeElement(nullptr));
  if (!number.IsMissing()) created->put_Number(CStr(number));
  if (!name.IsMissing()) created->put_Name(CStr(name));
  return created;
}

const TypeInfo* OuterClientSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("OuterClientSet", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_OUTER_CLIENT_SET_MEMBERS(QXCGL_COLLECTION_MEMBER, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
