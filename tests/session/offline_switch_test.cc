/*
 * Tests the offline switch, a registry text value under kSwitchKey that reads OFFLINE or ONLINE.
 * ReadOfflineSwitch reads it and RecordQueryStatus writes it; both update GlobalOffline. Only when
 * the switch reads offline do IsTableOffline and IsItemLocal create the offline component and ask
 * the local database object it returns. SetForbiddenOffline, which lasts for the process, and
 * ServerOnlyScope, which lasts for the current thread, make UseLocalTable and UseLocalItem pick
 * the server without asking. EnsureStarted asks BaseInfo once whether to start offline, even
 * across threads, and records the answer. Errors there leave the library online.
 */
#include <thread>

#include "session/session_context.h"
#include "session_fixture.h"

namespace qxcgl::session {
namespace {

using ::qxcgl::testing::RecordingFake;

// The offline component and the local database object it hands out.
class OfflineTest : public SessionTest {
 protected:
  // Every CreateLocalDBObject call returns the same local_db_ fake, so its recorded calls show
  // what was asked.
  OfflineTest() { offline_->On("CreateLocalDBObject", Variant(ObjectPtr(local_db_))); }

  std::shared_ptr<RecordingFake> local_db_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> offline_ = std::make_shared<RecordingFake>();
  ScopedRegistration offline_registration_{"QXCLocalDataBase.QXCOffline", offline_->Factory()};
};

class SwitchTextTest : public OfflineTest, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

// The cases show that "offline" matches in any case and with trailing blanks. Leading blanks or
// extra characters make the switch read online.
TEST_P(SwitchTextTest, OfflineInAnyCaseCountsAsOffline) {
  const auto [text, offline] = GetParam();
  // GlobalOffline starts True, so a False afterwards proves that the online read cleared it.
  RecordQueryStatus(true);  // GlobalOffline True before the read
  WriteSwitch(text);
  EXPECT_EQ(ReadOfflineSwitch(), offline);
  // An offline read leaves GlobalOffline as it was; an online one clears it.
  EXPECT_EQ(GlobalOffline(), offline);
}

INSTANTIATE_TEST_SUITE_P(Texts, SwitchTextTest,
                         ::testing::Values(std::pair{"OFFLINE", true}, std::pair{"offline", true},
                                           std::pair{"OffLine", true}, std::pair{"OFFLINE  ", true},
                                           std::pair{"ONLINE", false}, std::pair{"", false},
                                           std::pair{"OFFLINE!", false}, std::pair{" OFFLINE", false}));

TEST_F(OfflineTest, MissingSwitchReadsOnlineAndCreatesTheKeyPath) {
  EXPECT_FALSE(ReadOfflineSwitch());
  // Had the read not made the path persistent, these keys would be made
  // volatile now and a persistent key under them refused.
  Reg().Create(os::kHKeyLocalMachine, kSwitchKey, Variant(false));
  // A persistent child is allowed here only because the read at 515 already created the key path
  // as persistent.
  EXPECT_NO_THROW(Reg().Create(os::kHKeyLocalMachine, std::string(kSwitchKey) + "\\child"));
}

TEST_F(OfflineTest, RegistryErrorsReadAsOnline) {
  WriteSwitch("OFFLINE");
  env_.FailRegistry(os::kRegAccessDenied);
  // A registry failure gives false and no exception.
  EXPECT_FALSE(ReadOfflineSwitch());
}

TEST_F(OfflineTest, WithoutCatalogTheSwitchIsTheKeysDefaultValue) {
  props_ = "Provider=SQLite;User ID=ann;";
  // With no "Initial catalog" item, the switch is read from the key's default, empty-named value.
  WriteSwitch("OFFLINE", "");
  EXPECT_TRUE(ReadOfflineSwitch());
}

TEST_F(OfflineTest, RecordQueryStatusWritesTheSwitchAndSetsGlobalOffline) {
  RecordQueryStatus(true);
  EXPECT_TRUE(GlobalOffline());
  EXPECT_EQ(ReadSwitch(), "OFFLINE");
  RecordQueryStatus(false);
  EXPECT_FALSE(GlobalOffline());
  EXPECT_EQ(ReadSwitch(), "ONLINE");
}

// GlobalOffline follows the argument even when the registry write fails or the props string can't
// be read.
TEST_F(OfflineTest, RecordQueryStatusNeverFails) {
  env_.FailRegistry(os::kRegAccessDenied);
  EXPECT_NO_THROW(RecordQueryStatus(true));
  EXPECT_TRUE(GlobalOffline());
  store_->Raises("GetProperty", 5);
  EXPECT_NO_THROW(RecordQueryStatus(false));
  EXPECT_FALSE(GlobalOffline());
}

TEST_F(OfflineTest, OnlineTableIsNotAskedOfTheLocalDatabase) {
  WriteSwitch("ONLINE");
  EXPECT_FALSE(IsTableOffline(105));
  EXPECT_FALSE(IsItemLocal(9));
  // An online switch answers false without creating the offline component.
  EXPECT_EQ(offline_->creations(), 0);
}

TEST_F(OfflineTest, OfflineTableIsAskedOfTheLocalDatabaseByReference) {
  WriteSwitch("OFFLINE");
  local_db_->On("IsTableOffline", Variant(true));
  EXPECT_TRUE(IsTableOffline(105));
  EXPECT_TRUE(GlobalOffline());

  ASSERT_EQ(offline_->CallsTo("CreateLocalDBObject").size(), 1u);
  EXPECT_TRUE(offline_->CallsTo("CreateLocalDBObject")[0].args.empty());
  const auto asked = local_db_->CallsTo("IsTableOffline");
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_EQ(asked[0].args.size(), 1u);
  // The table number must arrive as a 32-bit integer passed by reference, and CreateLocalDBObject
  // must get no arguments.
  EXPECT_EQ(asked[0].args[0].value, Variant(int32_t{105}));
  EXPECT_TRUE(asked[0].args[0].by_ref);
}

TEST_F(OfflineTest, ItemIsAskedWithIsItemLocal) {
  WriteSwitch("OFFLINE");
  local_db_->On("IsItemLocal", Variant(false));
  EXPECT_FALSE(IsItemLocal(5001));
  const auto asked = local_db_->CallsTo("IsItemLocal");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].args[0].value, Variant(int32_t{5001}));
  EXPECT_FALSE(local_db_->Called("IsTableOffline"));
}

// Unlike registry errors, errors from the local database reach the caller with their number, here
// 3704.
TEST_F(OfflineTest, ErrorsOfTheOfflineComponentsPassToTheCaller) {
  WriteSwitch("OFFLINE");
  local_db_->Raises("IsTableOffline", 3704);
  try {
    IsTableOffline(7);
    FAIL() << "no error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), 3704);
  }
}

TEST_F(OfflineTest, ForbiddenOfflineChoosesTheServerWithoutAsking) {
  WriteSwitch("OFFLINE");
  local_db_->On("IsTableOffline", Variant(true));
  local_db_->On("IsItemLocal", Variant(true));
  EXPECT_TRUE(UseLocalTable(120));
  EXPECT_TRUE(UseLocalItem(1));
  // Clears what the fake recorded, including its creation count, so the 0 checked at 607 counts
  // only calls made after SetForbiddenOffline.
  offline_->ClearRecord();

  SetForbiddenOffline();
  EXPECT_TRUE(ForbiddenOffline());
  EXPECT_FALSE(UseLocalTable(120));
  EXPECT_FALSE(UseLocalItem(1));
  EXPECT_EQ(offline_->creations(), 0);
  // Nothing clears it.
  RecordQueryStatus(true);
  EXPECT_TRUE(ForbiddenOffline());
}

TEST_F(OfflineTest, ServerOnlyScopeForcesTheServerWhileItLasts) {
  WriteSwitch("OFFLINE");
  local_db_->On("IsTableOffline", Variant(true));
  // Nested scopes count: the inner scope ending leaves the outer in force. The state is per
  // thread, so a new thread sees false. The throw shows that the scope also ends when the stack
  // unwinds.
  try {
    ServerOnlyScope outer;
    {
      ServerOnlyScope inner;
    }
    EXPECT_TRUE(ForbiddenOffline()) << "an inner scope ending keeps the outer one";
    EXPECT_FALSE(UseLocalTable(120));
    bool other_thread = true;
    std::thread([&other_thread] { other_thread = ForbiddenOffline(); }).join();
    EXPECT_FALSE(other_thread);
    throw AutomationError(3021);
  } catch (const AutomationError&) {
  }
  EXPECT_FALSE(ForbiddenOffline());
  // Once the scope has ended, the local database is asked again. This is the only creation of the
  // offline component in the test.
  EXPECT_TRUE(UseLocalTable(120));
  EXPECT_EQ(offline_->creations(), 1);

  {
    // SetForbiddenOffline called inside a scope survives the scope's end.
    ServerOnlyScope scope;
    SetForbiddenOffline();
  }
  EXPECT_TRUE(ForbiddenOffline()) << "the process switch set meanwhile stays";
}

// BaseInfo answering the start-up question.
class StartupTest : public SessionTest {
 protected:
  std::shared_ptr<RecordingFake> base_info_ = std::make_shared<RecordingFake>();
};

// The second EnsureStarted asks nothing. IsNeedOffline gets the props string by value, True, and
// the computer name by reference.
TEST_F(StartupTest, AsksBaseInfoOnceAndRecordsTheAnswer) {
  ScopedRegistration reg("QXSBase.BaseInfo", base_info_->Factory());
  env_.SetComputerName("Ledger-Pc01");
  base_info_->On("IsNeedOffline", Variant(true));

  EnsureStarted();
  EnsureStarted();

  EXPECT_TRUE(GlobalOffline());
  EXPECT_EQ(ReadSwitch(), "OFFLINE");
  EXPECT_EQ(base_info_->creations(), 1);
  const auto asked = base_info_->CallsTo("IsNeedOffline");
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_EQ(asked[0].args.size(), 3u);
  EXPECT_EQ(asked[0].args[0].value, Variant(props_));
  EXPECT_EQ(asked[0].args[1].value, Variant(true));
  EXPECT_EQ(asked[0].args[2].value, Variant("Ledger-Pc01"));
  EXPECT_FALSE(asked[0].args[0].by_ref);
  EXPECT_TRUE(asked[0].args[2].by_ref);
}

// Eight threads start at once, yet BaseInfo is created once and the recorded answer is ONLINE.
TEST_F(StartupTest, RunsOnceAcrossThreads) {
  ScopedRegistration reg("QXSBase.BaseInfo", base_info_->Factory());
  base_info_->On("IsNeedOffline", Variant(false));
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back(EnsureStarted);
  for (auto& t : threads) t.join();
  EXPECT_EQ(base_info_->creations(), 1);
  EXPECT_EQ(ReadSwitch(), "ONLINE");
}

// A BaseInfo error overwrites the earlier OFFLINE switch with ONLINE instead of keeping it.
TEST_F(StartupTest, FailureLeavesTheLibraryOnline) {
  WriteSwitch("OFFLINE");
  ScopedRegistration reg("QXSBase.BaseInfo", base_info_->Factory());
  base_info_->Raises("IsNeedOffline", 429);
  EXPECT_NO_THROW(EnsureStarted());
  EXPECT_FALSE(GlobalOffline());
  EXPECT_EQ(ReadSwitch(), "ONLINE");
}

TEST_F(StartupTest, MissingBaseInfoLeavesTheLibraryOnline) {
  EXPECT_NO_THROW(EnsureStarted());
  EXPECT_FALSE(GlobalOffline());
}

// GlobalOffline follows BaseInfo's answer even when the switch cannot be written.
TEST_F(StartupTest, UnwritableSwitchKeepsTheAnswer) {
  ScopedRegistration reg("QXSBase.BaseInfo", base_info_->Factory());
  base_info_->On("IsNeedOffline", Variant(true));
  env_.FailRegistry(os::kRegAccessDenied);
  EnsureStarted();
  EXPECT_TRUE(GlobalOffline());
}

}  // namespace
}  // namespace qxcgl::session
