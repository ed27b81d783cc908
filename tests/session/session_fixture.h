// A fake env and a recording session-property store for the session tests;
// the process-wide state of the session services starts afresh for each test.
#ifndef QXCGL_TESTS_SESSION_SESSION_FIXTURE_H_
#define QXCGL_TESTS_SESSION_SESSION_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "os/fake_env.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "session/registry.h"
#include "session/testing.h"
#include "support/recording_fake.h"

namespace qxcgl::session {

class SessionTest : public ::testing::Test {
 protected:
  static constexpr char kSwitchKey[] = "SoftWare\\Lumora\\LocalDatabase\\ann";

  SessionTest() {
    ResetProcessStateForTesting();
    ClearPendingError();
    store_->On("GetProperty", testing::RecordingFake::Answer([this](std::span<const Arg> args) {
                 const std::string key = CStr(args[1].get());
                 return Variant(key == "PropsString" ? props_ : user_);
               }));
  }
  ~SessionTest() override { ResetProcessStateForTesting(); }

  // The offline switch of user "ann" and account set `catalog`.
  std::string ReadSwitch(const std::string& catalog = "Books") {
    Variant value;
    int32_t type = kRegString;
    Reg().GetKeyValue(os::kHKeyLocalMachine, kSwitchKey, catalog, value, type);
    return CStr(value);
  }
  void WriteSwitch(const std::string& text, const std::string& catalog = "Books") {
    int32_t type = kRegString;
    ASSERT_TRUE(Reg().SetValue(os::kHKeyLocalMachine, kSwitchKey, catalog, text, type));
  }

  os::FakeEnv env_;
  os::ScopedEnv scoped_env_{env_};
  std::string props_ = "Provider=SQLite;Data Source=/srv/ledger.db;Initial catalog=Books;User ID=ann;Language=CHS;";
  std::string user_ = "ann";
  std::shared_ptr<testing::RecordingFake> store_ = std::make_shared<testing::RecordingFake>();
  ScopedRegistration store_registration_{"PropHub.ShareProps", store_->Factory()};
};

}  // namespace qxcgl::session

#endif  // QXCGL_TESTS_SESSION_SESSION_FIXTURE_H_
