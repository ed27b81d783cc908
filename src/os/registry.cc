/*
 * Implements a handle table over two trees. Persistent keys live in the RegistryStore, read
 * through Load snapshots and changed through Update; volatile keys live in volatile_ and exist
 * only in this process. Each open path, folded to ASCII lower case, maps to one handle with an
 * open count, so reopening a path returns the same handle and only the last CloseKey releases it.
 * Calls that touch the table hold mu_.
 */
#include "os/registry.h"

#include <algorithm>
#include <limits>

#include "os/env.h"

namespace qxcgl::os {

Registry::Registry(std::unique_ptr<RegistryStore> store) : store_(std::move(store)) {}

const KeyPath* Registry::Resolve(int32_t handle) const {
  // The root is the empty path and never enters open_.
  static const KeyPath kRoot;
  if (handle == kHKeyLocalMachine) return &kRoot;
  const auto it = open_.find(handle);
  return it == open_.end() ? nullptr : &it->second.path;
}

int32_t Registry::Open(const KeyPath& path) {
  if (path.empty()) return kHKeyLocalMachine;
  // Keyed by the folded path, so paths differing only in ASCII case share a handle.
  auto [it, inserted] = handle_of_path_.try_emplace(FoldPath(path), 0);
  if (inserted) {
    do {
      // Handles count up, wrap from INT32_MAX to 1 and skip open ones, so they stay positive and
      // never equal the negative kHKeyLocalMachine.
      last_handle_ = last_handle_ == std::numeric_limits<int32_t>::max() ? 1 : last_handle_ + 1;
    } while (open_.contains(last_handle_));
    it->second = last_handle_;
    open_.emplace(last_handle_, OpenKey{path, 0});
  }
  ++open_.at(it->second).opens;
  return it->second;
}

bool Registry::IsVolatile(const KeyPath& path) const {
  return !path.empty() && volatile_.HasKey(path);
}

int32_t Registry::CreateKey(int32_t parent, std::string_view name, bool persist, int32_t* handle) {
  if (handle == nullptr) return kRegInvalidParameter;
  std::lock_guard lock(mu_);
  const KeyPath* parent_path = Resolve(parent);
  if (parent_path == nullptr) return kRegInvalidHandle;
  if (name.find('\\') != std::string_view::npos) return kRegInvalidParameter;
  if (name.empty()) {
    *handle = Open(*parent_path);
    return kRegOk;
  }
  KeyPath path = *parent_path;
  path.emplace_back(name);
  // An existing volatile key is opened as it is. A new child of a volatile key must be volatile. A
  // new key under a persistent parent is made volatile or written to the store. An existing stored
  // key is opened whatever persist says.
  if (!IsVolatile(path)) {
    if (IsVolatile(*parent_path)) {
      if (persist) return kRegChildMustBeVolatile;
      volatile_.AddKey(path);
    } else if (!store_->Load()->HasKey(path)) {
      if (!persist) {
        volatile_.AddKey(path);
      } else if (const int32_t code = store_->Update(
                     [&](RegistryTree& tree) { return tree.AddKeyAndAncestors(path); });
                 code != kRegOk) {
        return code;
      }
    }
  }
  *handle = Open(path);
  return kRegOk;
}

int32_t Registry::SetValue(int32_t key, std::string_view value_name, uint32_t type,
                           std::span<const uint8_t> data) {
  std::lock_guard lock(mu_);
  const KeyPath* path = Resolve(key);
  if (path == nullptr) return kRegInvalidHandle;
  if (IsVolatile(*path)) {
    volatile_.SetValue(*path, value_name, type, data);
    return kRegOk;
  }
  // A value stored as it already is changes nothing, so the store is neither
  // locked nor written: the check reads the store as it is now, as Update
  // would.
  const std::shared_ptr<const RegistryTree> stored = store_->Load();
  // Setting a DWORD to the same bytes twice writes the store only the first time.
  if (const RegistryValue* held = stored->FindValue(*path, value_name);
      held != nullptr && held->type == type && std::ranges::equal(held->data, data)) {
    return kRegOk;
  }
  // An open persistent key that is no longer stored (its file was damaged and
  // replaced meanwhile) is stored again along with the value.
  return store_->Update([&](RegistryTree& tree) {
    const bool added = tree.AddKeyAndAncestors(*path);
    const bool changed = tree.SetValue(*path, value_name, type, data);
    return added || changed;
  });
}

int32_t Registry::QueryValue(int32_t key, std::string_view value_name, uint32_t* type,
                             std::vector<uint8_t>* data) {
  std::lock_guard lock(mu_);
  const KeyPath* path = Resolve(key);
  if (path == nullptr) return kRegInvalidHandle;
  std::shared_ptr<const RegistryTree> stored;
  const RegistryTree* tree = &volatile_;
  if (!IsVolatile(*path)) {
    stored = store_->Load();
    tree = stored.get();
  }
  const RegistryValue* value = tree->FindValue(*path, value_name);
  if (value == nullptr) return kRegNotFound;
  if (type != nullptr) *type = value->type;
  if (data != nullptr) *data = value->data;
  return kRegOk;
}

int32_t Registry::CloseKey(int32_t key) {
  if (key == kHKeyLocalMachine) return kRegOk;
  std::lock_guard lock(mu_);
  const auto it = open_.find(key);
  if (it == open_.end()) return kRegInvalidHandle;
  // Two creates of one path followed by a single close leave the handle valid.
  if (--it->second.opens == 0) {
    handle_of_path_.erase(FoldPath(it->second.path));
    open_.erase(it);
  }
  return kRegOk;
}

}  // namespace qxcgl::os
