/*
 * Builds the SettType entity on the shared Entity base, with its fields expanded from
 * QXCGL_SETT_TYPE_MEMBERS. It adds one write hook, WriteAccountNumber. That hook turns an account
 * number into the account's id by asking the account set component, and it stores the id in
 * AccountID.
 */
#include "qxcgl/sett_type.h"

#include "core/entity_members.h"
#include "core/field.h"
#include "qxcgl/create.h"
#include "qxcgl/properties.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  static const EntityKind kind{.id_key = "FItemID",
                               .info_prog_id = "QXSGLSettType.SettTypeInfo",
                               .update_prog_id = "QXSGLSettType.SettTypeUpdate",
                               .save_when = SaveWhen::kDictionaryMarked,
                               .reloaded_mark = true};
  return kind;
}

// ProgID of the component that WriteAccountNumber asks to resolve an account number.
constexpr const char* kChartProgId = "QXCGL.AccountSet";

QXCGL_SETT_TYPE_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "ItemID") AddEntityId(b, "ItemID");
}

}  // namespace

#define QXCGL_CLASS SettType
QXCGL_SETT_TYPE_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

SettType::SettType() : Entity(ClassKind()) {}

const TypeInfo* SettType::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("SettType", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_SETT_TYPE_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

void SettType::WriteAccountNumber(BagObject& self, const FieldDesc&, const Variant& value) {
  // A fresh component is created on each write and asked through a late-bound call, with Number
  // passed as a named argument.
  const int32_t found =
      CLng(Call(Variant(CreateObject(kChartProgId)), "ExistenceCheck", {Named("Number", value)}));
  // Only a positive id is kept. With found = 42, AccountID becomes 42, while 0 or any negative
  // answer stores 0. The descriptor for the written field is ignored.
  self.get_Properties()->SetValue(Field_AccountID().key, Variant(found > 0 ? found : 0));
}

}  // namespace qxcgl
