/*
 * Starts qxcgl as a child process and collects it. StartCli builds the argument and environment
 * arrays, forks, and in the child swaps descriptors 0–2, optionally sets a file size limit, then
 * runs execve. WaitForExit reaps a child and turns its wait status into an exit code. TerminalRun
 * gives the child a pseudo-terminal as standard error and keeps the master side. It reads what the
 * child draws into shown_ until a wanted text appears, and on Kill or destruction it sends SIGKILL
 * and reaps the child.
 */
#include "cli/cli_process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace qxcgl::testing {

pid_t StartCli(const std::vector<std::string>& args, const std::map<std::string, std::string>& env, int out_fd,
               int err_fd, rlim_t file_size_limit) {
  // Everything the child needs is made before the fork: after it, only
  // system calls.
  std::vector<std::string> argv_text = {QXCGL_CLI_PATH};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers point into argv_text, so argv_text must not grow after this. The forked child
  // gets a copy of the same memory, so the pointers are still valid there.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (const auto& [name, value] : env) env_text.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot start " + argv_text[0]);
  if (pid == 0) {
    // Without the privilege these capabilities give root (the drop fails
    // harmlessly for anyone else), file modes hold.
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    ::setsid();  // away from the test's terminal, so that a pseudo-terminal can become its own
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Any setup failure ends the child with status 127 before the command runs. dup2 gives the new
    // descriptor 0 no close-on-exec flag, so it survives execve, while `in` itself closes at exec.
    if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_fd, 2) < 0) ::_exit(127);
    if (file_size_limit != RLIM_INFINITY) {
      struct sigaction default_action = {};
      default_action.sa_handler = SIG_DFL;
      const struct rlimit limit = {file_size_limit, file_size_limit};
      // An ignored SIGXFSZ survives execve, so the default action is set again. Without it, a
      // write past the limit would fail instead of killing the process.
      if (::sigaction(SIGXFSZ, &default_action, nullptr) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  return pid;
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  // A normal exit(3) gives 3, and a death by SIGKILL gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TerminalRun::TerminalRun(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                         const std::string& out_path) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
    throw std::runtime_error("cannot open a pseudo-terminal");
  const char* name = ::ptsname(master_);
  // If ptsname returns null, terminal stays -1 and the throw below handles it.
  const int terminal = name == nullptr ? -1 : ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (terminal < 0 || out < 0) throw std::runtime_error("cannot open the run's output");
  // The terminal becomes the child's standard error. The parent closes its own copies next, so the
  // child holds the only ones, and reads of the master fail with EIO once the child is gone.
  pid_ = StartCli(args, env, out, terminal);
  ::close(terminal);
  ::close(out);
}

TerminalRun::~TerminalRun() {
  if (pid_ > 0) Kill();
  if (master_ >= 0) ::close(master_);
}

bool TerminalRun::WaitForText(const std::string& text) {
  char buffer[4096];
  while (shown_.find(text) == std::string::npos) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // EIO once the process has closed the terminal
    shown_.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

int TerminalRun::Kill() {
  ::kill(pid_, SIGKILL);
  const int status = WaitForExit(pid_);
  // Marks the process as reaped, so the destructor does not kill or wait on it again.
  pid_ = -1;
  return status;
}

}  // namespace qxcgl::testing
