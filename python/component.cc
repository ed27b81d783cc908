#include "component.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bindings.h"
#include "client.h"
#include "errors.h"
#include "py_ref.h"
#include "qxcgl/convert.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/error.h"
#include "values.h"

namespace qxcgl::python {
namespace {

// Live components by the Python object they stand for. Touched under the GIL
// only. Never destroyed, so that a component released during process exit
// still finds it.
using ComponentMap = std::unordered_map<PyObject*, std::weak_ptr<PythonComponent>>;
ComponentMap& Components() {
  static auto* components = new ComponentMap;
  return *components;
}

// Walks a Python iterable for the library's standard enumerator.
class PythonWalker : public IWalkVariant {
 public:
  explicit PythonWalker(py::object iterable)
      : iterable_(std::move(iterable)), iterator_(py::iter(iterable_.get())) {}

  void Next(Variant& next, bool& more) override {
    py::gil_scoped_acquire gil;
    CallingPython(iterable_.get(), [&] {
      if (py::object item = Advance()) {
        next = ToVariant(item);
        more = true;
      }
    });
  }
  void Skip(bool& more) override {
    py::gil_scoped_acquire gil;
    CallingPython(iterable_.get(), [&] {
      if (Advance()) more = true;
    });
  }
  void Reset() override {
    py::gil_scoped_acquire gil;
    CallingPython(iterable_.get(), [&] { iterator_.get() = py::iter(iterable_.get()); });
  }

 private:
  // The next item, or a null object when the iteration is over.
  py::object Advance() {
    PyObject* item = PyIter_Next(iterator_.get().ptr());
    if (!item && PyErr_Occurred()) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(item);
  }

  PyRef iterable_;
  PyRef iterator_;
};

// The attribute that answers a member name: the exact name, else the first
// one equal to it without regard to case; nullopt when there is none.
std::optional<std::string> FindAttribute(const py::object& target, std::string_view name) {
  if (name.starts_with("__")) return std::nullopt;
  std::string exact(name);
  if (py::hasattr(target, exact.c_str())) return exact;
  auto names = py::reinterpret_steal<py::list>(PyObject_Dir(target.ptr()));
  if (!names) throw py::error_already_set();
  for (py::handle n : names) {
    std::string candidate = n.cast<std::string>();
    if (!candidate.starts_with("__") && EqualsNoCase(candidate, name)) return candidate;
  }
  return std::nullopt;
}

std::string FindMember(const py::object& target, std::string_view name) {
  std::optional<std::string> attr = FindAttribute(target, name);
  if (!attr) Raise(err::kNoSuchMember);
  return *attr;
}

// inspect.isroutine and inspect.signature, set once at import.
py::handle is_routine;
py::handle signature;

bool IsRoutine(py::handle value) { return is_routine(value).cast<bool>(); }

// Keyword names a callable accepts, for matching named arguments without
// regard to case. `open`: it takes any keyword (**kwargs, or a signature
// Python cannot tell).
struct Keywords {
  std::vector<std::string> names;
  bool open = true;

  explicit Keywords(const py::object& callable) {
    py::object sig;
    try {
      sig = signature(callable);
    } catch (py::error_already_set& e) {
      if (e.matches(PyExc_ValueError) || e.matches(PyExc_TypeError)) return;
      throw;
    }
    open = false;
    constexpr int kPositionalOrKeyword = 1, kKeywordOnly = 3, kVarKeyword = 4;
    for (py::handle p : sig.attr("parameters").attr("values")()) {
      int kind = p.attr("kind").cast<int>();
      if (kind == kVarKeyword) open = true;
      if (kind == kPositionalOrKeyword || kind == kKeywordOnly) names.push_back(p.attr("name").cast<std::string>());
    }
  }

  std::string For(const std::string& name) const {
    for (const std::string& n : names)
      if (n == name) return n;
    for (const std::string& n : names)
      if (EqualsNoCase(n, name)) return n;
    if (!open) Raise(err::kNamedArgNotFound);
    return name;
  }
};

// callable(args...). The callee may replace the .value of a by-reference
// cell; the new value is then written to the caller's variable.
Variant CallPython(const py::object& callable, std::span<const Arg> args) {
  struct Ref {
    py::object cell;
    py::object before;
    Variant* target;
  };
  py::list positional;
  py::dict named;
  std::optional<Keywords> keywords;
  std::vector<Ref> refs;
  for (const Arg& a : args) {
    py::object value = ToPython(a.get());
    if (a.ref) {
      refs.push_back(Ref{NewByRef(value), value, a.ref});
      value = refs.back().cell;
    }
    if (a.name.empty()) {
      positional.append(value);
      continue;
    }
    if (!keywords) keywords.emplace(callable);
    named[py::str(keywords->For(a.name))] = value;
  }
  py::object result = callable(*positional, **named);
  for (const Ref& r : refs) {
    const py::object& now = ByRefValue(r.cell);
    if (!now.is(r.before)) *r.target = ToVariant(now);
  }
  return ToVariant(result);
}

// obj[index] for the arguments of a call: one argument is the key itself,
// several make a tuple. Named arguments have no place in an index.
py::object IndexKey(std::span<const Arg> index) {
  for (const Arg& a : index)
    if (!a.name.empty()) Raise(err::kNamedArgNotFound);
  if (index.size() == 1) return ToPython(index[0].get());
  py::tuple key(index.size());
  for (size_t i = 0; i < index.size(); ++i) key[i] = ToPython(index[i].get());
  return key;
}

Variant NewEnum(const py::object& target) {
  if (!py::hasattr(target, "__iter__")) Raise(err::kNoSuchMember);
  return Variant(MakeEnumerator(std::make_shared<PythonWalker>(target)));
}

}  // namespace

std::shared_ptr<PythonComponent> PythonComponent::For(py::handle target) {
  std::weak_ptr<PythonComponent>& slot = Components()[target.ptr()];
  if (auto live = slot.lock()) return live;
  std::shared_ptr<PythonComponent> made(new PythonComponent(py::reinterpret_borrow<py::object>(target)));
  slot = made;
  return made;
}

PythonComponent::~PythonComponent() {
  if (!InterpreterRunning()) return;
  py::gil_scoped_acquire gil;
  // A newer component for the same object may already have taken the slot.
  auto it = Components().find(target().ptr());
  if (it != Components().end() && it->second.expired()) Components().erase(it);
}

Variant PythonComponent::Invoke(std::string_view name, CallKind kind, std::span<const Arg> args) {
  py::gil_scoped_acquire gil;
  return CallingPython(target(), [&] {
    if (EqualsNoCase(name, "_NewEnum")) return NewEnum(target());
    return Member(name, kind, args);
  });
}

Variant PythonComponent::InvokeId(int32_t dispid, CallKind kind, std::span<const Arg> args) {
  py::gil_scoped_acquire gil;
  return CallingPython(target(), [&] {
    if (dispid == kDispIdNewEnum) return NewEnum(target());
    if (dispid != kDispIdDefault) Raise(err::kNoSuchMember);
    return Default(kind, args);
  });
}

Variant PythonComponent::Member(std::string_view name, CallKind kind, std::span<const Arg> args) {
  const std::string attr = FindMember(target(), name);
  if (kind == CallKind::Let || kind == CallKind::Set) {
    if (args.empty()) Raise(err::kWrongArgCount);
    py::object value = ToPython(args.back().get());
    if (args.size() == 1) {
      py::setattr(target(), attr.c_str(), value);
    } else {
      target().attr(attr.c_str())[IndexKey(args.first(args.size() - 1))] = value;
    }
    return {};
  }
  py::object value = target().attr(attr.c_str());
  if (IsRoutine(value) || (kind == CallKind::Method && PyCallable_Check(value.ptr()))) return CallPython(value, args);
  if (args.empty()) return ToVariant(value);
  return ToVariant(value[IndexKey(args)]);
}

Variant PythonComponent::Default(CallKind kind, std::span<const Arg> args) {
  const py::object& self = target();
  if (kind == CallKind::Let || kind == CallKind::Set) {
    if (args.size() < 2 || !py::hasattr(self, "__setitem__")) Raise(err::kNoSuchMember);
    self[IndexKey(args.first(args.size() - 1))] = ToPython(args.back().get());
    return {};
  }
  if (!args.empty() && py::hasattr(self, "__getitem__")) return ToVariant(self[IndexKey(args)]);
  if (PyCallable_Check(self.ptr())) return CallPython(self, args);
  Raise(err::kNoSuchMember);
}

void BindComponents(py::module_& m) {
  py::module_ inspect = py::module_::import("inspect");
  is_routine = Keep(inspect.attr("isroutine"));
  signature = Keep(inspect.attr("signature"));
  m.def(
      "dispatch",
      [](py::handle target) {
        return WrappedObject(target) ? py::reinterpret_borrow<py::object>(target) : Wrap(PythonComponent::For(target));
      },
      py::arg("target"),
      "The object as the library sees it: a qxcgl.Object whose calls reach target through the automation layer, "
      "exactly as the library's own calls reach a component. A qxcgl.Object is returned as it is.");
}

}  // namespace qxcgl::python
