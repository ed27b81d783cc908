// QXCGL: general-ledger business objects, created by ProgID and driven through
// typed C++ calls or late-bound by member name.
//
// A host calls Initialize() once (it is idempotent and thread-safe) before
// creating objects: it registers every QXCGL.<Class> and the suite's
// components under their ProgIDs in this process.
#ifndef QXCGL_QXCGL_H_
#define QXCGL_QXCGL_H_

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/dictionary.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/error.h"
#include "qxcgl/object.h"
#include "qxcgl/recordset.h"
#include "qxcgl/variant.h"
#include "qxcgl/vector.h"

#pragma GCC visibility push(default)
namespace qxcgl {

void Initialize();

// Records the session's offline switch (the registry value of the current
// user and account set) and the process-wide offline state. A switch that
// cannot be written stays as it was, without an error.
void SetOfflineMode(bool offline);

// True when the session's offline switch reads OFFLINE (in any case) after
// the library's start-up; a switch that is not set or cannot be read reads
// as online. Reading it back after SetOfflineMode tells whether it took.
bool ReadOfflineMode();

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_QXCGL_H_
