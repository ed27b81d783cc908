// Runs the built qxcgl binary in a sandbox: a temporary directory that holds
// the ledger, the registry, the offline copy and the state and runtime
// directories, and a private environment pointing there, so that no run
// touches the user's files or sees another run's state.
#ifndef QXCGL_TESTS_CLI_CLI_SANDBOX_H_
#define QXCGL_TESTS_CLI_CLI_SANDBOX_H_

#include <sys/resource.h>

#include <map>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace qxcgl::testing {

struct CliResult {
  int status = -1;  // the exit status; -1 when the process did not exit normally
  std::string out;
  std::string err;
};

class CliSandbox {
 public:
  CliSandbox();

  // Runs qxcgl with args, standard input from /dev/null. The run is held to
  // file modes as an ordinary user is, even when the tests run as root: it
  // lacks the capabilities that override them.
  CliResult Run(const std::vector<std::string>& args) const;
  // Run for one of several threads that run at once: `lane` names the
  // files the run's output passes through, which no other lane shares.
  CliResult RunInLane(const std::vector<std::string>& args, int lane) const;
  // The same with standard output written to out_path (such as /dev/full);
  // the result's out is then empty.
  CliResult RunWithOutputTo(const std::vector<std::string>& args, const std::string& out_path) const;
  // The same as Run with no file written past `bytes` (see StartCli).
  CliResult RunWithFileSizeLimit(const std::vector<std::string>& args, rlim_t bytes) const;

  // The environment of each run: QXCGL_LEDGER (the default ledger path),
  // QXCGL_REGISTRY, QXCGL_LOCALDB, QXCGL_OPLOG, XDG_STATE_HOME,
  // XDG_RUNTIME_DIR and HOME in the sandbox; sanitizer options passed on.
  std::map<std::string, std::string>& env() { return env_; }

  std::string Path(const std::string& name) const { return dir_.File(name); }
  // The default ledger (QXCGL_LEDGER), not created.
  std::string ledger() const { return Path("books.qxl"); }
  void WriteFile(const std::string& name, const std::string& content) const;
  std::string ReadFile(const std::string& name) const;
  // The names of the sandbox's files that start with prefix, in order.
  std::vector<std::string> FileNames(const std::string& prefix) const;

 private:
  CliResult Execute(const std::vector<std::string>& args, const std::string& out_path, rlim_t file_size_limit,
                    const std::string& err_path) const;

  TempDir dir_;
  std::map<std::string, std::string> env_;
};

}  // namespace qxcgl::testing

#endif  // QXCGL_TESTS_CLI_CLI_SANDBOX_H_
