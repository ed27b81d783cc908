// Registry semantics shared by every env: handles, volatile keys and result
// codes over a store that keeps the persistent tree.
#ifndef QXCGL_OS_REGISTRY_H_
#define QXCGL_OS_REGISTRY_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os/registry_tree.h"

namespace qxcgl::os {

// Keeps the persistent tree. Implementations are safe to call from any thread.
class RegistryStore {
 public:
  virtual ~RegistryStore() = default;
  // The tree as stored now; the empty tree when nothing usable is stored.
  // Shared, not copied: a later change of the store makes a new tree.
  virtual std::shared_ptr<const RegistryTree> Load() = 0;
  // Applies `change` to the current tree with exclusive access and stores the
  // result when `change` returns true (it reports whether anything changed).
  // Returns kRegOk or the result code of the failure; on failure the stored
  // tree is left as it was.
  virtual int32_t Update(const std::function<bool(RegistryTree&)>& change) = 0;
};

// The registry calls of Env over a store. Thread-safe.
class Registry {
 public:
  explicit Registry(std::unique_ptr<RegistryStore> store);

  int32_t CreateKey(int32_t parent, std::string_view name, bool persist, int32_t* handle);
  int32_t SetValue(int32_t key, std::string_view value_name, uint32_t type,
                   std::span<const uint8_t> data);
  int32_t QueryValue(int32_t key, std::string_view value_name, uint32_t* type,
                     std::vector<uint8_t>* data);
  int32_t CloseKey(int32_t key);

 private:
  // Opening a path that is already open returns its handle and counts one more
  // open, so the table stays as small as the set of distinct open keys even
  // when callers never close what they open.
  struct OpenKey {
    KeyPath path;
    int opens = 0;
  };

  // REQUIRES: mu_ held. The path behind `handle`; nullptr when unknown.
  const KeyPath* Resolve(int32_t handle) const;
  // REQUIRES: mu_ held.
  int32_t Open(const KeyPath& path);
  // REQUIRES: mu_ held. The root is persistent.
  bool IsVolatile(const KeyPath& path) const;

  std::mutex mu_;
  std::unique_ptr<RegistryStore> store_;
  RegistryTree volatile_;  // the process's volatile keys (and the unused root)
  std::map<int32_t, OpenKey> open_;
  std::map<std::string, int32_t> handle_of_path_;  // by case-folded path
  int32_t last_handle_ = 0;
};

}  // namespace qxcgl::os

#endif  // QXCGL_OS_REGISTRY_H_
