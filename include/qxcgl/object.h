// Automation objects: reference-counted, each class describing its members
// once, in slot order. That description (TypeInfo) is the type library: it
// gives late-bound Invoke by name, the default member (dispatch id 0), the
// enumerator (-4) and the listing that `qxcgl typelib` prints.
#ifndef QXCGL_OBJECT_H_
#define QXCGL_OBJECT_H_

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qxcgl/error.h"
#include "qxcgl/variant.h"

#pragma GCC visibility push(default)
namespace qxcgl {

enum class CallKind : uint8_t { Method, Get, Let, Set };

constexpr int32_t kDispIdDefault = 0;
constexpr int32_t kDispIdNewEnum = -4;

// One argument of a late-bound call: by value, or by reference to the
// caller's variable (the callee may write to it); optionally named.
struct Arg {
  Variant value;
  Variant* ref = nullptr;
  std::string name;

  Arg(Variant v) : value(std::move(v)) {}  // NOLINT: implicit by design
  Arg(const char* v) : value(v) {}         // NOLINT
  Arg(int32_t v) : value(v) {}             // NOLINT
  Arg(bool v) : value(v) {}                // NOLINT
  Arg(double v) : value(v) {}              // NOLINT
  Arg(std::string v) : value(std::move(v)) {}  // NOLINT
  Arg(ObjectPtr v) : value(std::move(v)) {}    // NOLINT

  const Variant& get() const { return ref ? *ref : value; }
};
Arg ByRef(Variant& v);
Arg Named(std::string name, Variant v);
Arg NamedRef(std::string name, Variant& v);
// The missing-argument marker, for an omitted optional argument.
Arg Omitted();

struct ParamInfo {
  std::string name;
  VT type = VT::Variant;
  bool optional = false;
  bool by_ref = false;
};

// Arguments as the callee sees them: positional, named ones placed, omitted
// optional ones holding the missing marker. For Let and Set the value being
// assigned is the last one. Writing to a by-reference parameter writes the
// caller's variable.
class Params {
 public:
  size_t size() const { return slots_.size(); }
  Variant& operator[](size_t i) const { return *slots_.at(i); }
  // True when the argument was omitted (or passed as the missing marker).
  bool missing(size_t i) const { return i >= slots_.size() || slots_[i]->IsMissing(); }
  // The value assigned by Let or Set.
  Variant& value() const { return *slots_.back(); }

 private:
  friend class Dispatcher;
  std::vector<Variant*> slots_;
  std::vector<Variant> owned_;
};

class Object;
using MemberHandler = std::function<Variant(Object& self, Params& params)>;

struct MemberInfo {
  std::string name;
  CallKind kind = CallKind::Method;
  int32_t dispid = 0;
  std::vector<ParamInfo> params;
  VT result = VT::Empty;  // Empty: no result
  bool hidden = false;
  MemberHandler handler;
  // The interface the member belongs to when it is not the class's default
  // one (ISetXactContext's SetTransactionContext); "" for the default.
  std::string interface_name;
};

// A class's members in slot order, and how it is registered.
class TypeInfo {
 public:
  std::string class_name;
  std::string prog_id;         // "" when the class is not registered
  std::string interface_name;  // default dispatch interface, "_" + class name
  bool creatable = false;
  std::vector<MemberInfo> members;

  // Finds a member by name (case-insensitive) and kind; nullptr when none.
  const MemberInfo* Find(std::string_view name, CallKind kind) const;
  const MemberInfo* Find(int32_t dispid, CallKind kind) const;
};

// Builds a TypeInfo row by row. Dispatch ids are given per name in slot order
// (a property's get, let and set share one); Default() and Enumerator() mark
// the member of dispatch id 0 and -4.
class TypeBuilder {
 public:
  TypeBuilder(std::string class_name, bool creatable = false, bool registered = true);

  TypeBuilder& Get(std::string name, VT result, MemberHandler h, std::vector<ParamInfo> params = {});
  TypeBuilder& Let(std::string name, VT type, MemberHandler h, std::vector<ParamInfo> params = {});
  TypeBuilder& Set(std::string name, MemberHandler h, std::vector<ParamInfo> params = {});
  TypeBuilder& Method(std::string name, VT result, MemberHandler h, std::vector<ParamInfo> params = {});
  // Marks the member added last (all entries with its name) as the default.
  TypeBuilder& Default();
  // Marks the member added last as the hidden enumerator (dispatch id -4).
  TypeBuilder& Enumerator();
  TypeBuilder& Hidden();
  // Moves the member added last to another interface the class implements.
  TypeBuilder& OfInterface(std::string interface_name);

  TypeInfo Build();

 private:
  TypeBuilder& Add(std::string name, CallKind kind, VT result, MemberHandler h, std::vector<ParamInfo> params);
  TypeInfo info_;
  int32_t next_dispid_ = 1;
};

// Parameter shorthands for member descriptions.
ParamInfo In(std::string name, VT type = VT::Variant);
ParamInfo Opt(std::string name, VT type = VT::Variant);
ParamInfo Ref(std::string name, VT type = VT::Variant);
ParamInfo OptRef(std::string name, VT type = VT::Variant);

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;

  // The class's description; nullptr for objects without a static one
  // (script objects, test fakes), which override Invoke.
  virtual const TypeInfo* type_info() const = 0;

  // Late-bound call by member name (case-insensitive). Raises 438 for an
  // unknown member, 448 for an unknown named argument, 449 for a missing
  // required one, 450 for a wrong count.
  virtual Variant Invoke(std::string_view name, CallKind kind, std::span<const Arg> args);
  // Late-bound call by dispatch id (0: default member, -4: enumerator).
  virtual Variant InvokeId(int32_t dispid, CallKind kind, std::span<const Arg> args);
};

// Runs a described member: resolves the arguments against its parameters and
// calls its handler.
class Dispatcher {
 public:
  static Variant Call(Object& self, const MemberInfo& member, std::span<const Arg> args);
};

// Late-bound helpers in the manner of an automation client.
Variant Call(const Variant& obj, std::string_view method, std::initializer_list<Arg> args = {});
Variant GetProp(const Variant& obj, std::string_view prop, std::initializer_list<Arg> args = {});
void LetProp(const Variant& obj, std::string_view prop, Variant value, std::initializer_list<Arg> index = {});
void SetProp(const Variant& obj, std::string_view prop, Variant object, std::initializer_list<Arg> index = {});
// obj(args...): the default member, read.
Variant CallDefault(const Variant& obj, std::initializer_list<Arg> args = {});
// The object of a variant; raises 91 for Nothing and 424 for a non-object.
Object& Deref(const Variant& obj);

// What p points to; raises 91 (object variable not set) for nullptr. Members
// reach the state an object is initialised with through it, so that a member
// called before initialisation fails as an automation error.
template <class T>
T& Required(const std::shared_ptr<T>& p) {
  if (!p) Raise(err::kObjectNotSet);
  return *p;
}

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_OBJECT_H_
