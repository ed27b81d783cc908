/*
 * Drops held Python references only under the GIL and only while the interpreter still runs;
 * otherwise it lets them go without touching Python.
 */
#include "py_ref.h"

namespace qxcgl::python {

bool InterpreterRunning() {
#if PY_VERSION_HEX >= 0x030D0000
  return Py_IsInitialized() && !Py_IsFinalizing();
#else
  return Py_IsInitialized() && !_Py_IsFinalizing();
#endif
}

PyRef::~PyRef() {
  if (!object_) return;
  if (!InterpreterRunning()) {
    object_.release();
    return;
  }
  py::gil_scoped_acquire gil;
  object_ = py::object();
}

}  // namespace qxcgl::python
