// Runs of qxcgl that the test does not simply wait for: several at once,
// and one whose standard error is a terminal, read as it goes and killed
// half-way.
#ifndef QXCGL_TESTS_CLI_CLI_PROCESS_H_
#define QXCGL_TESTS_CLI_CLI_PROCESS_H_

#include <sys/resource.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace qxcgl::testing {

// Starts qxcgl with args and exactly the environment env, standard input
// from /dev/null, standard output and error to the descriptors given.
// Below RLIM_INFINITY, file_size_limit bytes is the most the process may
// write into any file (RLIMIT_FSIZE), with SIGXFSZ at its default action:
// only the command itself keeps a write past the limit from killing it.
// Returns its process id; throws std::runtime_error when it cannot start.
pid_t StartCli(const std::vector<std::string>& args, const std::map<std::string, std::string>& env, int out_fd,
               int err_fd, rlim_t file_size_limit = RLIM_INFINITY);

// Waits for the process and returns its exit status, -1 when a signal
// ended it.
int WaitForExit(pid_t pid);

// A run of qxcgl whose standard error is a pseudo-terminal, so that it
// draws what it draws only for a person watching (the progress bar).
// Standard output goes to out_path.
class TerminalRun {
 public:
  TerminalRun(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
              const std::string& out_path);
  // Kills the process if it still runs, and reaps it.
  ~TerminalRun();
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  // Reads the terminal until what it showed contains text; false when the
  // process closed it first. After it returns the test stops reading, so
  // a process that goes on drawing soon blocks on the full terminal.
  bool WaitForText(const std::string& text);
  // Sends SIGKILL and returns the exit status WaitForExit gives.
  int Kill();

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string shown_;
};

}  // namespace qxcgl::testing

#endif  // QXCGL_TESTS_CLI_CLI_PROCESS_H_
