#include "cli/cli_sandbox.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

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

  const std::string out_path = Path("stdout"), err_path = Path("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv_text[0]);
  int wait_status = 0;
  if (::waitpid(pid, &wait_status, 0) != pid) throw std::runtime_error("waitpid failed");

  CliResult result;
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.out = ReadWhole(out_path);
  result.err = ReadWhole(err_path);
  return result;
}

void CliSandbox::WriteFile(const std::string& name, const std::string& content) const {
  std::ofstream(Path(name), std::ios::binary) << content;
}

std::string CliSandbox::ReadFile(const std::string& name) const { return ReadWhole(Path(name)); }

}  // namespace qxcgl::testing
