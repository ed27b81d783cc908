/*
 * Defines Payset, the collection of Pay entities, using the same info and update components as
 * Pay. Besides Item, ExistenceCheck and CreateNew, it exposes GetPay, which the shared helper
 * registers under that name.
 */
#include "qxcgl/pay_set.h"

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "settlement/set_members.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  // Remove keys follow the kLongIntegerDouble rule; item keys keep the default rule.
  static const CollectionKind kind{.info_prog_id = "QXSCSPay.PayInfo",
                                   .update_prog_id = "QXSCSPay.PayUpdate",
                                   .remove_keys = RemoveKeys::kLongIntegerDouble,
                                   .delete_stamps_machine = false};
  return kind;
}

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "GetPay") {
    // GetPay is registered through AddGetCurrentAs for Payset.
    settlement::AddGetCurrentAs<Payset>(b, "GetPay");
  } else if (name == "Item") {
    settlement::AddItem<Payset>(b, false);
  } else if (name == "ExistenceCheck") {
    // ExistenceCheck takes PayID and Number as its optional script arguments.
    settlement::AddExistenceCheck<Payset>(b, "PayID", "Number");
  } else if (name == "CreateNew") {
    settlement::AddCreateNew<Payset>(b);
  }
}

}  // namespace

Payset::Payset() : Collection(ClassKind()) {}

std::shared_ptr<Pay> Payset::Item(const Variant& key) {
  return std::static_pointer_cast<Pay>(MakeElement(ReadDetail(key)));
}

int32_t Payset::ExistenceCheck(const Variant& id, const Variant& number) {
  // Number is the only alternative key.
  return CheckExistence(id, {{"Number", number}});
}

std::shared_ptr<Pay> Payset::CreateNew(const Variant& number, const Variant& name) {
  // Makes an element from no detail record, then sets Number and Name only when they were passed.
  auto created = std::static_pointer_cast<Pay>(MakeElement(nullptr));
  if (!number.IsMissing()) created->put_Number(CStr(number));
  if (!name.IsMissing()) created->put_Name(CStr(name));
  return created;
}

const TypeInfo* Payset::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("Payset", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_PAY_SET_MEMBERS(QXCGL_COLLECTION_MEMBER, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
