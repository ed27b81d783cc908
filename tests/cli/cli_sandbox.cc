/*
 * Gives each test its own temporary directory and an environment built from scratch that points
 * qxcgl's files there. Every run goes through Execute: it truncates the output files, starts the
 * child, waits for it and reads back standard error. The public Run variants differ only in where
 * standard output goes, which files they use and the file size limit.
 */
#include "cli/cli_sandbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "cli/cli_process.h"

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
  // XDG_RUNTIME_DIR gets mode 0700, the owner-only mode the XDG base directory rules ask of that
  // directory.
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
  // The child sees only env_. Sanitizer settings are copied in so that instrumented runs keep the
  // options the test was started with.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env_[name] = value;
  }
}

CliResult CliSandbox::Run(const std::vector<std::string>& args) const { return RunInLane(args, 0); }

CliResult CliSandbox::RunInLane(const std::vector<std::string>& args, int lane) const {
  // Lane 0 uses "stdout" and "stderr", and lane 3 uses "stdout.3" and "stderr.3", so threads
  // running at once never truncate each other's files.
  const std::string suffix = lane == 0 ? "" : "." + std::to_string(lane);
  CliResult result = Execute(args, Path("stdout" + suffix), RLIM_INFINITY, Path("stderr" + suffix));
  result.out = ReadWhole(Path("stdout" + suffix));
  return result;
}

CliResult CliSandbox::RunWithOutputTo(const std::vector<std::string>& args, const std::string& out_path) const {
  // Nothing reads out_path back, so result.out stays empty.
  return Execute(args, out_path, RLIM_INFINITY, Path("stderr"));
}

CliResult CliSandbox::RunWithFileSizeLimit(const std::vector<std::string>& args, rlim_t bytes) const {
  CliResult result = Execute(args, Path("stdout"), bytes, Path("stderr"));
  result.out = ReadWhole(Path("stdout"));
  return result;
}

CliResult CliSandbox::Execute(const std::vector<std::string>& args, const std::string& out_path,
                            rlim_t file_size_limit, const std::string& err_path) const {
  const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0 || err < 0) throw std::runtime_error("cannot open the run's output");
  const pid_t pid = StartCli(args, env_, out, err, file_size_limit);
  ::close(out);
  ::close(err);
  CliResult result;
  result.status = WaitForExit(pid);
  // Standard error is read only after the child has been reaped, so everything it wrote is already
  // in the file.
  result.err = ReadWhole(err_path);
  return result;
}

void CliSandbox::WriteFile(const std::string& name, const std::string& content) const {
  std::ofstream(Path(name), std::ios::binary) << content;
}

std::string CliSandbox::ReadFile(const std::string& name) const { return ReadWhole(Path(name)); }

std::vector<std::string> CliSandbox::FileNames(const std::string& prefix) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) names.push_back(std::move(name));
  }
  // directory_iterator gives no set order, so the names are sorted to make the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qxcgl::testing
