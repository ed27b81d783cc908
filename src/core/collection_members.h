// The members of the common collection protocol, as rows a class's member
// table places in its own slot order.
#ifndef QXCGL_CORE_COLLECTION_MEMBERS_H_
#define QXCGL_CORE_COLLECTION_MEMBERS_H_

#include "qxcgl/collection.h"

namespace qxcgl {

enum class CollectionMember {
  ListOptions,       // get, let
  Filter,            // get, let
  Sort,              // get, let
  ForbiddenOffline,  // get
  QueryStatus,       // get
  RefreshLocalDb,    // method, does nothing
  Refresh,           // method
  RecordSet,         // get, set
  GetCurrent,        // method
  GetNext,           // method
  Count,             // get
  NewEnum,           // method, dispatch id -4
  Remove,            // method (Key)
  ReadOnlyRecordSet, // get
  PlainNewEnum,      // method, called by name only (no dispatch id -4)
};

void AddCollectionMember(TypeBuilder& b, CollectionMember m);
// Adds the members from first to last, in the order listed above (up to
// Remove).
void AddCollectionMembers(TypeBuilder& b, CollectionMember first, CollectionMember last);

}  // namespace qxcgl

#define QXCGL_COLLECTION_MEMBER(name) ::qxcgl::AddCollectionMember(b, ::qxcgl::CollectionMember::name);

#endif  // QXCGL_CORE_COLLECTION_MEMBERS_H_
