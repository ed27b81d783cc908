// The identity of the calling machine, stamped into every record written.
// The names are read into fixed buffers as the suite always has: a name that
// does not fit reads as a failed call.
#include "os/env.h"
#include "qxcgl/convert.h"
#include "session/session_context.h"

namespace qxcgl::session {
namespace {

constexpr size_t kMachineNameBuffer = 128;
constexpr size_t kHostNameBuffer = 40;
constexpr size_t kIpAddressBuffer = 64;

std::string UpToNul(std::string text) {
  if (size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return text;
}

// The computer name when it fits a buffer of `buffer` characters with its NUL.
std::optional<std::string> ComputerNameWithin(size_t buffer) {
  std::optional<std::string> name = os::Env::Current().ComputerName();
  if (!name) return std::nullopt;
  std::string text = UpToNul(std::move(*name));
  if (text.size() >= buffer) return std::nullopt;
  return text;
}

}  // namespace

std::string GetMachineName() {
  try {
    const std::optional<std::string> name = ComputerNameWithin(kMachineNameBuffer);
    return name ? ToUpper(*name) : "";
  } catch (...) {
    return "";
  }
}

std::string GetIPAddress() {
  try {
    std::string address = UpToNul(os::Env::Current().IpAddress());
    return address.size() < kIpAddressBuffer ? address : "";
  } catch (...) {
    return "";
  }
}

std::string GetHostName() {
  try {
    const std::optional<std::string> name = ComputerNameWithin(kHostNameBuffer);
    return name ? Trim(*name) : "NoName";
  } catch (...) {
    return "NoName";
  }
}

}  // namespace qxcgl::session
