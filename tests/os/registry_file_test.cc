// The Linux registry's file: sharing between processes, damage, locations
// that cannot be written, and what reaches the file.
#include "os/registry_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "os/file_io.h"
#include "os/linux_env.h"
#include "os/registry_format.h"
#include "test_util.h"

namespace qxcgl::os {
namespace {

using testing::Bytes;
using testing::OpenPath;
using testing::Text;

// Each test gets its own temporary directory, with the registry file at path_. The Linux envs from
// NewEnv all use that path.
class RegistryFileTest : public ::testing::Test {
 protected:
  std::unique_ptr<Env> NewEnv() { return NewLinuxEnv({.registry_path = path_}); }
  // This loads the file directly, without going through an env, so it shows only what actually
  // reached disk.
  RegistryTree Stored() { return *RegistryFile(path_).Load(); }
  // The content is written as raw bytes, so tests can plant damaged or foreign files.
  void Overwrite(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }

  const testing::TempDir dir_;
  const std::string path_ = dir_.File("registry");
};

// Each writer process stores its own values under a shared key and under a
// key of its own.
bool WriteValues(Env& env, int writer, int count) {
  int32_t shared = 0;
  int32_t own = 0;
  if (OpenPath(env, {"SoftWare", "Shared"}, true, &shared) != kRegOk ||
      env.RegCreateKey(shared, "Writer" + std::to_string(writer), true, &own) != kRegOk) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    // The name includes both the writer and the index, so no two writers store the same name. The
    // data equals the name, so the reader can check each value.
    const std::string name = qxcgl::testing::Numbered(qxcgl::testing::Numbered("w", writer) + "v", i);
    if (env.RegSetValue(shared, name, kRegSz, Bytes(name)) != kRegOk ||
        env.RegSetValue(own, name, kRegSz, Bytes(name)) != kRegOk) {
      return false;
    }
  }
  return true;
}

TEST_F(RegistryFileTest, WritersInSeveralProcessesAtOnceLoseNothing) {
  constexpr int kWriters = 4;
  constexpr int kValuesEach = 20;
  // The pipe acts as a gate: each child blocks in read until every write end is closed and read
  // returns end of file.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Wait until the parent closes the gate, so that all writers start together.
      ::close(gate[1]);
      char byte;
      // Only an error (<0) is retried. End of file (0) lets the child go on.
      while (::read(gate[0], &byte, 1) < 0) {
      }
      ::_exit(WriteValues(*NewEnv(), writer, kValuesEach) ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer failed";
  }

  // A fresh env checks all 4 × 20 values in both the shared key and each writer's own key. The
  // shared key shows that concurrent writes to one key were merged, not overwritten.
  const auto reader = NewEnv();
  int32_t shared = 0;
  ASSERT_EQ(OpenPath(*reader, {"SoftWare", "Shared"}, true, &shared), kRegOk);
  for (int writer = 0; writer < kWriters; ++writer) {
    int32_t own = 0;
    ASSERT_EQ(reader->RegCreateKey(shared, "Writer" + std::to_string(writer), true, &own), kRegOk);
    for (int i = 0; i < kValuesEach; ++i) {
      const std::string name = qxcgl::testing::Numbered(qxcgl::testing::Numbered("w", writer) + "v", i);
      for (const int32_t key : {shared, own}) {
        std::vector<uint8_t> data;
        ASSERT_EQ(reader->RegQueryValue(key, name, nullptr, &data), kRegOk) << name;
        EXPECT_EQ(Text(data), name);
      }
    }
  }
  // Every temporary file was renamed into place.
  std::vector<std::string> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(path_).parent_path())) {
    files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  // Only the registry and its lock file remain, so no temporary file was left behind.
  EXPECT_EQ(files, (std::vector<std::string>{"registry", "registry.lock"}));
}

TEST_F(RegistryFileTest, ValuesOutliveTheEnvAndTheFileIsPrivate) {
  int32_t key = 0;
  {
    const auto writer = NewEnv();
    ASSERT_EQ(OpenPath(*writer, {"SoftWare", "Lumora"}, true, &key), kRegOk);
    ASSERT_EQ(writer->RegSetValue(key, "Books", kRegSz, Bytes("OFFLINE")), kRegOk);
  }
  const auto reader = NewEnv();
  // Keys and value names are found regardless of case, and both the type and the data survive the
  // writer's env being destroyed.
  ASSERT_EQ(OpenPath(*reader, {"software", "LUMORA"}, true, &key), kRegOk);
  uint32_t type = 0;
  std::vector<uint8_t> data;
  ASSERT_EQ(reader->RegQueryValue(key, "books", &type, &data), kRegOk);
  EXPECT_EQ(type, kRegSz);
  EXPECT_EQ(Text(data), "OFFLINE");

  struct stat st;
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  // The file is readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A reader keeps what it read only while the file stays the same: a
// value another writer stores, or the file rewritten in place, is seen at
// the reader's next call.
TEST_F(RegistryFileTest, AReaderSeesChangesMadeSinceItsLastRead) {
  // Two envs on one path: each value the writer stores is seen at the reader's very next query.
  const auto reader = NewEnv();
  const auto writer = NewEnv();
  int32_t read_key = 0, write_key = 0;
  ASSERT_EQ(OpenPath(*writer, {"SoftWare", "Books"}, true, &write_key), kRegOk);
  ASSERT_EQ(OpenPath(*reader, {"SoftWare", "Books"}, true, &read_key), kRegOk);
  auto value = [&] {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    return reader->RegQueryValue(read_key, "Mode", &type, &data) == kRegOk ? Text(data) : "<none>";
  };
  EXPECT_EQ(value(), "<none>");
  for (const char* mode : {"ONLINE", "OFFLINE", "ONLINE"}) {
    ASSERT_EQ(writer->RegSetValue(write_key, "Mode", kRegSz, Bytes(mode)), kRegOk);
    EXPECT_EQ(value(), mode);
  }
  // After the file is overwritten with foreign text, the reader finds no value rather than the one
  // it read before.
  Overwrite("not a registry");
  EXPECT_EQ(value(), "<none>");
}

TEST_F(RegistryFileTest, KeysAndValuesKeepTheirFirstSpelling) {
  const auto env = NewEnv();
  int32_t key = 0;
  ASSERT_EQ(OpenPath(*env, {"SoftWare", "Lumora"}, true, &key), kRegOk);
  ASSERT_EQ(env->RegSetValue(key, "Books", kRegSz, Bytes("1")), kRegOk);
  ASSERT_EQ(OpenPath(*env, {"SOFTWARE", "LUMORA"}, true, &key), kRegOk);
  ASSERT_EQ(env->RegSetValue(key, "BOOKS", kRegSz, Bytes("2")), kRegOk);

  // Both spellings reached the same key and value. The stored path and name keep the first
  // spelling, "SoftWare", "Lumora" and "Books", while the data is the latest, '2'. The test takes
  // the last entry of keys() to be Lumora.
  const RegistryTree stored = Stored();
  ASSERT_EQ(stored.keys().size(), 3u);  // root, SoftWare, SoftWare\Lumora
  const auto& lumora = std::prev(stored.keys().end())->second;
  EXPECT_EQ(lumora.path, (KeyPath{"SoftWare", "Lumora"}));
  ASSERT_EQ(lumora.values.size(), 1u);
  EXPECT_EQ(lumora.values.begin()->second, (RegistryValue{"Books", kRegSz, {'2'}}));
}

TEST_F(RegistryFileTest, VolatileKeysNeverReachTheFile) {
  const auto env = NewEnv();
  int32_t lumora = 0;
  int32_t session = 0;
  ASSERT_EQ(OpenPath(*env, {"SoftWare", "Lumora"}, true, &lumora), kRegOk);
  // Passing false makes a volatile key, which lives only in this env.
  ASSERT_EQ(env->RegCreateKey(lumora, "Session", false, &session), kRegOk);
  ASSERT_EQ(env->RegSetValue(session, "State", kRegSz, Bytes("up")), kRegOk);

  EXPECT_TRUE(Stored().HasKey({"SoftWare", "Lumora"}));
  EXPECT_FALSE(Stored().HasKey({"SoftWare", "Lumora", "Session"}));
  EXPECT_EQ(SerializeRegistry(Stored()).find("State"), std::string::npos);

  const auto other = NewEnv();
  // Another env does not see the volatile key's values, so opening the same path there yields a
  // key with no State value.
  ASSERT_EQ(OpenPath(*other, {"SoftWare", "Lumora", "Session"}, true, &session), kRegOk);
  EXPECT_EQ(other->RegQueryValue(session, "State", nullptr, nullptr), kRegNotFound);
}

TEST_F(RegistryFileTest, OnlyChangesRewriteTheFile) {
  const auto env = NewEnv();
  int32_t key = 0;
  ASSERT_EQ(OpenPath(*env, {"SoftWare", "Lumora"}, true, &key), kRegOk);
  ASSERT_EQ(env->RegSetValue(key, "Books", kRegSz, Bytes("OFFLINE")), kRegOk);
  // Every write renames a new file into place, so the inode tells a rewrite.
  const auto inode = [&] {
    struct stat st;
    return ::stat(path_.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto before = inode();

  ASSERT_EQ(OpenPath(*NewEnv(), {"SOFTWARE", "lumora"}, true, &key), kRegOk);
  // Storing the same type and data under another spelling of the name does not rewrite the file,
  // so the inode stays the same.
  ASSERT_EQ(env->RegSetValue(key, "books", kRegSz, Bytes("OFFLINE")), kRegOk);
  EXPECT_EQ(inode(), before);

  ASSERT_EQ(env->RegSetValue(key, "Books", kRegSz, Bytes("ONLINE")), kRegOk);
  EXPECT_NE(inode(), before);
}

TEST_F(RegistryFileTest, DamagedFileReadsEmptyAndTheNextWriteReplacesIt) {
  // Four kinds of damage. The garbage case passes a length so its leading NUL does not end the
  // string. The last case alters one letter and leaves otherwise well-formed text, which still
  // counts as damage.
  const struct {
    const char* what;
    std::function<std::string(const std::string&)> damage;
  } cases[] = {
      {"empty", [](const std::string&) { return std::string(); }},
      {"garbage", [](const std::string&) { return std::string("\0\x01not a registry", 17); }},
      {"truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
      {"one byte changed",
       [](const std::string& good) {
         std::string bad = good;
         bad[bad.find("Books")] = 'b';
         return bad;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no file, so it builds a fresh, good one before damaging it.
    std::filesystem::remove(path_);
    const auto env = NewEnv();
    int32_t key = 0;
    ASSERT_EQ(OpenPath(*env, {"SoftWare", "Lumora"}, true, &key), kRegOk);
    ASSERT_EQ(env->RegSetValue(key, "Books", kRegSz, Bytes("OFFLINE")), kRegOk);
    Overwrite(c.damage(*ReadFileText(path_)));

    // A damaged file reads as empty, with no error.
    EXPECT_EQ(env->RegQueryValue(key, "Books", nullptr, nullptr), kRegNotFound);
    // The key is still open in this process: writing through it stores it again.
    ASSERT_EQ(env->RegSetValue(key, "Catalog", kRegSz, Bytes("ONLINE")), kRegOk);
    RegistryTree stored;
    // The next write replaces the damaged file with a parseable one that holds the key with only
    // the new Catalog value. Books, lost with the damage, is not brought back.
    ASSERT_EQ(ParseRegistry(*ReadFileText(path_), &stored), RegistryParse::kOk);
    EXPECT_NE(stored.FindValue({"SoftWare", "Lumora"}, "Catalog"), nullptr);
    EXPECT_EQ(stored.FindValue({"SoftWare", "Lumora"}, "Books"), nullptr);
  }
}

TEST_F(RegistryFileTest, FileOfANewerFormatIsLeftAlone) {
  // A header naming format 2 is not read. Reads find nothing, writes are refused with
  // kRegAccessDenied, and the file's bytes stay untouched.
  const std::string newer = "qxcgl-registry 2\nwhatever comes next\n";
  Overwrite(newer);
  const auto env = NewEnv();
  int32_t key = 0;
  EXPECT_EQ(env->RegQueryValue(kHKeyLocalMachine, "", nullptr, nullptr), kRegNotFound);
  EXPECT_EQ(env->RegCreateKey(kHKeyLocalMachine, "SoftWare", true, &key), kRegAccessDenied);
  EXPECT_EQ(env->RegSetValue(kHKeyLocalMachine, "x", kRegSz, Bytes("y")), kRegAccessDenied);
  EXPECT_EQ(ReadFileText(path_), newer);
}

TEST_F(RegistryFileTest, MissingDirectoriesAreCreatedPrivateByTheFirstWrite) {
  const std::string nested = dir_.File("state/qxcgl/registry");
  const auto env = NewLinuxEnv({.registry_path = nested});
  EXPECT_EQ(env->RegQueryValue(kHKeyLocalMachine, "x", nullptr, nullptr), kRegNotFound);
  // A read never creates the missing directories.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("state"))) << "a read created directories";

  ASSERT_EQ(env->RegSetValue(kHKeyLocalMachine, "x", kRegSz, Bytes("y")), kRegOk);
  for (const char* created : {"state", "state/qxcgl"}) {
    struct stat st;
    ASSERT_EQ(::stat(dir_.File(created).c_str(), &st), 0) << created;
    // Directories created by the first write are private to their owner (0700).
    EXPECT_EQ(st.st_mode & 0777, 0700u) << created;
  }
  EXPECT_EQ(env->RegQueryValue(kHKeyLocalMachine, "x", nullptr, nullptr), kRegOk);
}

TEST_F(RegistryFileTest, UnwritableLocationGivesAccessDeniedAndNoThrow) {
  std::ofstream(dir_.File("plain-file")) << "not a directory";
  std::filesystem::create_directory(dir_.File("a-directory"));
  // Two places that cannot hold the file: a path under a plain file, and a path that is itself a
  // directory.
  for (const char* location : {"plain-file/registry", "a-directory"}) {
    SCOPED_TRACE(location);
    const auto env = NewLinuxEnv({.registry_path = dir_.File(location)});
    int32_t key = 0;
    // Persistent writes give kRegAccessDenied and reads give kRegNotFound, with no exception
    // thrown.
    EXPECT_EQ(env->RegCreateKey(kHKeyLocalMachine, "SoftWare", true, &key), kRegAccessDenied);
    EXPECT_EQ(env->RegSetValue(kHKeyLocalMachine, "x", kRegSz, Bytes("y")), kRegAccessDenied);
    EXPECT_EQ(env->RegQueryValue(kHKeyLocalMachine, "x", nullptr, nullptr), kRegNotFound);
    // Volatile keys need no file.
    ASSERT_EQ(env->RegCreateKey(kHKeyLocalMachine, "Volatile", false, &key), kRegOk);
    EXPECT_EQ(env->RegSetValue(key, "x", kRegSz, Bytes("y")), kRegOk);
  }
}

}  // namespace
}  // namespace qxcgl::os
