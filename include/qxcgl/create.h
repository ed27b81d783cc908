// CreateObject: a registry of factories keyed by ProgID (case-insensitive).
#ifndef QXCGL_CREATE_H_
#define QXCGL_CREATE_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "qxcgl/object.h"

#pragma GCC visibility push(default)
namespace qxcgl {

using ObjectFactory = std::function<ObjectPtr()>;

// Creates the object registered under progId; raises 429 for an unknown one.
ObjectPtr CreateObject(std::string_view prog_id);

// Registers (or replaces) the factory under progId. The type info, when given,
// lists the class in the type library.
void RegisterClass(std::string prog_id, ObjectFactory factory, const TypeInfo* info = nullptr);
// The same with the type info made when the type library is first read
// (RegisteredTypes), so that registering a class does not build its
// description. REQUIRES: describe returns the same info on every call.
void RegisterClass(std::string prog_id, ObjectFactory factory, const TypeInfo* (*describe)());
void UnregisterClass(std::string_view prog_id);
bool IsRegistered(std::string_view prog_id);

// Type infos of every registered class whose ProgID starts with prefix, in
// registration order.
std::vector<const TypeInfo*> RegisteredTypes(std::string_view prefix);

// Puts a factory under a ProgID for the life of the scope, then restores what
// was there before (or nothing). Tests use it to put a fake under a ProgID.
class ScopedRegistration {
 public:
  ScopedRegistration(std::string prog_id, ObjectFactory factory);
  ~ScopedRegistration();
  ScopedRegistration(const ScopedRegistration&) = delete;
  ScopedRegistration& operator=(const ScopedRegistration&) = delete;

 private:
  std::string prog_id_;
  bool had_previous_ = false;
  ObjectFactory previous_;
  const TypeInfo* previous_info_ = nullptr;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_CREATE_H_
