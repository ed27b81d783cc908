/*
 * VoucherGroup is an entity keyed by FGroupID and served by its own info and update components.
 * Its scriptable type is built once from its member list, with VoucherGroupID as the only own
 * member, added through AddEntityId. ReadLimitMulti turns the stored LimitMulti value into a
 * 16-bit 1 or 0.
 */
#include "qxcgl/voucher_group.h"

#include "core/entity_members.h"
#include "core/field.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  // Unlike Voucher's kind, this one sets save_when and leaves refresh_constructs out.
  static const EntityKind kind{.id_key = "FGroupID",
                               .info_prog_id = "QXSGLVoucherGroup.VoucherGroupInfo",
                               .update_prog_id = "QXSGLVoucherGroup.VoucherGroupUpdate",
                               .id_needs_key = false,
                               .save_when = SaveWhen::kDictionaryMarked,
                               .reloaded_mark = true};
  return kind;
}

QXCGL_VOUCHER_GROUP_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  // Every other own name in the list adds nothing.
  if (name == "VoucherGroupID") AddEntityId(b, "VoucherGroupID");
}

}  // namespace

#define QXCGL_CLASS VoucherGroup
QXCGL_VOUCHER_GROUP_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

VoucherGroup::VoucherGroup() : Entity(ClassKind()) {}

const TypeInfo* VoucherGroup::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("VoucherGroup", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_VOUCHER_GROUP_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

// For example, a stored True reads as 1 and False as 0, always as a 16-bit integer.
Variant VoucherGroup::ReadLimitMulti(const BagObject& self, const FieldDesc& field) {
  return Variant(int16_t{CBool(field.Stored(self)) ? int16_t{1} : int16_t{0}});
}

}  // namespace qxcgl
