// The verbs of qxcgl, each group declared in its own file. A verb runs
// with the global options and its arguments, writes its results to
// standard output, and raises UsageError for a malformed command line and
// AutomationError when the work fails.
#ifndef QXCGL_TOOLS_QXCGL_COMMANDS_H_
#define QXCGL_TOOLS_QXCGL_COMMANDS_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"

namespace qxcgl::cli {

// The --encoding option of the verbs that read a file.
OptionDecl EncodingOption();

// The --year and --period options of the verbs that take a period, `what`
// saying what they choose ("the year", "only the vouchers of year Y"). 0
// stands for the current year or period, as in qxcgl::ChoosePeriod; so
// does leaving the option out when `current_by_default`.
OptionDecl YearOption(const std::string& what, bool current_by_default);
OptionDecl PeriodOption(const std::string& what, bool current_by_default);

// The values of --year and --period, 0 for one left out. Raises UsageError
// for a negative one.
struct YearAndPeriod {
  int32_t year = 0;
  int32_t period = 0;
};
YearAndPeriod YearAndPeriodOf(const Args& args);

// A top-level verb by its name, and the function that declares it.
struct CommandEntry {
  std::string_view name;
  Verb (*declare)();
};

// Every top-level verb, in the order --help lists them.
std::span<const CommandEntry> CommandTable();

// The top-level verbs a run with args needs declared: all of them when the
// words ask for help (which lists them all), else those the words name.
// Declaring a verb builds its operands, options and texts, which costs a
// run more than the parse itself.
std::vector<Verb> Commands(std::span<const std::string> args);

Verb InitCommand();
Verb AccountsCommand();
Verb CurrenciesCommand();
Verb ProfileCommand();
Verb PeriodsCommand();
Verb PeriodCommand();
Verb OfflineCommand();
Verb TypelibCommand();
Verb UsersCommand();
Verb VouchersCommand();
Verb GroupsCommand();
Verb ItemClassesCommand();
Verb ItemsCommand();
Verb UnitsCommand();
Verb UnitGroupsCommand();
Verb StockPlaceGroupsCommand();
Verb StockPlacesCommand();
Verb TemplatesCommand();
Verb LedgersCommand();
Verb BalancesCommand();
Verb CarryForwardCommand();
Verb CloseCommand();
Verb CheckCommand();
Verb InterestCommand();
Verb AcntsCommand();
Verb InnerClientsCommand();
Verb OuterClientsCommand();
Verb PurposesCommand();
Verb PaysCommand();
Verb SettTypesCommand();
Verb NotesCommand();
Verb SubMesTypesCommand();
Verb SubMesCommand();

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_COMMANDS_H_
