#include "cli/cli_sandbox.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qxcgl::testing {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

CliSandbox::CliSandbox() {
  for (const char* dir : {"state", "home"}) std::filesystem::create_directory(dir_.path() / dir);
  ::mkdir(Path("run").c_str(), 0700);
  env_ = {
      {"QXCGL_LEDGER", ledger()},
      {"QXCGL_REGISTRY", Path("registry")},
      {"QXCGL_LOCALDB", Path("offline.db")},
      {"QXCGL_OPLOG", Path("oplog")},
      {"XDG_STATE_HOME", Path("state")},
      {"XDG_RUNTIME_DIR", Path("run")},
      {"HOME", Path("home")},
  };
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env_[name] = value;
  }
}

CliResult CliSandbox::Run(const std::vector<std::string>& args) const {
  CliResult result = RunWithOutputTo(args, Path("stdout"));
  result.out = ReadWhole(Path("stdout"));
  return result;
}

CliResult CliSandbox::RunWithOutputTo(const std::vector<std::string>& args, const std::string& out_path) const {
  std::vector<std::string> argv_text = {QXCGL_CLI_PATH};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (const auto& [name, value] : env_) env_text.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string err_path = Path("stderr");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot start " + argv_text[0]);
  if (pid == 0) {
    // Only system calls from here on. Without the privilege these
    // capabilities give root (the drop fails harmlessly for anyone else),
    // file modes hold.
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int wait_status = 0;
  if (::waitpid(pid, &wait_status, 0) != pid) throw std::runtime_error("waitpid failed");

  CliResult result;
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.err = ReadWhole(err_path);
  return result;
}

void CliSandbox::WriteFile(const std::string& name, const std::string& content) const {
  std::ofstream(Path(name), std::ios::binary) << content;
}

std::string CliSandbox::ReadFile(const std::string& name) const { return ReadWhole(Path(name)); }

}  // namespace qxcgl::testing
