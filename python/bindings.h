// The parts of the qxcgl Python module, each adding its names to the module.
#ifndef QXCGL_PYTHON_BINDINGS_H_
#define QXCGL_PYTHON_BINDINGS_H_

#include <pybind11/pybind11.h>

namespace qxcgl::python {

namespace py = pybind11;

// AutomationError, MemberNotFound; translation of qxcgl::AutomationError.
void BindErrors(py::module_& m);
// Missing, Null, Nothing, ByRef.
void BindValues(py::module_& m);
// Object, Member, CreateObject.
void BindClient(py::module_& m);
// dispatch.
void BindComponents(py::module_& m);
// register, unregister.
void BindRegistration(py::module_& m);
// Dictionary, Vector, Recordset.
void BindLibraryObjects(py::module_& m);
// create_ledger, publish_session, login.
void BindSession(py::module_& m);
// carry_profit_and_loss, carry_earnings.
void BindBooks(py::module_& m);

}  // namespace qxcgl::python

#endif  // QXCGL_PYTHON_BINDINGS_H_
