// Helpers shared by the os tests.
#ifndef QXCGL_TESTS_OS_TEST_UTIL_H_
#define QXCGL_TESTS_OS_TEST_UTIL_H_

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os/env.h"
#include "support/test_util.h"

namespace qxcgl::os::testing {

using qxcgl::testing::ScopedSetting;
using qxcgl::testing::TempDir;

inline std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Creates or opens each key of `names` in turn below the root; the result
// code of the first failure, or kRegOk with *handle set to the last key.
inline int32_t OpenPath(Env& env, std::initializer_list<std::string_view> names, bool persist,
                        int32_t* handle) {
  *handle = kHKeyLocalMachine;
  for (std::string_view name : names) {
    if (const int32_t code = env.RegCreateKey(*handle, name, persist, handle); code != kRegOk) {
      return code;
    }
  }
  return kRegOk;
}

}  // namespace qxcgl::os::testing

#endif  // QXCGL_TESTS_OS_TEST_UTIL_H_
