#include "arguments.h"

#include <gtest/gtest.h>

namespace qxcgl::cli {
namespace {

using Words = std::vector<std::string>;

constexpr OptionSpec kSpec[] = {{"--filter", true}, {"--json", false}};

TEST(CommandLineTest, TakesGlobalOptionsBeforeTheVerb) {
  const Words args = {"--ledger", "a.qxl", "--user=ann", "--lang", "eng", "accounts", "list", "--json"};
  const CommandLine line = ParseCommandLine(args, "usage");
  EXPECT_EQ(line.global.ledger, "a.qxl");
  EXPECT_EQ(line.global.user, "ann");
  EXPECT_EQ(line.global.language, "ENG");
  EXPECT_EQ(line.rest, (Words{"accounts", "list", "--json"}));
}

TEST(VerbArgsTest, OptionsMayComeAnywhereAndDashDashEndsThem) {
  const Words args = {"1001", "--json", "--filter=FLevel = 1", "--", "--not-an-option"};
  const VerbArgs parsed = ParseVerbArgs(args, kSpec, "usage");
  EXPECT_EQ(parsed.operands, (Words{"1001", "--not-an-option"}));
  EXPECT_TRUE(parsed.Has("--json"));
  EXPECT_EQ(parsed.Value("--filter"), "FLevel = 1");
}

TEST(UsageErrorTest, RaisedForEveryMalformedCommandLine) {
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"unknown global option", [] { ParseCommandLine(Words{"--verbose", "typelib"}, "u"); }},
      {"global option without value", [] { ParseCommandLine(Words{"--ledger"}, "u"); }},
      {"unknown language", [] { ParseCommandLine(Words{"--lang", "FR", "typelib"}, "u"); }},
      {"unknown verb option", [] { ParseVerbArgs(Words{"--csv"}, kSpec, "u"); }},
      {"option without value", [] { ParseVerbArgs(Words{"--filter"}, kSpec, "u"); }},
      {"flag with a value", [] { ParseVerbArgs(Words{"--json=yes"}, kSpec, "u"); }},
      {"option twice", [] { ParseVerbArgs(Words{"--json", "--json"}, kSpec, "u"); }},
      {"assignment without =", [] { ParseAssignment("DC", "u"); }},
      {"assignment without member", [] { ParseAssignment("=1", "u"); }},
      {"not a number", [] { ParseLong("12x", "--id", "u"); }},
      {"too large", [] { ParseLong("99999999999", "--id", "u"); }},
  };
  for (const auto& [name, run] : cases) EXPECT_THROW(run(), UsageError) << name;
}

TEST(AssignmentTest, SplitsAtTheFirstEqualsSign) {
  const Assignment a = ParseAssignment("Message=a=b", "u");
  EXPECT_EQ(a.member, "Message");
  EXPECT_EQ(a.value, "a=b");
  EXPECT_EQ(ParseAssignment("HelperCode=", "u").value, "");
}

TEST(RequireOperandsTest, ChecksTheCount) {
  VerbArgs args;
  args.operands = {"1001"};
  EXPECT_NO_THROW(RequireOperands(args, 1, 1, "u"));
  EXPECT_THROW(RequireOperands(args, 2, 3, "u"), UsageError);
  EXPECT_THROW(RequireOperands(args, 0, 0, "u"), UsageError);
}

}  // namespace
}  // namespace qxcgl::cli
