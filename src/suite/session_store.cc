/*
 * Keeps each process's session properties, a props string and a user name, in two places. An
 * in-process map, keyed by process id, is filled by PublishSession. Per-pid files in a session
 * directory are written by PublishSessionFor. FindSession and SessionProperty look in the map
 * first and fall back to the file, which Parse reads back from a fixed header and two escaped
 * lines. WithdrawSession clears both places. Before any file is touched, the directory, and on
 * reading the file too, must pass the privacy check, or an automation error is raised under
 * kSource.
 */
#include "suite/session_store.h"

#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "os/env.h"
#include "os/file_io.h"
#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "qxcgl/login.h"
#include "suite/private_file.h"

namespace qxcgl::suite {
namespace {

// Source named in every error this store raises.
constexpr char kSource[] = "PropHub.ShareProps";
// First line of every session file; Parse rejects text that does not begin with it followed by the
// PropsString line.
constexpr char kHeader[] = "qxcgl-session 1";
constexpr std::string_view kUserLine = "\nUserName=";

[[noreturn]] void StoreError(std::string text) { Raise(err::kInvalidCall, std::move(text), kSource); }

// One map is shared by all threads of the process, so every access to sessions holds mu.
struct MemoryStore {
  std::mutex mu;
  std::map<int32_t, SessionValues> sessions;
};

MemoryStore& Memory() {
  // A function-local static, built on first use and shared by every caller.
  static MemoryStore store;
  return store;
}

// Example: dir "/d" and pid 42 give "/d/42.session".
std::string SessionFile(const std::string& dir, int32_t pid) {
  return dir + "/" + std::to_string(pid) + ".session";
}

// Values are written with '%', control characters and DEL as %XX, so that
// each takes exactly one line.
std::string Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // Example: a newline (0x0A) becomes "%0A" and '%' itself becomes "%25". Digits are written in
    // uppercase, the only form HexDigit accepts.
    if (c < 0x20 || c == 0x7f || c == '%') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Lowercase letters and every other character give -1, which makes Unescape reject the value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // A '%' needs two characters after it. A trailing "%" or "%4", or a pair that is not hex,
    // makes the whole value invalid instead of being kept as literal text.
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = HexDigit(text[i + 1]);
    const int lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// Layout: the header line, "PropsString=<escaped>", then "UserName=<escaped>", ending in a newline
// that Parse requires.
std::string Serialize(const SessionValues& v) {
  return std::string(kHeader) + "\nPropsString=" + Escape(v.props_string) + std::string(kUserLine) +
         Escape(v.user_name) + "\n";
}

std::optional<SessionValues> Parse(std::string_view text) {
  const std::string props_prefix = std::string(kHeader) + "\nPropsString=";
  if (!text.starts_with(props_prefix) || !text.ends_with('\n')) return std::nullopt;
  text.remove_prefix(props_prefix.size());
  text.remove_suffix(1);
  // Escaped values hold no raw newline, so the first "\nUserName=" is always the separator. A
  // props value containing that text was written with %0A and cannot match here.
  const size_t user_at = text.find(kUserLine);
  if (user_at == std::string_view::npos) return std::nullopt;
  const std::string_view user_text = text.substr(user_at + kUserLine.size());
  // Any extra line after the user name marks the file as damaged.
  if (user_text.find('\n') != std::string_view::npos) return std::nullopt;
  auto props = Unescape(text.substr(0, user_at));
  auto user = Unescape(user_text);
  if (!props || !user) return std::nullopt;
  return SessionValues{std::move(*props), std::move(*user)};
}

// The session directory after checking that it is private to this user; ""
// when it does not exist and `create` is false.
std::string PrivateSessionDirectory(bool create) {
  const std::string dir = SessionDirectory();
  // With neither location known, even reads and withdrawals raise, not just publishing.
  if (dir.empty()) StoreError("No directory for session files is known (XDG_RUNTIME_DIR and HOME are unset)");
  switch (CheckPrivateDirectory(dir, create)) {
    case PrivacyCheck::kPrivate:
      return dir;
    case PrivacyCheck::kMissing:
      // Reading or withdrawing before anything was ever published finds no directory; those calls
      // get "" and treat it as no session rather than as an error.
      if (!create) return "";
      StoreError("Cannot create the session directory " + dir);
    case PrivacyCheck::kExposed:
      break;
  }
  StoreError("The session directory " + dir +
             " is owned by another user or open to group or others; refusing to use it");
}

// Returns nullopt when the directory or the file is missing. Raises when the file is exposed or
// Parse rejects its text.
std::optional<SessionValues> ReadSessionFile(int32_t pid) {
  const std::string dir = PrivateSessionDirectory(false);
  if (dir.empty()) return std::nullopt;
  const std::string path = SessionFile(dir, pid);
  const PrivateRead read = ReadPrivateFile(path);
  switch (read.status) {
    case PrivacyCheck::kMissing:
      return std::nullopt;
    case PrivacyCheck::kExposed:
      StoreError("The session file " + path +
                 " is owned by another user or open to group or others; refusing to read it");
    case PrivacyCheck::kPrivate:
      break;
  }
  auto values = Parse(read.text);
  if (!values) StoreError("The session file " + path + " is damaged");
  return values;
}

}  // namespace

std::string SessionDirectory() {
  os::Env& env = os::Env::Current();
  // Only an absolute XDG_RUNTIME_DIR is used; an empty or relative one falls through to the state
  // directory.
  if (auto runtime = env.Setting("XDG_RUNTIME_DIR"); runtime && runtime->starts_with('/'))
    return *runtime + "/qxcgl/sessions";
  const std::string state = env.StateDirectory();
  return state.empty() ? "" : state + "/sessions";
}

std::optional<SessionValues> FindSession(int32_t pid) {
  {
    MemoryStore& m = Memory();
    std::lock_guard lock(m.mu);
    // A session published in memory for a pid hides any file for the same pid. The value is copied
    // out while the lock is held, so the caller needs no lock.
    if (auto it = m.sessions.find(pid); it != m.sessions.end()) return it->second;
  }
  return ReadSessionFile(pid);
}

std::string SessionProperty(int32_t pid, std::string_view key) {
  std::optional<SessionValues> values = FindSession(pid);
  if (!values) StoreError("No session is published for process " + std::to_string(pid));
  // Keys match without regard to case, so "username" works as well. The values are a local copy,
  // so moving out of them is fine.
  if (EqualsNoCase(key, "PropsString")) return std::move(values->props_string);
  if (EqualsNoCase(key, "UserName")) return std::move(values->user_name);
  StoreError("Unknown session property; the store holds PropsString and UserName");
}

}  // namespace qxcgl::suite

namespace qxcgl {

void PublishSession(std::string_view props_string, std::string_view user_name) {
  // Kept under this process's own id and only in memory; no file is written, so it is found only
  // through FindSession within this process.
  const int32_t pid = os::Env::Current().ProcessId();
  suite::MemoryStore& m = suite::Memory();
  std::lock_guard lock(m.mu);
  m.sessions[pid] = suite::SessionValues{std::string(props_string), std::string(user_name)};
}

void PublishSessionFor(int32_t pid, std::string_view props_string, std::string_view user_name) {
  // Ids of 0 and below are refused before the directory is created.
  if (pid <= 0) suite::StoreError("A session can only be published for a process id above 0");
  // Creates the directory when it is missing, and raises when it cannot or when it is not private.
  const std::string dir = suite::PrivateSessionDirectory(true);
  const std::string path = suite::SessionFile(dir, pid);
  const std::string text =
      suite::Serialize(suite::SessionValues{std::string(props_string), std::string(user_name)});
  // Writes the whole serialized text for this pid through os::ReplaceFile.
  if (!os::ReplaceFile(path, text)) suite::StoreError("Cannot write the session file " + path);
}

void WithdrawSession(int32_t pid) {
  {
    suite::MemoryStore& m = suite::Memory();
    std::lock_guard lock(m.mu);
    // The memory entry is dropped for any id, including those at or below 0, which can never have
    // a file.
    m.sessions.erase(pid);
  }
  if (pid <= 0) return;
  const std::string dir = suite::PrivateSessionDirectory(false);
  // No directory means no file was ever written, so there is nothing to remove.
  if (dir.empty()) return;
  const std::string path = suite::SessionFile(dir, pid);
  // A file that is already gone (ENOENT) counts as withdrawn; any other unlink failure raises.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    suite::StoreError("Cannot remove the session file " + path);
}

}  // namespace qxcgl
