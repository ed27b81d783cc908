/*
 * Builds the Purpose entity: its kind tells the shared Entity base which components read and
 * update it, which key holds its id and when it saves. The field list from QXCGL_PURPOSE_MEMBERS
 * is expanded twice, for field rows and for accessors, and ClassInfo expands it a third time to
 * register protocol, field and own members. Only PurposeID gets its own handling.
 */
#include "qxcgl/purpose.h"

#include "core/entity_members.h"
#include "core/field.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  static const EntityKind kind{.id_key = "FPurposeID",
                               .info_prog_id = "QXSCSPurpose.PurposeInfo",
                               .update_prog_id = "QXSCSPurpose.PurposeUpdate",
                               .save_when = SaveWhen::kDictionaryMarked,
                               .reloaded_mark = true,
                               .stamps_machine = false};
  return kind;
}

// Expands just the field entries of the member list; the protocol and own-member slots are ignored
// here.
QXCGL_PURPOSE_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "PurposeID") AddEntityId(b, "PurposeID");
}

}  // namespace

// QXCGL_CLASS names the class the accessor expansion below is written for, and it is undefined
// straight after so no later expansion picks it up.
#define QXCGL_CLASS Purpose
QXCGL_PURPOSE_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

Purpose::Purpose() : Entity(ClassKind()) {}

const TypeInfo* Purpose::ClassInfo() {
  // Built once, on first call, and shared by every later call.
  static const TypeInfo info = [] {
    TypeBuilder b("Purpose", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_PURPOSE_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
