// A fake env over a fresh temporary directory, with the suite's components
// registered.
#ifndef QXCGL_TESTS_SUITE_SUITE_FIXTURE_H_
#define QXCGL_TESTS_SUITE_SUITE_FIXTURE_H_

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "os/fake_env.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/error.h"
#include "suite/register.h"
#include "support/test_util.h"

namespace qxcgl::suite {

class SuiteTest : public ::testing::Test {
 protected:
  SuiteTest() { RegisterSuiteComponents(); }

  std::string Path(const std::string& relative) const { return dir_.File(relative); }

  static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }

  // The automation error a call raises, with its texts; number 0 when it
  // raises none.
  template <class F>
  static ErrorInfo RaisedBy(F call) {
    try {
      call();
      return ErrorInfo{};
    } catch (const AutomationError& e) {
      return e.info();
    }
  }

  testing::TempDir dir_;
  os::FakeEnv env_;
  os::ScopedEnv scoped_env_{env_};
};

}  // namespace qxcgl::suite

#endif  // QXCGL_TESTS_SUITE_SUITE_FIXTURE_H_
