/*
 * Bridges automation errors and Python exceptions. BindErrors runs Python source that defines
 * AutomationError and its MemberNotFound subclass, keeps both classes for the life of the process,
 * and registers a translator so that a C++ AutomationError thrown through pybind11 surfaces as the
 * Python class. SetPythonError builds a Python instance from the five fields of the C++ error, and
 * FromPython reads them back from a raised instance or folds any other Exception into number 440.
 * BindErrors has to run before the other functions, since they read the class handles it stores.
 */
#include "errors.h"

#include <pybind11/eval.h>

#include "bindings.h"
#include "py_ref.h"

namespace qxcgl::python {
namespace {

// The classes are plain Python: an exception class needs Exception as its
// base, and its fields are ordinary attributes.
constexpr const char* kErrorClasses = R"py(
class AutomationError(Exception):
    """An automation error with its number, description and source.

    AutomationError(number, description="", source="", help_file="",
    help_context=0); an empty description takes the standard text of the
    number. Raised by calls into the library; raise it from a component to
    report an error of your own number.
    """

    def __init__(self, number, description="", source="", help_file="", help_context=0):
        number = int(number)
        if 0x80000000 <= number <= 0xFFFFFFFF:  # HRESULT-style numbers written in hex
            number -= 1 << 32
        description = str(description) or _standard_text(number)
        super().__init__(number, description, source, help_file, help_context)
        self.number = number
        self.description = description
        self.source = str(source)
        self.help_file = str(help_file)
        self.help_context = int(help_context)

    def __str__(self):
        where = f"{self.source}: " if self.source else ""
        return f"{where}{self.description} (error {self.number})"


class MemberNotFound(AutomationError, AttributeError):
    """Reading an attribute the object has no member for (error 438)."""
)py";

// Set once at import and kept for the life of the process.
py::handle automation_error_class;
py::handle member_not_found_class;

// The ready instance is passed as the exception value, so its constructor has already filled an
// empty description with the standard text and folded hex numbers to negative ones.
void SetPythonError(py::handle cls, const AutomationError& e) {
  py::object instance = cls(e.number(), e.description(), e.source(), e.help_file(), e.help_context());
  PyErr_SetObject(cls.ptr(), instance.ptr());
}

}  // namespace

void BindErrors(py::module_& m) {
  py::dict scope;
  // exec needs builtins for the class statements and Exception; __name__ becomes the module the
  // classes report in their __module__.
  scope["__builtins__"] = py::module_::import("builtins");
  scope["__name__"] = m.attr("__name__");
  // The class source looks this helper up from C++ when a description is empty.
  scope["_standard_text"] = py::cpp_function([](int32_t number) { return StandardErrorText(number); });
  py::exec(kErrorClasses, scope);
  automation_error_class = Keep(scope["AutomationError"]);
  member_not_found_class = Keep(scope["MemberNotFound"]);
  m.attr("AutomationError") = automation_error_class;
  m.attr("MemberNotFound") = member_not_found_class;

  // Only AutomationError is handled here; any other exception leaves the lambda, and pybind11
  // passes it on to its other translators.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      std::rethrow_exception(p);
    } catch (const AutomationError& e) {
      SetPythonError(automation_error_class, e);
    }
  });
}

void ThrowMemberNotFound(const AutomationError& e) {
  SetPythonError(member_not_found_class, e);
  throw py::error_already_set();
}

AutomationError FromPython(py::error_already_set& e, const std::string& source) {
  if (e.matches(automation_error_class)) {
    py::object v = e.value();
    return AutomationError(v.attr("number").cast<int32_t>(), v.attr("description").cast<std::string>(),
                           v.attr("source").cast<std::string>(), v.attr("help_file").cast<std::string>(),
                           v.attr("help_context").cast<int32_t>());
  }
  if (!e.matches(PyExc_Exception)) throw e;
  std::string text = py::str(e.type().attr("__name__"));
  std::string message = py::str(e.value());
  // An exception without a message yields just its type name; for example, KeyError() gives
  // "KeyError".
  if (!message.empty()) text += ": " + message;
  return AutomationError(kPythonException, std::move(text), source);
}

std::string SourceName(py::handle owner) {
  // A class or a plain function names itself; anything else, a bound method included, is named by
  // its type.
  if (PyType_Check(owner.ptr()) || PyFunction_Check(owner.ptr())) return py::str(owner.attr("__name__"));
  return py::str(py::type::handle_of(owner).attr("__name__"));
}

}  // namespace qxcgl::python
