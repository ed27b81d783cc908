/*
 * Implements the case-insensitive key map of RegistryTree. Every key and value name is indexed by
 * its FoldCase form, while the stored Key and RegistryValue keep the first spelling used. The root
 * key, indexed by the empty string, exists from construction, so every other key can be added
 * below it.
 */
#include "os/registry_tree.h"

#include <algorithm>

#include "os/ascii.h"

namespace qxcgl::os {

// Components joined by '\', which no component holds, so distinct paths never
// fold to the same text and an ancestor sorts before its descendants.
std::string FoldPath(const KeyPath& path) {
  std::string folded;
  for (const std::string& component : path) {
    if (!folded.empty()) folded += '\\';
    folded += FoldCase(component);
  }
  return folded;
}

RegistryTree::RegistryTree() { keys_.emplace(std::string(), Key{}); }

bool RegistryTree::HasKey(const KeyPath& path) const { return keys_.contains(FoldPath(path)); }

bool RegistryTree::AddKey(const KeyPath& path) {
  // try_emplace leaves an existing key untouched, with its spelling and its values.
  return keys_.try_emplace(FoldPath(path), Key{path, {}}).second;
}

bool RegistryTree::AddKeyAndAncestors(const KeyPath& path) {
  bool added = false;
  // Starts at depth 1 because the root is always present.
  for (size_t depth = 1; depth <= path.size(); ++depth) {
    added |= AddKey(KeyPath(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(depth)));
  }
  return added;
}

bool RegistryTree::SetValue(const KeyPath& path, std::string_view name, uint32_t type,
                            std::span<const uint8_t> data) {
  // map::at throws std::out_of_range when the key is missing.
  auto& values = keys_.at(FoldPath(path)).values;
  auto [it, inserted] =
      values.try_emplace(FoldCase(name), RegistryValue{std::string(name), type, {}});
  RegistryValue& value = it->second;
  // Setting the same type and bytes again reports no change, so a caller can avoid storing the
  // tree for it.
  if (!inserted && value.type == type && std::ranges::equal(value.data, data)) return false;
  value.type = type;
  value.data.assign(data.begin(), data.end());
  return true;
}

const RegistryValue* RegistryTree::FindValue(const KeyPath& path, std::string_view name) const {
  auto key = keys_.find(FoldPath(path));
  if (key == keys_.end()) return nullptr;
  auto value = key->second.values.find(FoldCase(name));
  return value == key->second.values.end() ? nullptr : &value->second;
}

}  // namespace qxcgl::os
