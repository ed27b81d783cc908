// Operating-system services behind one interface. Library code reaches the
// registry, machine identity, settings, INI files and the message box only
// through Env::Current(), so tests can install a fake for the life of a scope.
#ifndef QXCGL_OS_ENV_H_
#define QXCGL_OS_ENV_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qxcgl::os {

// Registry result codes, numbered as Windows reports them.
constexpr int32_t kRegOk = 0;
constexpr int32_t kRegNotFound = 2;
constexpr int32_t kRegAccessDenied = 5;
constexpr int32_t kRegInvalidHandle = 6;
constexpr int32_t kRegInvalidParameter = 87;
// A persistent key cannot be created under a volatile one.
constexpr int32_t kRegChildMustBeVolatile = 1021;

// The root of the tree (HKEY_LOCAL_MACHINE). Always open; closing it does nothing.
constexpr int32_t kHKeyLocalMachine = static_cast<int32_t>(0x80000002u);

// Registry value types. Any type number is stored with its bytes unchanged.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

class Env {
 public:
  Env() = default;
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;
  virtual ~Env() = default;

  // The installed env: the one of the innermost live ScopedEnv, otherwise the
  // Linux env. Safe to call from any thread.
  static Env& Current();

  // Registry tree under kHKeyLocalMachine. Key and value names compare without
  // regard to ASCII case; a key keeps the spelling it was first created with.
  // The unnamed (default) value has the empty name. None of these throws.
  //
  // Creates or opens the single key `name` under `parent` and sets *handle.
  // An empty name opens `parent` itself; a name holding '\' is refused
  // (kRegInvalidParameter). persist=false creates a volatile key that lives in
  // this process only; an existing key is opened as it is. Handles are small
  // positive integers, valid in this process until closed.
  virtual int32_t RegCreateKey(int32_t parent, std::string_view name, bool persist,
                               int32_t* handle) = 0;
  virtual int32_t RegSetValue(int32_t key, std::string_view value_name, uint32_t type,
                              std::span<const uint8_t> data) = 0;
  // Either out pointer may be null. kRegNotFound when the value does not exist.
  virtual int32_t RegQueryValue(int32_t key, std::string_view value_name, uint32_t* type,
                                std::vector<uint8_t>* data) = 0;
  virtual int32_t RegCloseKey(int32_t key) = 0;

  // The machine's name; nullopt when the operating system cannot tell.
  virtual std::optional<std::string> ComputerName() = 0;
  // The first non-loopback IPv4 address of the host in dotted form; "" when none.
  virtual std::string IpAddress() = 0;
  virtual int32_t ProcessId() = 0;
  // An environment setting; nullopt when unset.
  virtual std::optional<std::string> Setting(std::string_view name) = 0;

  // The setting QXCGL_SYSTEM_DIR, or /etc/qxcgl when it is unset or empty.
  virtual std::string SystemDirectory();
  // $XDG_STATE_HOME/qxcgl (when absolute), else $HOME/.local/state/qxcgl;
  // "" when neither is known.
  virtual std::string StateDirectory();

  // The integer under `key` in `[section]` of the INI file at `path`, with the
  // rules of the Windows private-profile reader: sections and keys compare
  // without regard to ASCII case, lines starting with ';' are comments, the
  // leading digits of the value count (optional sign, 0x/0o/0b prefixes).
  // `fallback` when the file, section or key is missing or the value holds no
  // digits.
  virtual int32_t ProfileInt(std::string_view path, std::string_view section, std::string_view key,
                             int32_t fallback) = 0;
  // True when `path` names an existing file that is not a directory.
  virtual bool IsFile(std::string_view path) = 0;

  // Shows a message to the user (the message box of the desktop original).
  virtual void ShowMessage(std::string_view text) = 0;

 protected:
  // The state directory for the home directory `home`.
  static std::string StateDirectoryIn(std::string_view home);
};

// Installs `env` as Env::Current() for the life of the scope and restores the
// previous one afterwards. REQUIRES: scopes nest; `env` outlives the scope.
class ScopedEnv {
 public:
  explicit ScopedEnv(Env& env);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  Env* previous_;
};

// Replaces the Linux env's message output (one line on stderr) with `hook`;
// nullptr restores the default. Safe to call from any thread.
void SetMessageHook(std::function<void(std::string_view)> hook);

}  // namespace qxcgl::os

#endif  // QXCGL_OS_ENV_H_
