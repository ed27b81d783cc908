/*
 * Implements Env on Linux. Registry calls go to a Registry built on first use over a RegistryFile
 * whose path is fixed at that moment: from the options, else QXCGL_REGISTRY, else the state
 * directory. Identity comes from gethostname, getifaddrs and getpid, and settings come from the
 * process environment. INI values are read from whole files, and messages go to DeliverMessage.
 */
#include "os/linux_env.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "os/file_io.h"
#include "os/message_hook.h"
#include "os/profile.h"
#include "os/registry.h"
#include "os/registry_file.h"

namespace qxcgl::os {
namespace {

// The home directory from the user database, for processes started without
// HOME (services, cron); "" when unknown.
std::string HomeFromPasswd() {
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf can return -1 when it has no suggestion, in which case 16384 bytes are used.
  std::string buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384, '\0');
  passwd entry;
  passwd* found = nullptr;
  // A lookup error, a missing entry or a missing home directory all yield "", which
  // StateDirectoryIn turns into "".
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr) {
    return "";
  }
  return found->pw_dir;
}

class LinuxEnv final : public Env {
 public:
  explicit LinuxEnv(LinuxEnvOptions options) : options_(std::move(options)) {}

  int32_t RegCreateKey(int32_t parent, std::string_view name, bool persist,
                       int32_t* handle) override {
    return registry().CreateKey(parent, name, persist, handle);
  }
  int32_t RegSetValue(int32_t key, std::string_view value_name, uint32_t type,
                      std::span<const uint8_t> data) override {
    return registry().SetValue(key, value_name, type, data);
  }
  int32_t RegQueryValue(int32_t key, std::string_view value_name, uint32_t* type,
                        std::vector<uint8_t>* data) override {
    return registry().QueryValue(key, value_name, type, data);
  }
  int32_t RegCloseKey(int32_t key) override { return registry().CloseKey(key); }

  // The host name up to its first dot: the machine's own name without a
  // domain, as Windows reports a computer name.
  std::optional<std::string> ComputerName() override {
    char name[HOST_NAME_MAX + 1] = {};
    // Passing HOST_NAME_MAX, one less than the zeroed buffer, keeps the last byte a terminator
    // even when the name is truncated.
    if (::gethostname(name, HOST_NAME_MAX) != 0) return std::nullopt;
    const size_t length = std::strcspn(name, ".");
    // A name that is empty or starts with a dot counts as unknown; "build7.example.org" gives
    // "build7".
    if (length == 0) return std::nullopt;
    return std::string(name, length);
  }

  std::string IpAddress() override {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return "";
    std::string address;
    // Interfaces are taken in getifaddrs order, and the loop stops at the first address found;
    // entries that are not IPv4, are loopback or are down are skipped.
    for (const ifaddrs* it = list; it != nullptr && address.empty(); it = it->ifa_next) {
      if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET ||
          (it->ifa_flags & IFF_LOOPBACK) != 0 || (it->ifa_flags & IFF_UP) == 0) {
        continue;
      }
      sockaddr_in ipv4;
      std::memcpy(&ipv4, it->ifa_addr, sizeof ipv4);
      char text[INET_ADDRSTRLEN];
      // Addresses in 127.x.x.x are skipped even on interfaces not flagged IFF_LOOPBACK.
      if ((ntohl(ipv4.sin_addr.s_addr) >> 24) != 127 &&
          ::inet_ntop(AF_INET, &ipv4.sin_addr, text, sizeof text) != nullptr) {
        address = text;
      }
    }
    ::freeifaddrs(list);
    return address;
  }

  int32_t ProcessId() override { return static_cast<int32_t>(::getpid()); }

  std::optional<std::string> Setting(std::string_view name) override {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  }

  std::string StateDirectory() override {
    std::string dir = Env::StateDirectory();
    // An empty base result means neither XDG_STATE_HOME nor HOME gave a directory, so the user
    // database's home is tried instead.
    return dir.empty() ? StateDirectoryIn(HomeFromPasswd()) : dir;
  }

  int32_t ProfileInt(std::string_view path, std::string_view section, std::string_view key,
                     int32_t fallback) override {
    const auto text = ReadFileText(std::string(path));
    return text ? ProfileIntFromText(*text, section, key, fallback) : fallback;
  }

  bool IsFile(std::string_view path) override {
    struct stat info;
    return ::stat(std::string(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
  }

  void ShowMessage(std::string_view text) override { DeliverMessage(text); }

 private:
  Registry& registry() {
    // call_once builds the registry and fixes its path exactly once, even when threads race on the
    // first registry call.
    std::call_once(registry_once_, [this] {
      registry_ = std::make_unique<Registry>(std::make_unique<RegistryFile>(RegistryPath()));
    });
    return *registry_;
  }

  std::string RegistryPath() {
    if (!options_.registry_path.empty()) return options_.registry_path;
    if (auto path = Setting("QXCGL_REGISTRY"); path && !path->empty()) return *path;
    const std::string state = StateDirectory();
    return state.empty() ? "" : state + "/registry";
  }

  const LinuxEnvOptions options_;
  std::once_flag registry_once_;
  std::unique_ptr<Registry> registry_;
};

}  // namespace

std::unique_ptr<Env> NewLinuxEnv(LinuxEnvOptions options) {
  return std::make_unique<LinuxEnv>(std::move(options));
}

}  // namespace qxcgl::os
