// One table of registry operations run against the fake and the Linux env:
// both must give the same result codes and values.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "os/fake_env.h"
#include "os/linux_env.h"
#include "test_util.h"

namespace qxcgl::os {
namespace {

using testing::Bytes;
using testing::Text;

// kCreateVolatile runs the same call as kCreate with persist set to false.
enum class Op { kCreate, kCreateVolatile, kSet, kQuery, kClose };

// Where a step's key handle comes from: the handle a create step returned
// (its index in the table), or one of these.
constexpr int kRoot = -1;
// kUnknown is turned into 999999, a handle that no step creates.
constexpr int kUnknown = -2;

// One table row. result is the expected return code; type and data are compared only for a query
// that returns kRegOk.
struct Step {
  Op op;
  int on;
  std::string name;  // key name for creates, value name otherwise
  int32_t result;
  uint32_t type = 0;  // set: type written; query: type expected
  std::string data{};  // set: bytes written; query: bytes expected
};

// The trailing NUL belongs to the data, so the query must give back all 8 bytes.
const std::string kOffline("OFFLINE\0", 8);
const std::string kDword("\x07\0\0\0", 4);

// Handles come from earlier create steps by index, so the order of rows matters. Names compare
// case-insensitively: steps 1 and 2 reach the same key, and step 8's "books" replaces both the
// type and the data that step 3 set as "Books". An empty key name (step 10) opens the key itself,
// and a name with a backslash is refused (step 16). Under a volatile key, only a volatile child
// may be created. Opening an existing key keeps the persistence it already has (steps 22, 23, 26,
// 27). Closing the root succeeds and leaves it usable (steps 40, 41).
const Step kSteps[] = {
    /* 0*/ {Op::kCreate, kRoot, "SoftWare", kRegOk},
    /* 1*/ {Op::kCreate, 0, "Lumora", kRegOk},
    /* 2*/ {Op::kCreate, 0, "LUMORA", kRegOk},
    /* 3*/ {Op::kSet, 1, "Books", kRegOk, kRegSz, kOffline},
    /* 4*/ {Op::kQuery, 2, "BOOKS", kRegOk, kRegSz, kOffline},
    /* 5*/ {Op::kQuery, 1, "Missing", kRegNotFound},
    /* 6*/ {Op::kSet, 1, "", kRegOk, kRegBinary, "\x01\x02"},
    /* 7*/ {Op::kQuery, 1, "", kRegOk, kRegBinary, "\x01\x02"},
    /* 8*/ {Op::kSet, 2, "books", kRegOk, kRegDword, kDword},
    /* 9*/ {Op::kQuery, 1, "Books", kRegOk, kRegDword, kDword},
    /*10*/ {Op::kCreate, 1, "", kRegOk},
    /*11*/ {Op::kQuery, 10, "Books", kRegOk, kRegDword, kDword},
    /*12*/ {Op::kCreate, kUnknown, "Lumora", kRegInvalidHandle},
    /*13*/ {Op::kSet, kUnknown, "Books", kRegInvalidHandle, kRegSz, "x"},
    /*14*/ {Op::kQuery, kUnknown, "Books", kRegInvalidHandle},
    /*15*/ {Op::kClose, kUnknown, "", kRegInvalidHandle},
    /*16*/ {Op::kCreate, 1, "Two\\Levels", kRegInvalidParameter},
    /*17*/ {Op::kCreateVolatile, 1, "Session", kRegOk},
    /*18*/ {Op::kCreate, 17, "Child", kRegChildMustBeVolatile},
    /*19*/ {Op::kCreateVolatile, 17, "Child", kRegOk},
    /*20*/ {Op::kSet, 19, "State", kRegOk, kRegSz, "up"},
    /*21*/ {Op::kQuery, 19, "state", kRegOk, kRegSz, "up"},
    /*22*/ {Op::kCreate, 1, "SESSION", kRegOk},  // opens the volatile key as it is
    /*23*/ {Op::kCreate, 22, "Child", kRegOk},
    /*24*/ {Op::kQuery, 23, "State", kRegOk, kRegSz, "up"},
    /*25*/ {Op::kSet, 0, "Odd \"name\" 100%\n", kRegOk, kRegSz, std::string("a\0b", 3)},
    /*26*/ {Op::kCreateVolatile, 0, "Lumora", kRegOk},  // existing persistent key
    /*27*/ {Op::kCreate, 26, "Sub", kRegOk},
    // Steps 1, 2, 10 and 26 opened the same key: it stays open until all four close.
    /*28*/ {Op::kClose, 1, "", kRegOk},
    /*29*/ {Op::kClose, 2, "", kRegOk},
    /*30*/ {Op::kClose, 10, "", kRegOk},
    /*31*/ {Op::kQuery, 26, "Books", kRegOk, kRegDword, kDword},
    /*32*/ {Op::kClose, 26, "", kRegOk},
    /*33*/ {Op::kQuery, 1, "Books", kRegInvalidHandle},
    /*34*/ {Op::kClose, 1, "", kRegInvalidHandle},
    /*35*/ {Op::kCreate, 0, "lumora", kRegOk},
    /*36*/ {Op::kQuery, 35, "BOOKS", kRegOk, kRegDword, kDword},
    /*37*/ {Op::kQuery, kRoot, "", kRegNotFound},
    /*38*/ {Op::kSet, kRoot, "AtRoot", kRegOk, kRegSz, "r"},
    /*39*/ {Op::kQuery, kRoot, "atroot", kRegOk, kRegSz, "r"},
    /*40*/ {Op::kClose, kRoot, "", kRegOk},
    /*41*/ {Op::kQuery, kRoot, "AtRoot", kRegOk, kRegSz, "r"},
    /*42*/ {Op::kQuery, 0, "odd \"NAME\" 100%\n", kRegOk, kRegSz, std::string("a\0b", 3)},
};

// name becomes the test-name suffix. make gets the test's temporary directory, which only the
// Linux env uses, for its registry file.
struct EnvFactory {
  const char* name;
  std::function<std::unique_ptr<Env>(const testing::TempDir&)> make;
};

class RegistrySemanticsTest : public ::testing::TestWithParam<EnvFactory> {};

TEST_P(RegistrySemanticsTest, OperationsGiveTheDocumentedResults) {
  const testing::TempDir dir;
  const std::unique_ptr<Env> env = GetParam().make(dir);
  // Slot i receives the handle that step i creates. Slots of steps that create nothing stay 0.
  std::vector<int32_t> handles(std::size(kSteps), 0);
  for (size_t i = 0; i < std::size(kSteps); ++i) {
    const Step& step = kSteps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    const int32_t key = step.on == kRoot ? kHKeyLocalMachine
                        : step.on == kUnknown ? 999999
                                              : handles[static_cast<size_t>(step.on)];
    switch (step.op) {
      case Op::kCreate:
      case Op::kCreateVolatile:
        // A failed create is still written through &handles[i], but later steps use only the
        // handles of successful creates.
        EXPECT_EQ(env->RegCreateKey(key, step.name, step.op == Op::kCreate, &handles[i]),
                  step.result);
        break;
      case Op::kSet:
        EXPECT_EQ(env->RegSetValue(key, step.name, step.type, Bytes(step.data)), step.result);
        break;
      case Op::kQuery: {
        uint32_t type = 0;
        std::vector<uint8_t> data;
        // ASSERT stops the run here, because every later step relies on the results of the steps
        // before it.
        ASSERT_EQ(env->RegQueryValue(key, step.name, &type, &data), step.result);
        if (step.result == kRegOk) {
          EXPECT_EQ(type, step.type);
          EXPECT_EQ(Text(data), step.data);
        }
        break;
      }
      case Op::kClose:
        EXPECT_EQ(env->RegCloseKey(key), step.result);
        break;
    }
  }
}

// Runs the same table against the in-memory FakeEnv and a Linux env whose registry is the file
// "registry" in the temporary directory.
INSTANTIATE_TEST_SUITE_P(
    Envs, RegistrySemanticsTest,
    ::testing::Values(
        EnvFactory{"Fake", [](const testing::TempDir&) { return std::make_unique<FakeEnv>(); }},
        EnvFactory{"Linux",
                   [](const testing::TempDir& dir) {
                     return NewLinuxEnv({.registry_path = dir.File("registry")});
                   }}),
    [](const ::testing::TestParamInfo<EnvFactory>& info) { return std::string(info.param.name); });

// After FailRegistry(code), each registry call returns that code. FailRegistry(kRegOk) turns the
// failure off.
TEST(FakeEnvRegistryTest, FailureSwitchFailsEveryCallWithoutEffect) {
  FakeEnv env;
  int32_t key = 0;
  ASSERT_EQ(testing::OpenPath(env, {"SoftWare"}, true, &key), kRegOk);

  env.FailRegistry(kRegAccessDenied);
  int32_t unused = 0;
  EXPECT_EQ(env.RegCreateKey(key, "Lumora", true, &unused), kRegAccessDenied);
  EXPECT_EQ(env.RegSetValue(key, "Books", kRegSz, Bytes("x")), kRegAccessDenied);
  // Null output pointers are accepted here because the call fails before it writes anything.
  EXPECT_EQ(env.RegQueryValue(key, "Books", nullptr, nullptr), kRegAccessDenied);
  EXPECT_EQ(env.RegCloseKey(key), kRegAccessDenied);

  env.FailRegistry(kRegOk);
  // kRegNotFound proves that the failed set at 251 stored nothing.
  EXPECT_EQ(env.RegQueryValue(key, "Books", nullptr, nullptr), kRegNotFound);
  // The key is still open, which proves the failed close at 253 had no effect.
  EXPECT_EQ(env.RegCloseKey(key), kRegOk);
}

}  // namespace
}  // namespace qxcgl::os
