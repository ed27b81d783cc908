// LibraryObject: the base of every class of the library (QXCGL.<Class>).
// Creating the first one in a process runs the library's start-up, whatever
// its class and however it is made: by ProgID or through the typed API.
#ifndef QXCGL_LIBRARY_OBJECT_H_
#define QXCGL_LIBRARY_OBJECT_H_

#include "qxcgl/object.h"

#pragma GCC visibility push(default)
namespace qxcgl {

class LibraryObject : public Object {
 protected:
  // Runs start-up once per process (the offline question and the registry
  // switch); never fails.
  LibraryObject();
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_LIBRARY_OBJECT_H_
