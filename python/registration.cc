// qxcgl.register / qxcgl.unregister: Python factories under ProgIDs.
#include <map>
#include <memory>
#include <string>

#include "bindings.h"
#include "errors.h"
#include "py_ref.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/error.h"
#include "values.h"

namespace qxcgl::python {
namespace {

// Registrations made from Python, by lower-case ProgID. Each one restores, when
// dropped, what the ProgID named before. Touched under the GIL only; emptied at
// interpreter exit so that no factory outlives Python.
using Registrations = std::map<std::string, std::unique_ptr<ScopedRegistration>>;
Registrations& TheRegistrations() {
  static auto* registrations = new Registrations;
  return *registrations;
}

ObjectPtr Make(const PyRef& factory) {
  py::gil_scoped_acquire gil;
  Variant made = CallingPython(factory.get(), [&] { return ToVariant(factory.get()()); });
  if (!made.IsObject() || made.IsNothing()) Raise(err::kCannotCreate);
  return made.AsObject();
}

void Register(const std::string& prog_id, py::object factory) {
  if (!PyCallable_Check(factory.ptr())) throw py::type_error("the factory must be callable");
  const std::string key = ToLower(prog_id);
  TheRegistrations().erase(key);  // first restore what was there before
  auto shared = std::make_shared<PyRef>(std::move(factory));
  TheRegistrations()[key] = std::make_unique<ScopedRegistration>(prog_id, [shared] { return Make(*shared); });
}

}  // namespace

void BindRegistration(py::module_& m) {
  m.def("register", &Register, py::arg("prog_id"), py::arg("factory"),
        "Puts a Python callable under a ProgID for this process: CreateObject(prog_id), in the library or in a "
        "script, calls factory() and uses what it returns (any Python object; the library calls its attributes). "
        "Registering the ProgID again replaces the factory.");
  m.def(
      "unregister", [](const std::string& prog_id) { TheRegistrations().erase(ToLower(prog_id)); },
      py::arg("prog_id"),
      "Takes away the Python factory under the ProgID and restores what the ProgID named before it was "
      "registered from Python. Does nothing for a ProgID not registered from Python.");
  py::module_::import("atexit").attr("register")(py::cpp_function([] { TheRegistrations().clear(); }));
}

}  // namespace qxcgl::python
