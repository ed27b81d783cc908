// The registry's data model: keys addressed by their full path from the root,
// each holding named values. Used for the persistent tree (as read from and
// written to the store) and for a process's volatile keys.
#ifndef QXCGL_OS_REGISTRY_TREE_H_
#define QXCGL_OS_REGISTRY_TREE_H_

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qxcgl::os {

// Key names from the root down; the root is the empty path. No component is
// empty or holds '\'.
using KeyPath = std::vector<std::string>;

// The path in case-folded form: equal for paths that differ only in ASCII
// case, and a path's form is a prefix of its descendants' forms.
std::string FoldPath(const KeyPath& path);

struct RegistryValue {
  std::string name;
  uint32_t type = 0;
  std::vector<uint8_t> data;

  bool operator==(const RegistryValue&) const = default;
};

// Paths and value names compare without regard to ASCII case; each keeps the
// spelling it was first added with.
class RegistryTree {
 public:
  struct Key {
    KeyPath path;
    std::map<std::string, RegistryValue> values;  // by case-folded name

    bool operator==(const Key&) const = default;
  };

  // A tree holding the root key only.
  RegistryTree();

  bool HasKey(const KeyPath& path) const;
  // Adds the key at `path` alone (not its ancestors). Returns true when it was new.
  bool AddKey(const KeyPath& path);
  // Adds the key at `path` and each missing ancestor. Returns true when any was new.
  bool AddKeyAndAncestors(const KeyPath& path);
  // Sets a value, keeping the spelling of an existing name. Returns true when
  // the stored value changed. REQUIRES: HasKey(path).
  bool SetValue(const KeyPath& path, std::string_view name, uint32_t type,
                std::span<const uint8_t> data);
  // nullptr when the key or the value does not exist.
  const RegistryValue* FindValue(const KeyPath& path, std::string_view name) const;

  // All keys, ordered by case-folded path, so that a key follows its ancestors.
  const std::map<std::string, Key>& keys() const { return keys_; }

 private:
  std::map<std::string, Key> keys_;  // by case-folded path
};

}  // namespace qxcgl::os

#endif  // QXCGL_OS_REGISTRY_TREE_H_
