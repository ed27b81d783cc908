// The verb groups of qxcgl. Each runs with the global options and the
// arguments after its name, writes its results to standard output, and
// raises UsageError for a malformed command line and AutomationError when
// the work fails.
#ifndef QXCGL_TOOLS_QXCGL_COMMANDS_H_
#define QXCGL_TOOLS_QXCGL_COMMANDS_H_

#include <span>
#include <string>
#include <string_view>

#include "arguments.h"

namespace qxcgl::cli {

// The synopsis of every command, for --help.
extern const std::string_view kUsageText;
// The short usage line of the command as a whole.
extern const std::string_view kUsageLine;

// One verb of a group and the function that runs it.
struct Verb {
  std::string_view name;
  void (*run)(const GlobalOptions& global, std::span<const std::string> args);
};

// Runs the verb args[0] names with the arguments after it; UsageError with
// usage when it is missing or not among verbs. group names the verbs' group
// in messages ("" for the top level).
void RunVerb(std::span<const Verb> verbs, std::string_view group, const GlobalOptions& global,
             std::span<const std::string> args, std::string_view usage);

void RunInit(const GlobalOptions& global, std::span<const std::string> args);
void RunAccounts(const GlobalOptions& global, std::span<const std::string> args);
void RunOffline(const GlobalOptions& global, std::span<const std::string> args);
void RunTypelib(const GlobalOptions& global, std::span<const std::string> args);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_COMMANDS_H_
