/*
 * Defines InnerClient, an entity loaded through QXSCSOuterClient.InnerClientInfo. Its fields,
 * accessors and script type table are all generated from QXCGL_INNER_CLIENT_MEMBERS, and only the
 * identifier member is added by hand.
 */
#include "qxcgl/inner_client.h"

#include "core/entity_members.h"
#include "core/field.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  // No update component is named and save_when is not set, so every setting left out keeps
  // EntityKind's default value.
  static const EntityKind kind{.id_key = "FInnerClientID",
                               .info_prog_id = "QXSCSOuterClient.InnerClientInfo",
                               .update_prog_id = "",  // read only: there is no Update component
                               .reloaded_mark = true};
  return kind;
}

QXCGL_INNER_CLIENT_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  // Only InnerClientID is handled here; any other own-member name adds nothing.
  if (name == "InnerClientID") AddEntityId(b, "InnerClientID");
}

}  // namespace

#define QXCGL_CLASS InnerClient
QXCGL_INNER_CLIENT_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

InnerClient::InnerClient() : Entity(ClassKind()) {}

const TypeInfo* InnerClient::ClassInfo() {
  // Built once, on first call, and shared by every InnerClient.
  static const TypeInfo info = [] {
    TypeBuilder b("InnerClient", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_INNER_CLIENT_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
