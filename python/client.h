// qxcgl.Object: the dynamic object a script holds for a library object.
// Attribute reads, writes, calls, indexing and iteration become late-bound
// calls on the object it wraps.
#ifndef QXCGL_PYTHON_CLIENT_H_
#define QXCGL_PYTHON_CLIENT_H_

#include <pybind11/pybind11.h>

#include "qxcgl/object.h"

namespace qxcgl::python {

namespace py = pybind11;

// A new qxcgl.Object over object. REQUIRES: object is not null; the GIL is held.
py::object Wrap(ObjectPtr object);
// The object a qxcgl.Object wraps; nullptr for any other Python value.
ObjectPtr WrappedObject(py::handle value);

}  // namespace qxcgl::python

#endif  // QXCGL_PYTHON_CLIENT_H_
