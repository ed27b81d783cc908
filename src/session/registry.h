// Reg: opens registry keys along a path, creating what is missing, and reads
// or writes one value. Keeps no state between calls.
#ifndef QXCGL_SESSION_REGISTRY_H_
#define QXCGL_SESSION_REGISTRY_H_

#include <cstdint>
#include <string_view>

#include "qxcgl/variant.h"

namespace qxcgl::session {

// Registry data types handled.
constexpr int32_t kRegString = 1;  // text with its terminating NUL
constexpr int32_t kRegBinary = 3;  // bytes
constexpr int32_t kRegDword = 4;   // 4-byte Long

class Reg {
 public:
  // Creates or opens each component of `sub_key` (split at '\', empty
  // components passed over) under the key before it, starting at `hkey`;
  // new keys are non-volatile when `persist` is True (the default) and
  // volatile otherwise. Returns the last key, or `hkey` itself when sub_key
  // has no component. Raises an automation error whose number is the result
  // code of the failing registry call.
  // REQUIRES: the caller closes the returned key when it is not `hkey`.
  int32_t Create(int32_t hkey, std::string_view sub_key, const Variant& persist = Variant(true)) const;

  // Writes `item_value` under `item_name` of the key path with the type
  // `data_type`: Integer, Long or Byte as a 4-byte Long, a String as its text
  // with a terminating NUL, a byte array as its bytes. Any other subtype is
  // not written. True when the write succeeded; never raises.
  bool SetValue(int32_t hkey, std::string_view sub_key, std::string_view item_name,
                const Variant& item_value, int32_t& data_type) const;

  // Reads `item_name` of the key path (created when missing) as `data_type`:
  // kRegString sets item_value to the text up to its first NUL without
  // trailing blanks (at most 2048 bytes are read; "" when the read fails);
  // kRegBinary fills the byte array item_value holds (the data must fit it);
  // kRegDword sets item_value to the Long. data_type receives the stored type.
  // True when the read succeeded; never raises.
  bool GetKeyValue(int32_t hkey, std::string_view sub_key, std::string_view item_name,
                   Variant& item_value, int32_t& data_type) const;
};

}  // namespace qxcgl::session

#endif  // QXCGL_SESSION_REGISTRY_H_
