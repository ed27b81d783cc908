/*
 * Tests the process environment layer. ScopedEnv swaps the Env that Env::Current returns and puts
 * the previous one back at scope exit, including when scopes are nested. The Linux env's messages
 * go to an installed hook or else to stderr, and it reports the host name, an IPv4 address and the
 * process id. Settings are environment variables; the system and state directories and the
 * registry file's location are derived from them, with fixed defaults and a user-database
 * fallback.
 */
#include "os/env.h"

#include <arpa/inet.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "os/fake_env.h"
#include "os/linux_env.h"
#include "test_util.h"

namespace qxcgl::os {
namespace {

using testing::ScopedSetting;

TEST(EnvTest, ScopedEnvInstallsAndRestoresInNestedOrder) {
  // The original Env is recorded so the test can check it is current again once both scopes have
  // closed.
  Env* const original = &Env::Current();
  FakeEnv outer;
  FakeEnv inner;
  {
    ScopedEnv outer_scope(outer);
    EXPECT_EQ(&Env::Current(), &outer);
    {
      ScopedEnv inner_scope(inner);
      EXPECT_EQ(&Env::Current(), &inner);
    }
    EXPECT_EQ(&Env::Current(), &outer);
  }
  EXPECT_EQ(&Env::Current(), original);
}

TEST(EnvTest, MessagesGoToTheHookOrElseOneLineOnStderr) {
  const auto env = NewLinuxEnv();
  std::vector<std::string> hooked;
  // While the hook is installed it takes the message text. Clearing it with nullptr sends the next
  // message to stderr with a newline added.
  SetMessageHook([&](std::string_view text) { hooked.emplace_back(text); });
  ::testing::internal::CaptureStderr();
  env->ShowMessage("to the hook");
  SetMessageHook(nullptr);
  env->ShowMessage("to stderr");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "to stderr\n");
  EXPECT_EQ(hooked, std::vector<std::string>{"to the hook"});

  // The fake env keeps each shown message, in order, for tests to read.
  FakeEnv fake;
  fake.ShowMessage("first");
  fake.ShowMessage("second");
  EXPECT_EQ(fake.messages(), (std::vector<std::string>{"first", "second"}));
}

TEST(EnvTest, LinuxReportsThisMachineAndProcess) {
  const auto env = NewLinuxEnv();
  utsname uts;
  ASSERT_EQ(::uname(&uts), 0);
  const std::string node = uts.nodename;
  // The computer name is the uname node name cut at its first dot: it holds no dot and is a prefix
  // of the node name.
  const auto name = env->ComputerName();
  ASSERT_TRUE(name.has_value());
  EXPECT_FALSE(name->empty());
  EXPECT_EQ(name->find('.'), std::string::npos);
  EXPECT_EQ(node.substr(0, name->size()), *name);

  // The address may be empty. When it is present it must parse as dotted IPv4 and must not be a
  // 127. loopback address.
  const std::string ip = env->IpAddress();
  if (!ip.empty()) {
    in_addr parsed;
    EXPECT_EQ(::inet_pton(AF_INET, ip.c_str(), &parsed), 1) << ip;
    EXPECT_FALSE(ip.starts_with("127.")) << ip;
  }
  EXPECT_EQ(env->ProcessId(), ::getpid());
}

TEST(EnvTest, SettingsAreEnvironmentVariables) {
  const auto env = NewLinuxEnv();
  {
    // ScopedSetting sets the environment variable for this block and restores it afterwards, so
    // the lookup after the block finds nothing.
    ScopedSetting set("QXCGL_TEST_SETTING", "value");
    EXPECT_EQ(env->Setting("QXCGL_TEST_SETTING"), "value");
  }
  EXPECT_EQ(env->Setting("QXCGL_TEST_SETTING"), std::nullopt);
}

TEST(EnvTest, DirectoriesComeFromSettings) {
  using Settings = std::map<std::string, std::string>;
  // Empty values count as unset. The system directory defaults to /etc/qxcgl. The state directory
  // is XDG_STATE_HOME/qxcgl only when that value is absolute, otherwise HOME/.local/state/qxcgl,
  // and it is empty when neither is usable.
  const struct {
    Settings settings;
    std::string system;
    std::string state;
  } cases[] = {
      {{}, "/etc/qxcgl", ""},
      {{{"QXCGL_SYSTEM_DIR", ""}, {"HOME", ""}}, "/etc/qxcgl", ""},
      {{{"QXCGL_SYSTEM_DIR", "/opt/sys"}, {"HOME", "/home/u"}},
       "/opt/sys",
       "/home/u/.local/state/qxcgl"},
      {{{"XDG_STATE_HOME", "/var/state"}, {"HOME", "/home/u"}}, "/etc/qxcgl", "/var/state/qxcgl"},
      {{{"XDG_STATE_HOME", "relative"}, {"HOME", "/home/u"}},
       "/etc/qxcgl",
       "/home/u/.local/state/qxcgl"},
  };
  for (const auto& c : cases) {
    FakeEnv env;
    for (const auto& [name, value] : c.settings) env.SetSetting(name, value);
    EXPECT_EQ(env.SystemDirectory(), c.system);
    EXPECT_EQ(env.StateDirectory(), c.state);
  }
}

TEST(EnvTest, LinuxStateDirectoryFallsBackToTheUserDatabase) {
  // A nullopt value unsets the variable, which forces the fallback to the password entry's home
  // directory.
  ScopedSetting no_xdg("XDG_STATE_HOME", std::nullopt);
  ScopedSetting no_home("HOME", std::nullopt);
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(NewLinuxEnv()->StateDirectory(), std::string(entry->pw_dir) + "/.local/state/qxcgl");
}

TEST(EnvTest, LinuxRegistryFileFollowsSettings) {
  const testing::TempDir dir;
  // A new env is built for each call, so it picks up whichever settings are in effect at that
  // moment.
  const auto write_once = [] {
    const auto env = NewLinuxEnv();
    return env->RegSetValue(kHKeyLocalMachine, "x", kRegSz, testing::Bytes("y"));
  };
  {
    // An explicit QXCGL_REGISTRY path is used as given, and its missing "explicit" directory is
    // created by the write.
    ScopedSetting registry("QXCGL_REGISTRY", dir.File("explicit/reg"));
    ASSERT_EQ(write_once(), kRegOk);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("explicit/reg")));
  }
  {
    ScopedSetting registry("QXCGL_REGISTRY", std::nullopt);
    // With no explicit path, the file goes under the state directory as qxcgl/registry.
    ScopedSetting state("XDG_STATE_HOME", dir.File("state"));
    ASSERT_EQ(write_once(), kRegOk);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("state/qxcgl/registry")));
  }
}

}  // namespace
}  // namespace qxcgl::os
