// PythonComponent: a Python object as the library sees it, an automation
// object without type information whose late-bound calls become attribute
// reads, writes and calls on the Python object.
//
//   Get     the attribute, matched by name without regard to case; a function
//           or method is called (with the arguments); any other value is
//           returned, indexed by the arguments when there are any.
//   Method  the attribute called with the arguments (a value that cannot be
//           called is read as for Get).
//   Let/Set the attribute assigned; with index arguments, attr[index] = value.
//   dispid 0  the object itself: obj[index] (obj[index] = value to assign),
//           or obj(args) for a callable object.
//   dispid -4 and "_NewEnum"  an enumerator over iter(obj).
//
// Positional arguments keep their order; named arguments become keyword
// arguments, matched to the callable's parameters without regard to case (an
// unknown one raises 448). An omitted argument arrives as qxcgl.Missing, a
// by-reference one as a qxcgl.ByRef cell whose final .value the caller gets.
// Names starting with "__" are never members. Unknown members raise 438;
// Python exceptions leave as automation errors (see errors.h) whose source is
// the name of the component's class.
#ifndef QXCGL_PYTHON_COMPONENT_H_
#define QXCGL_PYTHON_COMPONENT_H_

#include <pybind11/pybind11.h>

#include <memory>
#include <span>
#include <string_view>

#include "py_ref.h"
#include "qxcgl/object.h"

namespace qxcgl::python {

class PythonComponent : public Object {
 public:
  // The component over target: while one is alive, the same one, so that the
  // object keeps its identity on every trip through the library.
  // REQUIRES: the GIL is held.
  static std::shared_ptr<PythonComponent> For(py::handle target);
  ~PythonComponent() override;

  const TypeInfo* type_info() const override { return nullptr; }
  Variant Invoke(std::string_view name, CallKind kind, std::span<const Arg> args) override;
  Variant InvokeId(int32_t dispid, CallKind kind, std::span<const Arg> args) override;

  // REQUIRES: the GIL is held.
  const py::object& target() const { return target_.get(); }

 private:
  explicit PythonComponent(py::object target) : target_(std::move(target)) {}
  Variant Member(std::string_view name, CallKind kind, std::span<const Arg> args);
  Variant Default(CallKind kind, std::span<const Arg> args);

  PyRef target_;
};

}  // namespace qxcgl::python

#endif  // QXCGL_PYTHON_COMPONENT_H_
