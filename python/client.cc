/*
 * Lets a Python script drive library objects late-bound: reading or assigning an attribute,
 * calling, indexing and iterating a qxcgl.Object become Invoke calls by member name, or InvokeId
 * calls with the default or new-enum dispatch id. GetAttribute uses the object's type information
 * to decide whether a name is read at once or returned as a qxcgl.Member, whose own call or index
 * then makes the real call. CallArgs turns each call's Python arguments into Args and keeps a
 * fixed Variant for each qxcgl.ByRef cell. Finish copies changed by-reference values back into
 * their cells before converting the result.
 */
#include "client.h"

#include <pybind11/stl.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bindings.h"
#include "errors.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/error.h"
#include "values.h"

namespace qxcgl::python {
namespace {

// Equality and hashing go by this pointer, so two wrappers over one library object compare equal
// and hash alike.
struct AutomationObject {
  ObjectPtr object;
};

// obj.Name where Name needs a call: a method, or a property with parameters.
struct BoundMember {
  ObjectPtr object;
  std::string name;
};

struct EnumeratorIterator {
  ObjectPtr enumerator;
};

// The arguments of one call from a script: positional ones, then named ones
// (keyword arguments). A qxcgl.ByRef cell goes by reference; a value the
// callee leaves in it is copied back to the cell after the call.
class CallArgs {
 public:
  CallArgs() = default;
  // Positional arguments come first, then keyword arguments in the order the kwargs dict holds
  // them, each keeping its name for the callee.
  CallArgs(const py::args& args, const py::kwargs& kwargs) {
    for (py::handle a : args) Add(a);
    for (auto [name, value] : kwargs) Add(value, name.cast<std::string>());
  }
  // The arguments of obj[key]: a tuple key gives one per element.
  static CallArgs Index(py::handle key) {
    // Python passes obj[1, 2] as one tuple key, so it yields two arguments; obj[5] yields one.
    CallArgs a;
    if (py::isinstance<py::tuple>(key)) {
      for (py::handle k : key) a.Add(k);
    } else {
      a.Add(key);
    }
    return a;
  }

  void Add(py::handle value, std::string name = {}) {
    if (!IsByRef(value)) {
      Arg a{ToVariant(value)};
      a.name = std::move(name);
      args_.push_back(std::move(a));
      return;
    }
    // The Variant lives on the heap so that its address stays fixed while refs_ grows; the Arg
    // made by ByRef points at it.
    Ref r{py::reinterpret_borrow<py::object>(value), std::make_unique<Variant>(ToVariant(ByRefValue(value))), {}};
    // The snapshot lets WriteBack tell whether the callee changed the value.
    r.before = *r.value;
    Arg a = ByRef(*r.value);
    a.name = std::move(name);
    args_.push_back(std::move(a));
    refs_.push_back(std::move(r));
  }

  bool empty() const { return args_.empty(); }
  std::span<const Arg> span() const { return args_; }
  // Set for a value that is an object (Nothing included), Let otherwise.
  CallKind AssignKind() const { return args_.back().get().IsObject() ? CallKind::Set : CallKind::Let; }

  // A cell is rewritten only when its value changed, so a cell the callee left alone keeps the
  // Python object it held.
  void WriteBack() const {
    for (const Ref& r : refs_)
      if (!(*r.value == r.before)) ByRefValue(r.cell) = ToPython(*r.value);
  }

 private:
  struct Ref {
    py::object cell;
    std::unique_ptr<Variant> value;  // stable address for the callee
    Variant before;
  };
  std::vector<Arg> args_;
  std::vector<Ref> refs_;
};

// The write-back comes first and runs only when the call returned; an exception from Invoke leaves
// every ByRef cell as it was.
py::object Finish(const Variant& result, const CallArgs& args) {
  args.WriteBack();
  return ToPython(result);
}

py::object Invoke(Object& o, std::string_view name, CallKind kind, const CallArgs& args) {
  return Finish(o.Invoke(name, kind, args.span()), args);
}

// A null MemberInfo, meaning no member of that kind, counts as taking no parameters.
bool TakesParameters(const MemberInfo* m) { return m && !m->params.empty(); }

// Whether reading obj.name must wait for the call or index that follows:
// true for a method, for a property that takes parameters, and for a
// write-only one that does (obj.SetProps["FNumber"] = v).
bool NeedsCall(const TypeInfo& ti, std::string_view name) {
  // A method wins over a property of the same name.
  if (ti.Find(name, CallKind::Method)) return true;
  // A readable property is decided by its getter alone; its setters are not consulted.
  if (const MemberInfo* get = ti.Find(name, CallKind::Get)) return TakesParameters(get);
  // Reached only for a name with no getter, so a write-only property with parameters still becomes
  // a Member to index.
  return TakesParameters(ti.Find(name, CallKind::Let)) || TakesParameters(ti.Find(name, CallKind::Set));
}

py::object GetAttribute(const AutomationObject& self, const std::string& name) {
  // Special names raise AttributeError at once, so Python's probes for them never reach the
  // library object.
  if (name.starts_with("__")) throw py::attribute_error(name);
  const TypeInfo* ti = self.object->type_info();
  if (!ti || NeedsCall(*ti, name)) return py::cast(BoundMember{self.object, name});
  try {
    return ToPython(self.object->Invoke(name, CallKind::Get, {}));
  } catch (const AutomationError& e) {
    // Nothing to read: no such member, or a write-only property. A 438 from
    // inside a property get passes as it is.
    if (e.number() == err::kNoSuchMember && !ti->Find(name, CallKind::Get)) ThrowMemberNotFound(e);
    // Every other error, a 438 from inside an existing getter included, propagates unchanged.
    throw;
  }
}

std::string ClassName(const Object& o) {
  const TypeInfo* ti = o.type_info();
  return ti ? ti->class_name : std::string();
}

std::vector<std::string> MemberNames(const Object& o) {
  std::vector<std::string> names;
  if (const TypeInfo* ti = o.type_info()) {
    for (const MemberInfo& m : ti->members) {
      if (m.hidden) continue;
      bool listed = false;
      // Names are compared without regard to case, so "Name" listed as Get and "name" listed as
      // Let appear once, in the first spelling met.
      for (const std::string& n : names) listed = listed || EqualsNoCase(n, m.name);
      if (!listed) names.push_back(m.name);
    }
  }
  return names;
}

EnumeratorIterator Iterate(const AutomationObject& self) {
  // An enumerator is walked directly; any other object is asked for its new-enum member, and the
  // result is passed through Deref before it is taken as an object.
  if (std::dynamic_pointer_cast<Enumerator>(self.object)) return {self.object};
  Variant e = self.object->InvokeId(kDispIdNewEnum, CallKind::Method, {});
  Deref(e);
  return {e.AsObject()};
}

py::object NextElement(const EnumeratorIterator& it) {
  Variant element;
  Arg a = ByRef(element);
  // Next receives the element by reference and fills it; a false return ends the Python iteration.
  if (!CBool(it.enumerator->Invoke("Next", CallKind::Method, std::span<const Arg>(&a, 1)))) throw py::stop_iteration();
  return ToPython(element);
}

constexpr const char* kObjectDoc = R"(A library object, called late-bound by member name.

obj.Name reads a property; obj.Name = v assigns it (Set for an object value,
Let otherwise). A method, or a property that takes parameters, reads as a
qxcgl.Member to call: obj.GetNext(), obj.Item("key"); keyword arguments are
named arguments. obj(args) and obj[key] read the default member,
obj[key] = v assigns it; for x in obj walks the enumerator. An object
without type information gives a qxcgl.Member for every name.)";

constexpr const char* kMemberDoc = R"(A member of a library object, waiting for its call.

member(args) calls it as a method (on an object without type information, a
call without arguments reads the property instead); member[index] reads it as
a property with parameters and member[index] = v assigns it.)";

}  // namespace

// Each call makes a new wrapper; __eq__ and __hash__ compare the wrapped pointer, so separate
// wrappers of one object still match.
py::object Wrap(ObjectPtr object) { return py::cast(AutomationObject{std::move(object)}); }

ObjectPtr WrappedObject(py::handle value) {
  return py::isinstance<AutomationObject>(value) ? value.cast<const AutomationObject&>().object : nullptr;
}

void BindClient(py::module_& m) {
  py::class_<AutomationObject>(m, "Object", kObjectDoc)
      .def("__getattr__", &GetAttribute)
      .def("__setattr__",
           [](const AutomationObject& self, const std::string& name, py::handle value) {
             // As with reading, assigning a special name never reaches the object.
             if (name.starts_with("__")) throw py::attribute_error(name);
             CallArgs a;
             a.Add(value);
             // The kind follows the value: obj.Owner = some_object is a Set, obj.Name = "x" a Let.
             self.object->Invoke(name, a.AssignKind(), a.span());
           })
      .def("__call__",
           [](const AutomationObject& self, const py::args& args, const py::kwargs& kwargs) {
             CallArgs a(args, kwargs);
             // obj(args) reads the default member as a Get with parameters, not as a method call.
             return Finish(self.object->InvokeId(kDispIdDefault, CallKind::Get, a.span()), a);
           })
      .def("__getitem__",
           [](const AutomationObject& self, py::handle key) {
             CallArgs a = CallArgs::Index(key);
             return Finish(self.object->InvokeId(kDispIdDefault, CallKind::Get, a.span()), a);
           })
      .def("__setitem__",
           [](const AutomationObject& self, py::handle key, py::handle value) {
             CallArgs a = CallArgs::Index(key);
             // The value goes after the index arguments: obj["A", 2] = v sends "A", 2, v.
             a.Add(value);
             self.object->InvokeId(kDispIdDefault, a.AssignKind(), a.span());
           })
      .def("__iter__", &Iterate)
      .def("__dir__", [](const AutomationObject& self) { return MemberNames(*self.object); })
      .def("__repr__",
           [](const AutomationObject& self) {
             std::string name = ClassName(*self.object);
             return name.empty() ? std::string("<qxcgl.Object>") : "<qxcgl.Object " + name + ">";
           })
      .def("__eq__",
           [](const AutomationObject& self, py::handle other) -> py::object {
             ObjectPtr o = WrappedObject(other);
             // For a value that is not a qxcgl.Object, NotImplemented lets Python try the other
             // operand and then fall back to identity.
             if (!o) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             return py::bool_(o == self.object);
           })
      .def("__hash__", [](const AutomationObject& self) { return std::hash<ObjectPtr>()(self.object); });

  py::class_<BoundMember>(m, "Member", kMemberDoc)
      .def("__call__",
           [](const BoundMember& b, const py::args& args, const py::kwargs& kwargs) {
             CallArgs a(args, kwargs);
             // Without type information every name became a Member, so a call with no arguments
             // reads the property; with type information it is always a method call.
             CallKind kind = a.empty() && !b.object->type_info() ? CallKind::Get : CallKind::Method;
             return Invoke(*b.object, b.name, kind, a);
           })
      .def("__getitem__",
           [](const BoundMember& b, py::handle key) {
             // member[i] reads the member as a property with i as its parameters; a tuple key
             // gives several.
             return Invoke(*b.object, b.name, CallKind::Get, CallArgs::Index(key));
           })
      .def("__setitem__",
           [](const BoundMember& b, py::handle key, py::handle value) {
             CallArgs a = CallArgs::Index(key);
             a.Add(value);
             b.object->Invoke(b.name, a.AssignKind(), a.span());
           })
      .def("__repr__", [](const BoundMember& b) {
        std::string owner = ClassName(*b.object);
        return "<qxcgl.Member " + (owner.empty() ? b.name : owner + "." + b.name) + ">";
      });

  py::class_<EnumeratorIterator>(m, "Iterator", "Walks a library enumerator.")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &NextElement);

  // The result goes through Variant and ToPython, so it becomes whatever ToPython makes of that
  // object.
  m.def(
      "CreateObject", [](const std::string& prog_id) { return ToPython(Variant(CreateObject(prog_id))); },
      py::arg("prog_id"),
      "Creates the object registered under the ProgID (compared without regard to case). A library object "
      "comes as a qxcgl.Object, one registered from Python as the object its factory made.");
}

}  // namespace qxcgl::python
