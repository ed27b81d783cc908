// A sandbox with a sample ledger as QXCGL_LEDGER, and checks of what a run
// of qxcgl printed.
#ifndef QXCGL_TESTS_CLI_CLI_FIXTURE_H_
#define QXCGL_TESTS_CLI_CLI_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_sandbox.h"
#include "cli/json_reader.h"

namespace qxcgl::testing {

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const CliResult init = Run({"init", sandbox_.ledger(), "--sample"});
    ASSERT_EQ(init.status, 0) << init.err;
  }

  CliResult Run(const std::vector<std::string>& args) const { return sandbox_.Run(args); }

  // The records `accounts list --json` prints.
  Json ListJson() const {
    const CliResult r = Run({"accounts", "list", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    return ParseJson(r.out);
  }

  // The record `accounts show NUMBER --json` prints.
  Json ShowJson(const std::string& number) const {
    const CliResult r = Run({"accounts", "show", number, "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    return ParseJson(r.out);
  }

  // The numbers of the chart, in list order.
  std::vector<std::string> Numbers() const {
    std::vector<std::string> numbers;
    for (const Json& record : ListJson().items) numbers.push_back(record["FNumber"].text);
    return numbers;
  }

  CliSandbox sandbox_;
};

// A failed run: exit status 1, nothing on standard output, one line
// "error <number>: ..." on standard error (any number when it is "").
inline void ExpectError(const CliResult& r, const std::string& number) {
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  const std::string prefix = number.empty() ? "error " : "error " + number + ": ";
  EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

// A malformed command line: exit status 2 and a usage line.
inline void ExpectUsageError(const CliResult& r) {
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("\nusage: qxcgl"), std::string::npos) << r.err;
}

// A command line that must fail: with status 2 a usage error, with status 1
// an error whose line on standard error starts with `error`.
struct BadCommand {
  const char* name;
  std::vector<std::string> args;
  int status = 1;
  std::string error;
  friend void PrintTo(const BadCommand& c, std::ostream* os) { *os << c.name; }
};

inline void ExpectFailure(const CliResult& r, const BadCommand& c) {
  if (c.status == 2) {
    ExpectUsageError(r);
    return;
  }
  ExpectError(r, "");
  EXPECT_EQ(r.err.substr(0, c.error.size()), c.error);
}

// The name of a case of a suite parameterised by BadCommand.
inline std::string BadCommandName(const ::testing::TestParamInfo<BadCommand>& info) { return info.param.name; }

}  // namespace qxcgl::testing

#endif  // QXCGL_TESTS_CLI_CLI_FIXTURE_H_
