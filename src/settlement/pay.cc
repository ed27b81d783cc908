/*
 * Defines Pay, an entity read through QXSCSPay.PayInfo and saved through QXSCSPay.PayUpdate. Its
 * fields, accessors and script type table come from QXCGL_PAY_MEMBERS, with the identifier added
 * by hand.
 */
#include "qxcgl/pay.h"

#include "core/entity_members.h"
#include "core/field.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  // Shared by every Pay. Saves follow kDictionaryMarked, and the machine is not stamped.
  static const EntityKind kind{.id_key = "FPayID",
                               .info_prog_id = "QXSCSPay.PayInfo",
                               .update_prog_id = "QXSCSPay.PayUpdate",
                               .save_when = SaveWhen::kDictionaryMarked,
                               .reloaded_mark = true,
                               .stamps_machine = false};
  return kind;
}

QXCGL_PAY_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  // Only PayID is handled; any other own-member name adds nothing.
  if (name == "PayID") AddEntityId(b, "PayID");
}

}  // namespace

#define QXCGL_CLASS Pay
QXCGL_PAY_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

Pay::Pay() : Entity(ClassKind()) {}

const TypeInfo* Pay::ClassInfo() {
  // Built once, on first call, and shared by every Pay.
  static const TypeInfo info = [] {
    TypeBuilder b("Pay", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_PAY_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
