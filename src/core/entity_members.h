// The members of the common entity protocol, as rows a class's member table
// places in its own slot order.
#ifndef QXCGL_CORE_ENTITY_MEMBERS_H_
#define QXCGL_CORE_ENTITY_MEMBERS_H_

#include "qxcgl/entity.h"

namespace qxcgl {

enum class EntityMember {
  ForbiddenOffline,  // get
  QueryStatus,       // get
  Construct,         // method (dict by reference, xa by reference)
  Modified,          // get
  MarkModified,      // get "Modified": the dictionary's modified mark
  Properties,        // get, the default member
  PlainProperties,   // get, Properties where it is not the default member
  Refresh,           // method
  SaveChanges,       // method
  CancelChanges,     // method
  Clone,             // method → a new unsaved entity
};

void AddEntityMember(TypeBuilder& b, EntityMember m);
// The identifier member (AccountID, VoucherID, ...): get.
void AddEntityId(TypeBuilder& b, const char* name);
// ISetXactContext.SetTransactionContext, on its own interface.
void AddTransactionContext(TypeBuilder& b);

}  // namespace qxcgl

// Expansion of a member table's protocol rows inside a .cc file.
#define QXCGL_PROTOCOL_MEMBER(name) ::qxcgl::AddEntityMember(b, ::qxcgl::EntityMember::name);

#endif  // QXCGL_CORE_ENTITY_MEMBERS_H_
