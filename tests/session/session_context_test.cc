/*
 * Tests the session services. These are properties read from a session-property store created
 * through the fixture's registration, a value pulled out of a property string, components created
 * by prog ID, and the machine name, host name and address taken from the fake environment. The
 * fixture's store answers GetProperty with props_ or user_ depending on the key, so tests can
 * check both the returned value and the recorded arguments.
 */
#include "session/session_context.h"

#include "session_fixture.h"

namespace qxcgl::session {
namespace {

using ::qxcgl::testing::RecordingFake;

TEST_F(SessionTest, SessionPropertiesAreAskedForThisProcessFromANewStoreEachTime) {
  // This process id must appear as the first argument of every GetProperty call.
  env_.SetProcessId(777);
  EXPECT_EQ(GetPropsString(), props_);
  EXPECT_EQ(GetUserName(), "ann");

  // There is one store creation per property read, so nothing is cached between GetPropsString and
  // GetUserName.
  EXPECT_EQ(store_->creations(), 2);
  const auto calls = store_->CallsTo("GetProperty");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Positional(), (std::vector<Variant>{int32_t{777}, "PropsString"}));
  EXPECT_EQ(calls[1].Positional(), (std::vector<Variant>{int32_t{777}, "UserName"}));
}

TEST_F(SessionTest, SessionPropertyReturnsAnObjectResultAsTheObject) {
  auto value = std::make_shared<RecordingFake>();
  // Replaces the fixture's answer so that GetProperty returns an object. GetSessionProperty must
  // return that same object.
  store_->On("GetProperty", Variant(ObjectPtr(value)));
  EXPECT_EQ(GetSessionProperty("Anything").AsObject(), value);
}

TEST_F(SessionTest, StoreErrorsPassToTheCaller) {
  // The store's error number and description reach the caller unchanged.
  store_->Raises("GetProperty", 5, "Unknown session property");
  try {
    GetPropsString();
    FAIL() << "no error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), 5);
    EXPECT_EQ(e.description(), "Unknown session property");
  }
}

TEST_F(SessionTest, MissingStoreRaisesTheCreationError) {
  // With the class unregistered, creating the store fails and GetUserName raises kCannotCreate.
  UnregisterClass("PropHub.ShareProps");
  try {
    GetUserName();
    FAIL() << "no error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kCannotCreate);
  }
}

struct ExtractCase {
  const char* props;
  const char* expected;
};

class ExtractPropsValueTest : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractPropsValueTest, ReadsTheCatalog) {
  // The key matches without regard to case. The value runs from just after the first "=" up to the
  // next ";" or "}", or to the end of the text, and is not trimmed.
  EXPECT_EQ(ExtractPropsValue(GetParam().props, "Initial catalog", "="), GetParam().expected);
}

// The last case shows that an empty value reads the same as a missing key: both give "".
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractPropsValueTest,
    ::testing::Values(ExtractCase{"Provider=SQLite;Initial catalog=Books;User ID=ann;", "Books"},
                      ExtractCase{"Provider=SQLite;User ID=ann;", ""},                     // catalog missing
                      ExtractCase{"{Provider=SQLite;Initial catalog=Books};", "Books"},    // "}" before ";"
                      ExtractCase{"{Provider=SQLite;Initial catalog=Books}", "Books"},     // no ";" after it
                      ExtractCase{"Provider=SQLite;Initial catalog=Books", "Books"},       // no ";" after it
                      ExtractCase{"INITIAL CATALOG=Books;", "Books"},                     // key in any case
                      ExtractCase{"Initial catalog = Books ;", " Books "},                // value kept as written
                      ExtractCase{"Initial catalog=a=b;x=y;", "a=b"},                     // first separator counts
                      ExtractCase{"Initial catalog;Data Source=x;", ""},                  // no separator before ";"
                      ExtractCase{"Initial catalog=;x=y;", ""}));

TEST(CreateComponentTest, CreatesByProgIdWithOrWithoutContext) {
  auto component = std::make_shared<RecordingFake>();
  ScopedRegistration reg("QXSGLAccount.AccountInfo", component->Factory());
  auto context = std::make_shared<RecordingFake>();

  // Passing Nothing or a context object gives the same component, and the prog ID matches without
  // regard to case.
  EXPECT_EQ(CreateComponent(Variant::Nothing(), "QXSGLAccount.AccountInfo"), component);
  EXPECT_EQ(CreateComponent(Variant(ObjectPtr(context)), "qxsglaccount.accountinfo"), component);
  EXPECT_EQ(component->creations(), 2);
  // The context object receives no calls, so creation does not go through it.
  EXPECT_TRUE(context->calls().empty());
}

TEST(CreateComponentTest, UnknownProgIdRaises429) {
  try {
    CreateComponent(Variant::Nothing(), "QXSGLNothing.NothingInfo");
    FAIL() << "no error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kCannotCreate);
  }
}

TEST_F(SessionTest, MachineNameIsUpperCaseAndHostNameKeepsItsCase) {
  env_.SetComputerName("Ledger-Pc01");
  EXPECT_EQ(GetMachineName(), "LEDGER-PC01");
  EXPECT_EQ(GetHostName(), "Ledger-Pc01");
}

TEST_F(SessionTest, MachineIdentityFallsBackWhenTheSystemCannotTell) {
  // When the computer name cannot be read, the machine name is empty but the host name falls back
  // to "NoName".
  env_.SetComputerName(std::nullopt);
  env_.SetIpAddress("");
  EXPECT_EQ(GetMachineName(), "");
  EXPECT_EQ(GetHostName(), "NoName");
  EXPECT_EQ(GetIPAddress(), "");
}

TEST_F(SessionTest, HostNameIsTrimmedAndCutAtNul) {
  // The 16 bytes hold " ledger-pc " followed by a NUL and junk. The host name is cut at the NUL
  // and trimmed. The machine name is cut at the NUL and upper-cased but keeps its blanks.
  env_.SetComputerName(std::string(" ledger-pc \0junk", 16));
  EXPECT_EQ(GetHostName(), "ledger-pc");
  EXPECT_EQ(GetMachineName(), " LEDGER-PC ");
}

TEST_F(SessionTest, NamesTooLongForTheirBufferReadAsFailures) {
  // Forty characters are too many for the host name, which falls back to "NoName", yet the machine
  // name still reads. At 128 characters the machine name fails as well.
  env_.SetComputerName(std::string(40, 'h'));
  EXPECT_EQ(GetHostName(), "NoName");
  EXPECT_EQ(GetMachineName(), std::string(40, 'H'));
  env_.SetComputerName(std::string(128, 'h'));
  EXPECT_EQ(GetMachineName(), "");
}

TEST_F(SessionTest, IpAddressIsTheHostAddress) {
  env_.SetIpAddress("10.1.2.3");
  EXPECT_EQ(GetIPAddress(), "10.1.2.3");
}

}  // namespace
}  // namespace qxcgl::session
