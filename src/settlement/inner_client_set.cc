/*
 * Defines InnerClientSet, a collection over QXSCSOuterClient.InnerClientInfo. Its Item and
 * ExistenceCheck script members come from the shared settlement helpers, and both resolve to the
 * C++ methods below.
 */
#include "qxcgl/inner_client_set.h"

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "settlement/set_members.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  // Only the info component is named, with no update component, so the collection can look records
  // up but has nothing to save through. Item keys follow the kLongIntegerDouble rule.
  static const CollectionKind kind{.info_prog_id = "QXSCSOuterClient.InnerClientInfo",
                                   .item_keys = ItemKeys::kLongIntegerDouble};
  return kind;
}

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "Item") {
    settlement::AddItem<InnerClientSet>(b, false);
  } else if (name == "ExistenceCheck") {
    // The script names the two optional arguments InnerClientID and Number, matching
    // ExistenceCheck's parameters.
    settlement::AddExistenceCheck<InnerClientSet>(b, "InnerClientID", "Number");
  }
}

}  // namespace

InnerClientSet::InnerClientSet() : Collection(ClassKind()) {}

std::shared_ptr<InnerClient> InnerClientSet::Item(const Variant& key) {
  // Reads the detail for the key and wraps it as an InnerClient element.
  return std::static_pointer_cast<InnerClient>(MakeElement(ReadDetail(key)));
}

int32_t InnerClientSet::ExistenceCheck(const Variant& id, const Variant& number) {
  // Number is the only alternative key; CheckExistence chooses between it and the id.
  return CheckExistence(id, {{"Number", number}});
}

const TypeInfo* InnerClientSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("InnerClientSet", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_INNER_CLIENT_SET_MEMBERS(QXCGL_COLLECTION_MEMBER, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
