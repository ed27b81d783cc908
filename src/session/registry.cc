/*
 * Reads and writes registry values through os::Env, creating each key on the path as it goes.
 * Create walks a backslash path one level at a time, closing each intermediate handle through
 * OpenedKey; SetValue and GetKeyValue open their key through Create and close it when they leave.
 * Values are converted between Variants and raw little-endian bytes, and both value calls report
 * failure as false instead of raising.
 */
#include "session/registry.h"

#include <algorithm>
#include <vector>

#include "os/env.h"
#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl::session {
namespace {

// The most bytes a string read accepts; a longer stored value makes GetKeyValue return false.
constexpr size_t kStringBuffer = 2048;

// Closes a key opened by Reg::Create when it goes out of scope; the starting
// key belongs to the caller and stays open.
class OpenedKey {
 public:
  OpenedKey(int32_t key, int32_t start) : key_(key), start_(start) {}
  ~OpenedKey() {
    if (key_ != start_) os::Env::Current().RegCloseKey(key_);
  }
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;
  int32_t get() const { return key_; }

 private:
  int32_t key_;
  int32_t start_;
};

// Little-endian, so -1 becomes FF FF FF FF and 258 becomes 02 01 00 00.
std::vector<uint8_t> LongBytes(int32_t value) {
  std::vector<uint8_t> bytes(4);
  const auto u = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(u >> (8 * i));
  return bytes;
}

int32_t LongFromBytes(const std::vector<uint8_t>& bytes) {
  uint32_t u = 0;
  // At most four bytes are read, and fewer fill only the low bytes: {0x2A} gives 42.
  for (size_t i = 0; i < bytes.size() && i < 4; ++i) u |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

std::string TextFromBytes(const std::vector<uint8_t>& bytes) {
  std::string text(bytes.begin(), bytes.end());
  // Cuts at the first NUL, then drops trailing spaces.
  if (size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  while (text.ends_with(' ')) text.pop_back();
  return text;
}

}  // namespace

int32_t Reg::Create(int32_t hkey, std::string_view sub_key, const Variant& persist) const {
  // A missing persist argument means non-volatile keys.
  const bool non_volatile = persist.IsMissing() || CBool(persist);
  os::Env& env = os::Env::Current();
  int32_t current = hkey;
  while (!sub_key.empty()) {
    const size_t slash = sub_key.find('\\');
    const std::string_view name = sub_key.substr(0, slash);
    sub_key.remove_prefix(slash == std::string_view::npos ? sub_key.size() : slash + 1);
    // Empty segments from leading, doubled or trailing backslashes are skipped, so only named
    // levels are opened.
    if (name.empty()) continue;
    int32_t next = 0;
    const int32_t rc = env.RegCreateKey(current, name, non_volatile, &next);
    // The key we walked from is done with, unless it is the caller's.
    OpenedKey previous(current, hkey);
    // Because previous is declared before the check, a failed create still closes the parent it
    // was walked from.
    if (rc != os::kRegOk) Raise(rc);
    current = next;
  }
  // An empty path returns hkey itself, which the callers' OpenedKey then leaves open.
  return current;
}

bool Reg::SetValue(int32_t hkey, std::string_view sub_key, std::string_view item_name, const Variant& item_value,
                   int32_t& data_type) const {
  try {
    const OpenedKey key(Create(hkey, sub_key), hkey);
    std::vector<uint8_t> bytes;
    switch (item_value.type()) {
      case VT::Integer:
      case VT::Long:
      case VT::Byte:
        // Integer, Long and Byte values are all written as 4 bytes.
        bytes = LongBytes(CLng(item_value));
        break;
      case VT::String:
        bytes.assign(item_value.AsString().begin(), item_value.AsString().end());
        // Strings are written with a terminating NUL.
        bytes.push_back(0);
        break;
      case VT::ByteArray:
        bytes = item_value.AsBytes();
        break;
      default:
        // Any other Variant type writes nothing and returns false; data_type goes to the registry
        // as given, unchecked against the Variant.
        return false;
    }
    return os::Env::Current().RegSetValue(key.get(), item_name, static_cast<uint32_t>(data_type), bytes) ==
           os::kRegOk;
  } catch (...) {
    return false;
  }
}

bool Reg::GetKeyValue(int32_t hkey, std::string_view sub_key, std::string_view item_name, Variant& item_value,
                      int32_t& data_type) const {
  try {
    const OpenedKey key(Create(hkey, sub_key), hkey);
    const int32_t requested = data_type;
    size_t capacity = 0;
    // data_type picks the read: a string up to kStringBuffer bytes, binary up to the size of the
    // byte array already in item_value, a dword up to 4 bytes; any other type returns false before
    // querying.
    switch (requested) {
      case kRegString:
        item_value = std::string();
        capacity = kStringBuffer;
        break;
      case kRegBinary:
        if (item_value.type() != VT::ByteArray) return false;
        capacity = item_value.AsBytes().size();
        break;
      case kRegDword:
        capacity = 4;
        break;
      default:
        return false;
    }
    uint32_t stored_type = 0;
    std::vector<uint8_t> data;
    if (os::Env::Current().RegQueryValue(key.get(), item_name, &stored_type, &data) != os::kRegOk) return false;
    // data_type takes the stored type even when the size check below then fails.
    data_type = static_cast<int32_t>(stored_type);
    if (data.size() > capacity) return false;
    if (requested == kRegString) {
      item_value = TextFromBytes(data);
    } else if (requested == kRegBinary) {
      std::vector<uint8_t> buffer = item_value.AsBytes();
      // Stored bytes overwrite the start of the caller's array and the rest keep their old values:
      // 2 stored bytes into a 4-byte array change only the first 2.
      std::copy(data.begin(), data.end(), buffer.begin());
      item_value = std::move(buffer);
    } else {
      item_value = LongFromBytes(data);
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace qxcgl::session
