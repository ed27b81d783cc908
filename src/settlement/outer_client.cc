/*
 * Defines OuterClient, an entity read through QXSCSOuterClient.OuterClientInfo and saved through
 * QXSCSOuterClient.OuterClientUpdate. Its fields, accessors and script type table come from
 * QXCGL_OUTER_CLIENT_MEMBERS, with the identifier added by hand.
 */
#include "qxcgl/outer_client.h"

#include "core/entity_members.h"
#include "core/field.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  // Shared by every OuterClient. Saves follow kDictionaryMarked, and the machine is not stamped.
  static const EntityKind kind{.id_key = "FOuterClientID",
                               .info_prog_id = "QXSCSOuterClient.OuterClientInfo",
                               .update_prog_id = "QXSCSOuterClient.OuterClientUpdate",
                               .save_when = SaveWhen::kDictionaryMarked,
                               .reloaded_mark = true,
                               .stamps_machine = false};
  return kind;
}

QXCGL_OUTER_CLIENT_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  // Only OuterClientID is handled; any other own-member name adds nothing.
  if (name == "OuterClientID") AddEntityId(b, "OuterClientID");
}

}  // namespace

#define QXCGL_CLASS OuterClient
QXCGL_OUTER_CLIENT_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

OuterClient::OuterClient() : Entity(ClassKind()) {}

const TypeInfo* OuterClient::ClassInfo() {
  // Built once, on first call; the transaction context member is added after all listed members.
  static const TypeInfo info = [] {
    TypeBuilder b("OuterClient", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_OUTER_CLIENT_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
