#include "commands.h"

namespace qxcgl::cli {

const std::vector<Verb>& Commands() {
  static const std::vector<Verb> commands = {
      InitCommand(),    AccountsCommand(), CurrenciesCommand(), ProfileCommand(),
      PeriodsCommand(), PeriodCommand(),   OfflineCommand(),    TypelibCommand(),
  };
  return commands;
}

}  // namespace qxcgl::cli
