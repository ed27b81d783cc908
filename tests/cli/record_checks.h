// Checks of the record commands on a fixture's sandbox: the output of a run
// that must succeed, and refusals that leave a listing as it was.
#ifndef QXCGL_TESTS_CLI_RECORD_CHECKS_H_
#define QXCGL_TESTS_CLI_RECORD_CHECKS_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_fixture.h"

namespace qxcgl::testing {

// Fixture: a test fixture with Run(args), such as CliTest or VoucherTest.
template <typename Fixture>
class RecordChecks : public Fixture {
 protected:
  // The output of a run that must succeed.
  std::string Out(const std::vector<std::string>& args) const {
    const CliResult r = this->Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
  Json JsonOf(const std::vector<std::string>& args) const { return ParseJson(Out(args)); }

  // Runs each command and expects it to fail as it says, changing nothing
  // that `listing` prints.
  void ExpectRefused(const std::vector<BadCommand>& bad, const std::vector<std::string>& listing) const {
    const std::string before = Out(listing);
    for (const BadCommand& c : bad) {
      SCOPED_TRACE(c.name);
      ExpectFailure(this->Run(c.args), c);
    }
    EXPECT_EQ(Out(listing), before);
  }
};

}  // namespace qxcgl::testing

#endif  // QXCGL_TESTS_CLI_RECORD_CHECKS_H_
