/*
 * Implements a test Env whose registry calls run through a real Registry over an in-memory
 * MemoryStore, so the handle and volatility rules are the ones Registry applies. Identity,
 * settings and INI text come from fields and maps that the test sets. A registry_failure_ other
 * than kRegOk returns before Registry is reached. Fields guarded by mu_ are locked on each access;
 * the failure code and process id are atomics read without the lock.
 */
#include "os/fake_env.h"

#include "os/profile.h"

namespace qxcgl::os {
namespace {

// A store with no file behind it: Load hands out a copy, so a caller's snapshot stays the same
// when a later Update changes tree_.
class MemoryStore : public RegistryStore {
 public:
  std::shared_ptr<const RegistryTree> Load() override {
    std::lock_guard lock(mu_);
    return std::make_shared<const RegistryTree>(tree_);
  }
  int32_t Update(const std::function<bool(RegistryTree&)>& change) override {
    std::lock_guard lock(mu_);
    // The change's result is ignored because there is nothing to write, so every update reports
    // kRegOk.
    change(tree_);
    return kRegOk;
  }

 private:
  std::mutex mu_;
  RegistryTree tree_;
};

}  // namespace

FakeEnv::FakeEnv() : registry_(std::make_unique<MemoryStore>()) {}

int32_t FakeEnv::RegCreateKey(int32_t parent, std::string_view name, bool persist,
                              int32_t* handle) {
  // The code is read once into a local, so the test and the returned value agree even if
  // FailRegistry runs concurrently.
  const int32_t failure = registry_failure_;
  return failure != kRegOk ? failure : registry_.CreateKey(parent, name, persist, handle);
}

int32_t FakeEnv::RegSetValue(int32_t key, std::string_view value_name, uint32_t type,
                             std::span<const uint8_t> data) {
  const int32_t failure = registry_failure_;
  return failure != kRegOk ? failure : registry_.SetValue(key, value_name, type, data);
}

int32_t FakeEnv::RegQueryValue(int32_t key, std::string_view value_name, uint32_t* type,
                               std::vector<uint8_t>* data) {
  const int32_t failure = registry_failure_;
  return failure != kRegOk ? failure : registry_.QueryValue(key, value_name, type, data);
}

int32_t FakeEnv::RegCloseKey(int32_t key) {
  const int32_t failure = registry_failure_;
  return failure != kRegOk ? failure : registry_.CloseKey(key);
}

std::optional<std::string> FakeEnv::ComputerName() {
  std::lock_guard lock(mu_);
  return computer_name_;
}

std::string FakeEnv::IpAddress() {
  std::lock_guard lock(mu_);
  return ip_address_;
}

int32_t FakeEnv::ProcessId() { return process_id_; }

std::optional<std::string> FakeEnv::Setting(std::string_view name) {
  std::lock_guard lock(mu_);
  const auto it = settings_.find(name);
  if (it == settings_.end()) return std::nullopt;
  return it->second;
}

int32_t FakeEnv::ProfileInt(std::string_view path, std::string_view section, std::string_view key,
                            int32_t fallback) {
  std::lock_guard lock(mu_);
  const auto it = ini_files_.find(path);
  // An unknown path returns fallback without parsing. A known path is parsed with the same
  // ProfileIntFromText the Linux env uses.
  return it == ini_files_.end() ? fallback : ProfileIntFromText(it->second, section, key, fallback);
}

bool FakeEnv::IsFile(std::string_view path) {
  std::lock_guard lock(mu_);
  return ini_files_.find(path) != ini_files_.end();
}

void FakeEnv::ShowMessage(std::string_view text) {
  std::lock_guard lock(mu_);
  messages_.emplace_back(text);
}

void FakeEnv::SetComputerName(std::optional<std::string> name) {
  std::lock_guard lock(mu_);
  computer_name_ = std::move(name);
}

void FakeEnv::SetIpAddress(std::string address) {
  std::lock_guard lock(mu_);
  ip_address_ = std::move(address);
}

void FakeEnv::SetSetting(std::string name, std::optional<std::string> value) {
  std::lock_guard lock(mu_);
  if (value) {
    settings_.insert_or_assign(std::move(name), std::move(*value));
  } else {
    settings_.erase(name);
  }
}

void FakeEnv::SetIniFile(std::string path, std::string text) {
  std::lock_guard lock(mu_);
  ini_files_.insert_or_assign(std::move(path), std::move(text));
}

std::vector<std::string> FakeEnv::messages() const {
  std::lock_guard lock(mu_);
  return messages_;
}

}  // namespace qxcgl::os
