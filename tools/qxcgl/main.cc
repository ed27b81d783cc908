// qxcgl: the command-line front end of the general-ledger objects.
//
// Exit status: 0 on success, 1 when the work failed (one line "error N: text"
// on standard error) or its output could not be written ("output failed:
// reason", or "saved; output failed: reason" after a stored change), 2 for a
// malformed command line (the problem and a usage line).
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "output.h"
#include "qxcgl/error.h"
#include "table.h"

namespace cli = qxcgl::cli;

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The number as automation callers know it: decimal, or hexadecimal for the
// 0x8000xxxx range of the library's and the components' own numbers.
std::string ErrorNumberText(int32_t number) {
  if (number >= 0) return std::to_string(number);
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<uint32_t>(number));
  return buf;
}

// Runs the command line and returns the exit status; failures are reported
// on standard error.
int Run(const std::vector<std::string>& args) {
  try {
    const std::vector<cli::Verb> commands = cli::Commands(args);
    const cli::CommandLine line = cli::ParseCommandLine(commands, args);
    if (line.verb == nullptr) {
      std::cout << line.help;
      return 0;
    }
    line.verb->run(line.global, line.args);
    return 0;
  } catch (const cli::UsageError& e) {
    std::cerr << "qxcgl: " << cli::PrintableText(e.what()) << "\nusage: " << e.usage() << "\n";
    return kUsage;
  } catch (const qxcgl::AutomationError& e) {
    // Descriptions can quote values from the ledger or the input file; they
    // are made printable so the report stays on one line.
    const std::string text = e.description().empty() ? "" : ": " + cli::PrintableText(e.description());
    std::cerr << "error " << ErrorNumberText(e.number()) << text << "\n";
    return kFailed;
  } catch (const std::exception& e) {
    std::cerr << "error: " << cli::PrintableText(e.what()) << "\n";
    return kFailed;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file size limit fails with EFBIG instead of ending the
  // process, so the command reports it and the ledger's transaction is
  // rolled back like any failed write.
  std::signal(SIGXFSZ, SIG_IGN);
  cli::StandardOutput out;
  const int status = Run(std::vector<std::string>(argv + 1, argv + argc));
  const std::string failure = out.Failure();
  if (status != 0 || failure.empty()) return status;
  // The work is done; only its report is lost.
  std::cerr << (cli::ChangeStored() ? "saved; output failed: " : "output failed: ") << failure << "\n";
  return kFailed;
}
