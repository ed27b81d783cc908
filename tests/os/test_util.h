// Helpers shared by the os tests.
#ifndef QXCGL_TESTS_OS_TEST_UTIL_H_
#define QXCGL_TESTS_OS_TEST_UTIL_H_

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "os/env.h"

namespace qxcgl::os::testing {

// A fresh directory under the system temp directory, removed with its content
// when the object goes.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qxcgl-os-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string File(const std::string& relative) const { return (path_ / relative).string(); }

 private:
  std::filesystem::path path_;
};

// Sets (or with nullopt unsets) an environment variable for the life of the
// scope and restores its previous state afterwards.
class ScopedSetting {
 public:
  ScopedSetting(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = ::getenv(name_.c_str())) previous_ = old;
    Apply(value);
  }
  ~ScopedSetting() { Apply(previous_); }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

  std::string name_;
  std::optional<std::string> previous_;
};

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
