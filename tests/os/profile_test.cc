/*
 * Checks ProfileInt, which reads an integer from INI text, on two envs. The Linux env reads a file
 * from disk and the fake env is handed the same text, and both must give the same answer for every
 * lookup. Missing files and directories give the caller's fallback, and IsFile holds only for
 * regular files, or, in the fake, for paths given to SetIniFile.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "os/fake_env.h"
#include "os/linux_env.h"
#include "test_util.h"

namespace qxcgl::os {
namespace {

// kIni holds no -99, so a result equal to the fallback cannot be mistaken for a value that was
// read.
constexpr int32_t kFallback = -99;

// The text opens with a UTF-8 byte-order mark, which must not spoil the first section name. It
// also mixes CRLF and LF line endings and repeats a section under a different case.
const std::string kIni =
    "\xEF\xBB\xBF[General]\n"
    "; a comment line\n"
    "Count = 42\n"
    "Negative=-7\n"
    "Hex=0x1F\n"
    "Trailing=12abc\n"
    "Words=abc\n"
    "Empty=\n"
    "  Spaced  =   8   \n"
    "Quoted=\"15\"\n"
    "Commented=5 ; note\n"
    "Wraps=4294967297\n"
    "Crlf=77\r\n"
    "; [Other]\n"
    "StillGeneral=6\n"
    "[ Other ]\n"
    "Count=99\n"
    "[general]\n"
    "Count=1000\n"
    "Late=3\n";

// Section and key names match without regard to case, and the spaces in "[ Other ]" are ignored. A
// later [general] adds Late to General, but the first Count, 42, wins. Values are read from their
// leading digits (12abc gives 12), 0x1F gives 31, quotes and "; note" are stripped, and 4294967297
// wraps to 1. The commented "[Other]" opens no section, and comment lines, empty values and words
// give the fallback.
const struct {
  const char* section;
  const char* key;
  int32_t expected;
} kLookups[] = {
    {"General", "Count", 42},        {"GENERAL", "count", 42},
    {"General", "Negative", -7},     {"General", "Hex", 31},
    {"General", "Trailing", 12},     {"General", "Words", kFallback},
    {"General", "Empty", kFallback}, {"General", "Spaced", 8},
    {"General", "Quoted", 15},       {"General", "Commented", 5},
    {"General", "Wraps", 1},         {"General", "Crlf", 77},
    {"General", "StillGeneral", 6},  {"Other", "Count", 99},
    {"General", "Late", 3},          {"General", "Missing", kFallback},
    {"Missing", "Count", kFallback}, {"General", "; a comment line", kFallback},
};

TEST(ProfileIntTest, LinuxAndFakeReadIniTextAlike) {
  const testing::TempDir dir;
  const std::string path = dir.File("SpecFun.ini");
  // The file is written in binary so the CRLF and the byte-order mark reach disk unchanged.
  std::ofstream(path, std::ios::binary) << kIni;
  const auto linux_env = NewLinuxEnv();
  FakeEnv fake;
  fake.SetIniFile(path, kIni);
  for (const auto& lookup : kLookups) {
    SCOPED_TRACE(std::string(lookup.section) + "/" + lookup.key);
    EXPECT_EQ(linux_env->ProfileInt(path, lookup.section, lookup.key, kFallback), lookup.expected);
    EXPECT_EQ(fake.ProfileInt(path, lookup.section, lookup.key, kFallback), lookup.expected);
  }
}

TEST(ProfileIntTest, UnreadableFileGivesTheFallback) {
  const testing::TempDir dir;
  std::filesystem::create_directory(dir.File("a-directory"));
  const auto env = NewLinuxEnv();
  EXPECT_EQ(env->ProfileInt(dir.File("missing.ini"), "General", "Count", kFallback), kFallback);
  // A directory in place of the file also gives the fallback rather than an error.
  EXPECT_EQ(env->ProfileInt(dir.File("a-directory"), "General", "Count", kFallback), kFallback);
  EXPECT_EQ(FakeEnv().ProfileInt(dir.File("missing.ini"), "General", "Count", kFallback),
            kFallback);
}

TEST(ProfileIntTest, IsFileHoldsForFilesButNotDirectories) {
  const testing::TempDir dir;
  std::filesystem::create_directory(dir.File("a-directory"));
  std::ofstream(dir.File("SpecFun.ini")) << "[Options]\n";
  // An empty file is still a file.
  std::ofstream(dir.File("empty.ini"));
  const auto env = NewLinuxEnv();
  EXPECT_TRUE(env->IsFile(dir.File("SpecFun.ini")));
  EXPECT_TRUE(env->IsFile(dir.File("empty.ini")));
  EXPECT_FALSE(env->IsFile(dir.File("a-directory")));
  EXPECT_FALSE(env->IsFile(dir.File("missing.ini")));
  FakeEnv fake;
  // The fake knows only paths given to SetIniFile, so the parent directory of one is not a file.
  fake.SetIniFile("/etc/qxcgl/SpecFun.ini", "");
  EXPECT_TRUE(fake.IsFile("/etc/qxcgl/SpecFun.ini"));
  EXPECT_FALSE(fake.IsFile("/etc/qxcgl"));
}

}  // namespace
}  // namespace qxcgl::os
