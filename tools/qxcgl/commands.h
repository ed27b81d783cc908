// The verbs of qxcgl, each group declared in its own file. A verb runs
// with the global options and its arguments, writes its results to
// standard output, and raises UsageError for a malformed command line and
// AutomationError when the work fails.
#ifndef QXCGL_TOOLS_QXCGL_COMMANDS_H_
#define QXCGL_TOOLS_QXCGL_COMMANDS_H_

#include <vector>

#include "command_line.h"

namespace qxcgl::cli {

// The --encoding option of the verbs that read a file.
OptionDecl EncodingOption();

// Every top-level verb, in the order --help lists them.
const std::vector<Verb>& Commands();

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
