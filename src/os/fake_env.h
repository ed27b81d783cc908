// An in-memory Env for tests: a registry with the same semantics and result
// codes as the Linux one, machine identity, settings and INI files set by the
// test, and a record of the messages shown. SystemDirectory and StateDirectory
// follow the settings as on Linux. Thread-safe.
#ifndef QXCGL_OS_FAKE_ENV_H_
#define QXCGL_OS_FAKE_ENV_H_

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "os/env.h"
#include "os/registry.h"

namespace qxcgl::os {

class FakeEnv : public Env {
 public:
  FakeEnv();

  int32_t RegCreateKey(int32_t parent, std::string_view name, bool persist,
                       int32_t* handle) override;
  int32_t RegSetValue(int32_t key, std::string_view value_name, uint32_t type,
                      std::span<const uint8_t> data) override;
  int32_t RegQueryValue(int32_t key, std::string_view value_name, uint32_t* type,
                        std::vector<uint8_t>* data) override;
  int32_t RegCloseKey(int32_t key) override;
  std::optional<std::string> ComputerName() override;
  std::string IpAddress() override;
  int32_t ProcessId() override;
  std::optional<std::string> Setting(std::string_view name) override;
  // The text set for `path` by SetIniFile read as the Linux env reads a file;
  // `fallback` for any other path.
  int32_t ProfileInt(std::string_view path, std::string_view section, std::string_view key,
                     int32_t fallback) override;
  // True for the paths set by SetIniFile.
  bool IsFile(std::string_view path) override;
  void ShowMessage(std::string_view text) override;

  // Every registry call returns `code` without effect until called with kRegOk.
  void FailRegistry(int32_t code) { registry_failure_ = code; }
  // nullopt makes ComputerName fail. Default "FAKEHOST".
  void SetComputerName(std::optional<std::string> name);
  // Default "192.0.2.10".
  void SetIpAddress(std::string address);
  // Default 4242.
  void SetProcessId(int32_t pid) { process_id_ = pid; }
  // nullopt unsets the setting.
  void SetSetting(std::string name, std::optional<std::string> value);
  // Makes `path` an existing file holding `text`.
  void SetIniFile(std::string path, std::string text);
  // The messages shown so far, oldest first.
  std::vector<std::string> messages() const;

 private:
  Registry registry_;
  std::atomic<int32_t> registry_failure_{kRegOk};
  std::atomic<int32_t> process_id_{4242};

  mutable std::mutex mu_;
  std::optional<std::string> computer_name_ = "FAKEHOST";
  std::string ip_address_ = "192.0.2.10";
  std::map<std::string, std::string, std::less<>> settings_;
  std::map<std::string, std::string, std::less<>> ini_files_;
  std::vector<std::string> messages_;
};

}  // namespace qxcgl::os

#endif  // QXCGL_OS_FAKE_ENV_H_
