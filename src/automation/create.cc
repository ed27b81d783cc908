/*
 * A process-wide registry that maps ProgIDs, ignoring the case of ASCII letters, to object
 * factories and optional type descriptions. Entries sit in a vector in registration order under
 * one mutex, and lookups scan it, comparing a case-free hash before the text. CreateObject copies
 * the factory under the lock and calls it after releasing it. Type descriptions can be given
 * directly or made lazily on first request. ScopedRegistration swaps in a factory for its lifetime
 * and on destruction puts back the entry it replaced, or removes its own.
 */
#include "qxcgl/create.h"

#include <algorithm>
#include <mutex>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl {
namespace {

// A hash of text that ignores the case of ASCII letters, as ProgIDs do.
uint32_t NoCaseHash(std::string_view text) {
  // 32-bit FNV-1a offset basis and prime, applied to lowercased bytes so that "ABC" and "abc" hash
  // alike, as EqualsNoCase requires.
  uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    hash *= 16777619u;
  }
  return hash;
}

struct Entry {
  std::string prog_id;
  ObjectFactory factory;
  const TypeInfo* info = nullptr;
  const TypeInfo* (*describe)() = nullptr;  // makes info when first asked for
  // Computed from prog_id, which is declared earlier and so initialised first.
  uint32_t hash = NoCaseHash(prog_id);

  // Runs describe at most once while it returns non-null and caches the result; callers hold the
  // registry lock.
  const TypeInfo* Info() {
    if (info == nullptr && describe != nullptr) info = describe();
    return info;
  }
};

struct Registry {
  std::mutex mu;
  std::vector<Entry> entries;  // registration order

  Entry* Find(std::string_view prog_id) {
    const uint32_t hash = NoCaseHash(prog_id);
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const Entry& e) { return e.hash == hash && EqualsNoCase(e.prog_id, prog_id); });
    return it == entries.end() ? nullptr : &*it;
  }
};

Registry& TheRegistry() {
  static Registry r;
  return r;
}

}  // namespace

ObjectPtr CreateObject(std::string_view prog_id) {
  ObjectFactory factory;
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mu);
    Entry* e = r.Find(prog_id);
    if (!e) Raise(err::kCannotCreate);
    factory = e->factory;
  }
  // Called outside the lock, so a factory may itself use the registry without deadlocking the
  // non-recursive mutex; a null result raises the same error as an unknown ProgID.
  ObjectPtr obj = factory();
  if (!obj) Raise(err::kCannotCreate);
  return obj;
}

namespace {

void Register(Entry entry) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mu);
  // Registering a ProgID again in any letter case replaces the entry in place, keeping its
  // position but taking the new spelling.
  if (Entry* e = r.Find(entry.prog_id)) {
    *e = std::move(entry);
  } else {
    r.entries.push_back(std::move(entry));
  }
}

}  // namespace

void RegisterClass(std::string prog_id, ObjectFactory factory, const TypeInfo* info) {
  Register(Entry{std::move(prog_id), std::move(factory), info});
}

void RegisterClass(std::string prog_id, ObjectFactory factory, const TypeInfo* (*describe)()) {
  Register(Entry{std::move(prog_id), std::move(factory), nullptr, describe});
}

void UnregisterClass(std::string_view prog_id) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mu);
  // Removes every entry matching in any letter case.
  std::erase_if(r.entries, [&](const Entry& e) { return EqualsNoCase(e.prog_id, prog_id); });
}

bool IsRegistered(std::string_view prog_id) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mu);
  return r.Find(prog_id) != nullptr;
}

std::vector<const TypeInfo*> RegisteredTypes(std::string_view prefix) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mu);
  std::vector<const TypeInfo*> out;
  for (Entry& e : r.entries) {
    // The prefix is matched case-insensitively, and an empty prefix matches every entry; entries
    // without a description are left out.
    if (e.prog_id.size() < prefix.size() || !EqualsNoCase(e.prog_id.substr(0, prefix.size()), prefix)) continue;
    if (const TypeInfo* info = e.Info()) out.push_back(info);
  }
  return out;
}

ScopedRegistration::ScopedRegistration(std::string prog_id, ObjectFactory factory) : prog_id_(std::move(prog_id)) {
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mu);
    // Calling Info here makes a lazy description now, so the destructor can restore a resolved
    // pointer instead of the describe function.
    if (Entry* e = r.Find(prog_id_)) {
      had_previous_ = true;
      previous_ = e->factory;
      previous_info_ = e->Info();
    }
  }
  RegisterClass(prog_id_, std::move(factory));
}

ScopedRegistration::~ScopedRegistration() {
  if (had_previous_)
    RegisterClass(prog_id_, std::move(previous_), previous_info_);
  else
    UnregisterClass(prog_id_);
}

}  // namespace qxcgl
