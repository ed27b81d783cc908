// Automation errors across the language boundary: qxcgl.AutomationError in
// Python, qxcgl::AutomationError in C++, each turned into the other with its
// number, description, source, help file and help context.
#ifndef QXCGL_PYTHON_ERRORS_H_
#define QXCGL_PYTHON_ERRORS_H_

#include <pybind11/pybind11.h>

#include <string>

#include "qxcgl/error.h"

namespace qxcgl::python {

namespace py = pybind11;

// The number a Python exception other than qxcgl.AutomationError becomes
// (Visual Basic's "Automation error").
constexpr int32_t kPythonException = 440;

// Raises e in Python as qxcgl.MemberNotFound (an AutomationError that is also
// an AttributeError, so hasattr() and getattr() with a default work).
[[noreturn]] void ThrowMemberNotFound(const AutomationError& e);

// The automation error a Python exception stands for: a qxcgl.AutomationError
// keeps its fields; any other Exception becomes number 440 with the text
// "<type>: <message>" and the given source. Exceptions outside Exception
// (KeyboardInterrupt, SystemExit) are not errors of a call: they are rethrown
// as they are. REQUIRES: the GIL is held.
AutomationError FromPython(py::error_already_set& e, const std::string& source);

// The source of errors raised by a Python object: the name of its class, or
// its own name when it is a class or a function. REQUIRES: the GIL is held.
std::string SourceName(py::handle owner);

// Runs f, which calls into Python on behalf of owner; Python exceptions leave
// it as automation errors (FromPython). REQUIRES: the GIL is held.
template <class F>
auto CallingPython(py::handle owner, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (py::error_already_set& e) {
    throw FromPython(e, SourceName(owner));
  } catch (const py::builtin_exception& e) {
    throw AutomationError(kPythonException, e.what(), SourceName(owner));
  }
}

}  // namespace qxcgl::python

#endif  // QXCGL_PYTHON_ERRORS_H_
