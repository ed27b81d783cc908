/*
 * Parses command lines against a small table of verbs shaped like the program's own.
 * ParseCommandLine walks the words with that table. It returns a CommandLine holding the global
 * options, a pointer to the chosen Verb and that verb's Args, or help text when help is asked for.
 * Any bad word raises a UsageError that carries the usage line of the verb the words were heading
 * for. ParseDay and ParseAssignment are the value parsers behind ValueKind::kDay and kAssignment,
 * and they are tested here on their own.
 */
#include "arguments.h"

#include <gtest/gtest.h>

#include "command_line.h"
#include "qxcgl/convert.h"

namespace qxcgl::cli {
namespace {

using Words = std::vector<std::string>;

// A few verbs shaped like the command's own: a group of verbs, and a group
// that runs by itself too.
const std::vector<Verb>& TestCommands() {
  // Nothing is ever run here, so every verb shares this no-op body; the tests only look at what
  // parsing picked.
  static const VerbFunction none = [](const GlobalOptions&, const Args&) {};
  // The table is static because a CommandLine keeps a pointer into it (line.verb), which is read
  // after Parse returns. "accounts" has verbs only. "periods" has its own operand, options and
  // run, and also a "set" verb, so it can run alone or through that verb.
  static const std::vector<Verb> commands = {
      {.name = "accounts",
       .verbs = {{.name = "list", .options = {{"--filter", "TEXT"}, {"--json"}}, .run = none},
                 {.name = "show",
                  .operands = {{"NUMBER", "", Count::kOptional}},
                  .options = {{"--id", "N", "", ValueKind::kWhole}, {"--json"}},
                  .run = none},
                 {.name = "set",
                  .operands = {{"NUMBER"}, {"MEMBER=VALUE", "", Count::kSome, ValueKind::kAssignment}},
                  .run = none}}},
      {.name = "periods",
       .operands = {{"YEAR", "", Count::kOptional, ValueKind::kWhole}},
       .options = {{"--json"}},
       .run = none,
       .verbs = {{.name = "set",
                  .operands = {{"YEAR", "", Count::kOne, ValueKind::kWhole},
                               {"START", "", Count::kSome, ValueKind::kDay}},
                  .options = {{"--end", "DATE", "", ValueKind::kDay}},
                  .run = none}}},
  };
  return commands;
}

// Every test parses against the same table, so usage and help texts below are derived from these
// entries.
CommandLine Parse(const Words& args) { return ParseCommandLine(TestCommands(), args); }

// Both "--user ann" and "--user=ann" forms are accepted, and the language is upper-cased ("eng"
// becomes "ENG"). The usage line is built from the verb's options, each in brackets, in table
// order.
TEST(CommandLineTest, TakesGlobalOptionsBeforeTheVerb) {
  const CommandLine line = Parse({"--ledger", "a.qxl", "--user=ann", "--lang", "eng", "accounts", "list", "--json"});
  EXPECT_EQ(line.global.ledger, "a.qxl");
  EXPECT_EQ(line.global.user, "ann");
  EXPECT_EQ(line.global.language, "ENG");
  ASSERT_NE(line.verb, nullptr);
  EXPECT_EQ(line.verb->name, "list");
  EXPECT_TRUE(line.args.Has("--json"));
  EXPECT_FALSE(line.args.Has("--filter"));
  EXPECT_EQ(line.args.usage(), "qxcgl accounts list [--filter TEXT] [--json]");
}

// The option value is split at the first '=' only, so "--filter=FLevel = 1" keeps " = " inside the
// value. After "--", words starting with dashes are operands, and "HelperCode=" yields an empty
// value rather than an error.
TEST(CommandLineTest, OptionsMayComeAnywhereAndDashDashEndsThem) {
  const CommandLine show = Parse({"accounts", "show", "--json", "1001"});
  EXPECT_EQ(show.args.Value("NUMBER"), "1001");
  EXPECT_TRUE(show.args.Has("--json"));

  const CommandLine list = Parse({"accounts", "list", "--filter=FLevel = 1"});
  EXPECT_EQ(list.args.Value("--filter"), "FLevel = 1");

  const CommandLine set = Parse({"accounts", "set", "--", "--x", "Message=a=b", "HelperCode="});
  EXPECT_EQ(set.args.Value("NUMBER"), "--x");
  const std::vector<Assignment> writes = set.args.Assignments("MEMBER=VALUE");
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].member, "Message");
  EXPECT_EQ(writes[0].value, "a=b");
  EXPECT_EQ(writes[1].value, "");
}

// Once "set" is chosen, later words are never taken as verbs, so "list" fills NUMBER.
TEST(CommandLineTest, AnOperandSpelledLikeAVerbStaysAnOperand) {
  const CommandLine line = Parse({"accounts", "set", "list", "Name=show"});
  EXPECT_EQ(line.verb->name, "set");
  EXPECT_EQ(line.args.Value("NUMBER"), "list");
}

// "2024" is not a verb name of periods, so the group runs itself with YEAR=2024. Leaving YEAR out
// is fine because it is kOptional. START is kSome, so both days are collected.
TEST(CommandLineTest, AGroupRunsByItselfOrThroughItsVerb) {
  const CommandLine year = Parse({"periods", "2024", "--json"});
  EXPECT_EQ(year.verb->name, "periods");
  EXPECT_EQ(year.args.Whole("YEAR"), 2024);
  EXPECT_FALSE(Parse({"periods"}).args.Has("YEAR"));

  const CommandLine set = Parse({"periods", "set", "2025", "2025-01-01", "2025-07-01", "--end", "2025-12-31"});
  EXPECT_EQ(set.verb->name, "set");
  EXPECT_EQ(set.args.Days("START").size(), 2u);
  EXPECT_EQ(FormatDate(set.args.Day("--end")), "2025-12-31");
}

// One case for the table-driven usage-error test below.
struct BadLine {
  const char* name;
  Words args;
  std::string problem;  // what the error says
  std::string usage;    // how the usage line starts
};

// problem is matched as a substring of what() and usage as a prefix of usage(). Errors before a
// verb is known show the top-level usage; later ones show the usage of the group or verb reached.
// For example, "accounts rename" reports the accounts group's verb list.
TEST(CommandLineTest, RaisesUsageErrorWithTheUsageOfTheVerbMeant) {
  const std::string top = "qxcgl [--ledger PATH]";
  const std::vector<BadLine> cases = {
      {"unknown global option", {"--verbose", "accounts", "list"}, "unknown option --verbose", top},
      {"global option without value", {"--ledger"}, "--ledger", top},
      {"unknown language", {"--lang", "FR", "accounts", "list"}, "unknown language 'FR'", top},
      {"unknown command", {"ledgers"}, "unknown command 'ledgers'", top},
      {"no command", {}, "missing command", top},
      {"unknown verb of a group",
       {"accounts", "rename"},
       "unknown command 'accounts rename'",
       "qxcgl accounts list|show|set ..."},
      {"group without its verb", {"accounts"}, "missing command after 'accounts'", "qxcgl accounts list|"},
      {"unknown verb option", {"accounts", "list", "--csv"}, "unknown option --csv", "qxcgl accounts list"},
      {"option without value", {"accounts", "list", "--filter"}, "--filter", "qxcgl accounts list"},
      {"flag with a value", {"accounts", "list", "--json=yes"}, "option --json takes no value", "qxcgl accounts list"},
      {"option twice", {"accounts", "list", "--json", "--json"}, "option --json given twice", "qxcgl accounts list"},
      {"missing operand", {"accounts", "set", "1001"}, "missing MEMBER=VALUE", "qxcgl accounts set"},
      {"surplus operand", {"accounts", "show", "1001", "1002"}, "unexpected argument '1002'", "qxcgl accounts show"},
      {"assignment without =",
       {"accounts", "set", "1001", "DC"},
       "expected MEMBER=VALUE, not 'DC'",
       "qxcgl accounts set"},
      {"assignment without member", {"accounts", "set", "1001", "=1"}, "expected MEMBER=VALUE", "qxcgl accounts set"},
      {"not a number",
       {"accounts", "show", "--id", "12x"},
       "--id must be a whole number, not '12x'",
       "qxcgl accounts show"},
      {"too large", {"accounts", "show", "--id", "99999999999"}, "--id must be a whole number", "qxcgl accounts show"},
      {"not a day", {"periods", "set", "2025", "2025-02-30"}, "START must be a day as YYYY-MM-DD", "qxcgl periods set"},
      {"group's own operand before its verb",
       {"periods", "2024", "set", "2025", "2025-01-01"},
       "unexpected YEAR before 'periods set'",
       "qxcgl periods set"},
  };
  // If Parse returns, the case fails. Only UsageError is caught, so any other exception ends the
  // whole test as a failure.
  for (const BadLine& c : cases) {
    try {
      Parse(c.args);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << c.name << ": " << e.what();
      EXPECT_EQ(e.usage().rfind(c.usage, 0), 0u) << c.name << ": " << e.usage();
    }
  }
}

// --help anywhere, even after operands, yields help text and a null verb, so nothing runs. "help"
// followed by a path explains that verb, and "--help" alone lists every verb, help included. An
// unknown path after help is still a usage error.
TEST(CommandLineTest, HelpExplainsTheVerbMeant) {
  const CommandLine show = Parse({"accounts", "show", "1001", "--help"});
  EXPECT_EQ(show.verb, nullptr);
  EXPECT_EQ(show.help.rfind("usage: qxcgl accounts show [NUMBER] [--id N] [--json]\n", 0), 0u) << show.help;

  const CommandLine set = Parse({"help", "periods", "set"});
  EXPECT_EQ(set.help.rfind("usage: qxcgl periods set YEAR START ... [--end DATE]\n", 0), 0u) << set.help;

  const CommandLine all = Parse({"--help"});
  for (const char* line :
       {"  accounts set NUMBER MEMBER=VALUE ...\n", "  periods [YEAR] [--json]\n", "  help [COMMAND ...]\n"})
    EXPECT_NE(all.help.find(line), std::string::npos) << line << all.help;

  EXPECT_THROW(Parse({"help", "ledgers"}), UsageError);
}

// Only zero-padded YYYY-MM-DD dates that exist on the calendar pass. 2024-02-29 is a leap day and
// passes; 2023-02-29 does not. One-digit months, slashes, five-digit years, the year 0099 and the
// empty string are all refused.
TEST(ValueTest, DaysAreWrittenYyyyMmDdAndExist) {
  EXPECT_TRUE(ParseDay("2024-02-29"));
  for (const char* text : {"2023-02-29", "2024-13-01", "2024-2-01", "2024/02/01", "02024-01-01", "0099-01-01", ""})
    EXPECT_FALSE(ParseDay(text)) << text;
}

// The split happens at the first '=', so the value may itself contain '='. A word with no '=' or
// with an empty member name gives no Assignment.
TEST(ValueTest, AssignmentsSplitAtTheFirstEqualsSign) {
  const std::optional<Assignment> a = ParseAssignment("Message=a=b");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->member, "Message");
  EXPECT_EQ(a->value, "a=b");
  EXPECT_FALSE(ParseAssignment("DC"));
  EXPECT_FALSE(ParseAssignment("=1"));
}

}  // namespace
}  // namespace qxcgl::cli
