/*
 * Checks how a login's props and user name are published for a process id and read back through
 * the PropHub.ShareProps component. PublishSession keeps the current process's session in memory.
 * PublishSessionFor writes one file per process id under the sessions directory, and reads look in
 * memory before the file. The fixture fixes the process id at 4242 and withdraws that session
 * afterwards, since the memory copy would outlive the test's directory. The tests pin the file
 * rules: private modes, no links, refused damage, and errors that never show the props.
 */
#include "suite/session_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "qxcgl/login.h"
#include "suite_fixture.h"

namespace qxcgl::suite {
namespace {

// Holds a password, so tests can check that it never appears in error texts.
constexpr char kProps[] = "Provider=SQLite;Initial catalog=Books;User ID=ann;Password=s3cret;";

class SessionStoreTest : public SuiteTest {
 protected:
  SessionStoreTest() {
    env_.SetSetting("XDG_RUNTIME_DIR", dir_.File("run"));
    env_.SetProcessId(4242);
  }
  ~SessionStoreTest() override {
    // The in-memory session of this test process goes; the files go with the
    // temporary directory.
    try {
      // Errors are swallowed so that the destructor can't throw.
      WithdrawSession(4242);
    } catch (const AutomationError&) {
    }
  }

  static Variant GetProperty(int32_t pid, const std::string& key) {
    // Creates a fresh component for each read.
    return Call(CreateObject("PropHub.ShareProps"), "GetProperty", {pid, key});
  }

  std::string SessionDir() const { return dir_.File("run/qxcgl/sessions"); }
};

TEST_F(SessionStoreTest, PublishedSessionIsReadInTheSameProcess) {
  PublishSession(kProps, "ann");
  EXPECT_EQ(GetProperty(4242, "PropsString"), Variant(kProps));
  // Property names match without regard to case: username here and UserName elsewhere read the
  // same value.
  EXPECT_EQ(GetProperty(4242, "username"), Variant("ann"));
  // Held in memory only.
  EXPECT_FALSE(std::filesystem::exists(SessionDir()));
}

TEST_F(SessionStoreTest, FilePublishedSessionIsPrivateAndReadBack) {
  PublishSessionFor(5151, kProps, "ann");
  // Both the sessions directory and its parent are owner-only, and the file is readable and
  // writable by its owner only.
  EXPECT_EQ(ModeOf(SessionDir()), 0700u);
  EXPECT_EQ(ModeOf(dir_.File("run/qxcgl")), 0700u);
  EXPECT_EQ(ModeOf(SessionDir() + "/5151.session"), 0600u);
  EXPECT_EQ(GetProperty(5151, "PropsString"), Variant(kProps));
  EXPECT_EQ(GetProperty(5151, "UserName"), Variant("ann"));
  // A file for 5151 publishes nothing for this process, 4242.
  EXPECT_FALSE(FindSession(4242).has_value());
}

TEST_F(SessionStoreTest, ValuesWithLineBreaksAndPercentSurviveTheFile) {
  // A line break, a carriage return and a literal %0A in the values must all come back exactly.
  const std::string props = "Password=a%0Ab\nc;Initial catalog=x\r;";
  PublishSessionFor(5151, props, "an%n\n");
  EXPECT_EQ(GetProperty(5151, "PropsString"), Variant(props));
  EXPECT_EQ(GetProperty(5151, "UserName"), Variant("an%n\n"));
}

TEST_F(SessionStoreTest, MemoryComesBeforeTheFile) {
  PublishSessionFor(4242, "Initial catalog=FromFile;", "file");
  EXPECT_EQ(GetProperty(4242, "UserName"), Variant("file"));
  // Once a memory copy exists it answers, though the file for 4242 still holds the older name.
  PublishSession("Initial catalog=FromMemory;", "memory");
  EXPECT_EQ(GetProperty(4242, "UserName"), Variant("memory"));
}

TEST_F(SessionStoreTest, WithdrawRemovesMemoryAndFile) {
  PublishSession(kProps, "ann");
  PublishSessionFor(4242, kProps, "ann");
  WithdrawSession(4242);
  EXPECT_FALSE(FindSession(4242).has_value());
  EXPECT_FALSE(std::filesystem::exists(SessionDir() + "/4242.session"));
  // Withdrawing again, with nothing left, doesn't raise.
  EXPECT_NO_THROW(WithdrawSession(4242));
}

TEST_F(SessionStoreTest, ErrorsNameTheProblemButNeverTheProps) {
  // Nothing is published yet. The error names the process and gives the component as its source.
  const ErrorInfo none = RaisedBy([] { GetProperty(4242, "PropsString"); });
  EXPECT_EQ(none.number, err::kInvalidCall);
  EXPECT_NE(none.description.find("No session is published for process 4242"), std::string::npos);
  EXPECT_EQ(none.source, "PropHub.ShareProps");

  PublishSession(kProps, "ann");
  const ErrorInfo unknown = RaisedBy([] { GetProperty(4242, "Password"); });
  EXPECT_EQ(unknown.number, err::kInvalidCall);
  EXPECT_NE(unknown.description.find("Unknown session property"), std::string::npos);
  // The password from the props never shows in the message.
  EXPECT_EQ(unknown.description.find("s3cret"), std::string::npos);
}

TEST_F(SessionStoreTest, DirectoryOpenToOthersIsRefused) {
  PublishSessionFor(5151, kProps, "ann");
  // With group access on the directory, both publishing and reading are refused.
  ASSERT_EQ(::chmod(SessionDir().c_str(), 0750), 0);
  EXPECT_EQ(RaisedBy([] { PublishSessionFor(5151, kProps, "ann"); }).number, err::kInvalidCall);
  const ErrorInfo read = RaisedBy([] { GetProperty(5151, "UserName"); });
  EXPECT_EQ(read.number, err::kInvalidCall);
  EXPECT_NE(read.description.find("refusing"), std::string::npos);
  ASSERT_EQ(::chmod(SessionDir().c_str(), 0700), 0);
}

TEST_F(SessionStoreTest, FileOpenToOthersOrLinkedIsNotRead) {
  PublishSessionFor(5151, kProps, "ann");
  const std::string file = SessionDir() + "/5151.session";
  // A file readable by others isn't read.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  EXPECT_EQ(RaisedBy([] { GetProperty(5151, "UserName"); }).number, err::kInvalidCall);

  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  // 6161.session is a link to a file that is otherwise valid, and it is refused all the same.
  ASSERT_EQ(::symlink(file.c_str(), (SessionDir() + "/6161.session").c_str()), 0);
  EXPECT_EQ(RaisedBy([] { GetProperty(6161, "UserName"); }).number, err::kInvalidCall);
}

TEST_F(SessionStoreTest, LinkedDirectoryIsRefused) {
  std::filesystem::create_directories(dir_.File("elsewhere"));
  ::chmod(dir_.File("elsewhere").c_str(), 0700);
  std::filesystem::create_directories(dir_.File("run/qxcgl"));
  // The sessions directory itself is a link to an owner-only directory, and publishing through it
  // is refused.
  std::filesystem::create_directory_symlink(dir_.File("elsewhere"), SessionDir());
  EXPECT_EQ(RaisedBy([] { PublishSessionFor(5151, kProps, "ann"); }).number, err::kInvalidCall);
}

TEST_F(SessionStoreTest, DamagedFileIsReported) {
  PublishSessionFor(5151, kProps, "ann");
  const std::string file = SessionDir() + "/5151.session";
  // A header the reader accepts, with a value it can't decode, so the error calls the file
  // damaged.
  WriteFile(file, "qxcgl-session 1\nPropsString=%G1\nUserName=ann\n");
  const ErrorInfo e = RaisedBy([] { GetProperty(5151, "UserName"); });
  EXPECT_EQ(e.number, err::kInvalidCall);
  EXPECT_NE(e.description.find("damaged"), std::string::npos);
}

TEST_F(SessionStoreTest, FallsBackToTheStateDirectory) {
  // A relative XDG_RUNTIME_DIR isn't used; sessions go under XDG_STATE_HOME instead.
  env_.SetSetting("XDG_RUNTIME_DIR", "relative/run");
  env_.SetSetting("XDG_STATE_HOME", dir_.File("state"));
  EXPECT_EQ(SessionDirectory(), dir_.File("state") + "/qxcgl/sessions");
  PublishSessionFor(5151, kProps, "ann");
  EXPECT_EQ(GetProperty(5151, "UserName"), Variant("ann"));
}

TEST_F(SessionStoreTest, ProcessIdMustBePositive) {
  // Process id 0 is refused.
  EXPECT_EQ(RaisedBy([] { PublishSessionFor(0, kProps, "ann"); }).number, err::kInvalidCall);
}

}  // namespace
}  // namespace qxcgl::suite
