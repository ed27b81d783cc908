// Small helpers shared by the test binaries.
#ifndef QXCGL_TESTS_SUPPORT_TEST_UTIL_H_
#define QXCGL_TESTS_SUPPORT_TEST_UTIL_H_

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "qxcgl/recordset.h"
#include "qxcgl/variant.h"

namespace qxcgl {

// How GoogleTest shows a Variant in a failure: its subtype code and text.
inline void PrintTo(const Variant& v, std::ostream* os) {
  *os << "vt" << static_cast<int>(v.type());
  try {
    if (!v.IsObject() && !v.IsNull() && !v.IsMissing()) *os << " \"" << CStr(v) << "\"";
  } catch (const AutomationError&) {
    *os << " (no text)";
  }
}

}  // namespace qxcgl

namespace qxcgl::testing {

// Every row of data, read to the end.
inline std::vector<std::vector<Variant>> AllRows(const RecordsetData& data) {
  std::vector<std::vector<Variant>> rows;
  for (int64_t i = 0; data.HasRow(i); ++i) rows.push_back(data.Row(i));
  return rows;
}

// The automation error number f raised, 0 when it raised none.
inline int32_t ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const AutomationError& e) {
    return e.number();
  }
  return 0;
}

// The automation error f raised; number 0 when it raised none.
template <typename F>
AutomationError ErrorFrom(F f) {
  try {
    f();
  } catch (const AutomationError& e) {
    return e;
  }
  return AutomationError(0, "no error");
}

// A fresh directory under the system temp directory, removed with its content
// when the object goes.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qxcgl-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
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

// Takes the write permission of a file or directory away for the life of
// the scope and gives its permissions back afterwards. Root ignores it
// unless it gives up the capabilities that override file modes.
class WriteProtected {
 public:
  explicit WriteProtected(std::string path)
      : path_(std::move(path)), perms_(std::filesystem::status(path_).permissions()) {
    using std::filesystem::perms;
    std::filesystem::permissions(path_, perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
  }
  ~WriteProtected() { std::filesystem::permissions(path_, perms_); }
  WriteProtected(const WriteProtected&) = delete;
  WriteProtected& operator=(const WriteProtected&) = delete;

 private:
  std::string path_;
  std::filesystem::perms perms_;
};

// prefix followed by n in decimal ("w" and 3: "w3"), built by appending:
// GCC 12 at -O3 sees a false overlap in `"w" + std::to_string(n)`.
inline std::string Numbered(std::string_view prefix, long long n) {
  std::string text(prefix);
  text += std::to_string(n);
  return text;
}

}  // namespace qxcgl::testing

#endif  // QXCGL_TESTS_SUPPORT_TEST_UTIL_H_
