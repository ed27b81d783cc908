// A fresh directory for one test's files, removed with everything in it.
#ifndef QXCGL_TESTS_STORE_TEMP_DIR_H_
#define QXCGL_TESTS_STORE_TEMP_DIR_H_

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qxcgl::store {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qxcgl-store-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace qxcgl::store

#endif  // QXCGL_TESTS_STORE_TEMP_DIR_H_
