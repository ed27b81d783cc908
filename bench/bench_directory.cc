/*
 * Makes a uniquely named temporary directory with mkdtemp, points four environment variables of
 * the process into it, and removes the whole tree when the object is destroyed.
 */
#include "bench_directory.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace qxcgl::bench {

BenchDirectory::BenchDirectory(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the trailing XXXXXX in place, so pattern must stay a writable buffer until it
  // succeeds.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  ::setenv("XDG_STATE_HOME", File("state").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", File("run").c_str(), 1);
  ::setenv("QXCGL_REGISTRY", File("registry").c_str(), 1);
  ::setenv("QXCGL_LOCALDB", File("local.db").c_str(), 1);
}

BenchDirectory::~BenchDirectory() {
  // The error-code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

}  // namespace qxcgl::bench
