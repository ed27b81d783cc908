/*
 * Constructing any LibraryObject first makes sure the session is started.
 */
#include "qxcgl/library_object.h"

#include "session/session_context.h"

namespace qxcgl {

LibraryObject::LibraryObject() { session::EnsureStarted(); }

}  // namespace qxcgl
