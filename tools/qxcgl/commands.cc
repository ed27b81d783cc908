#include "commands.h"

namespace qxcgl::cli {

OptionDecl EncodingOption() {
  return {"--encoding", "utf-8|gbk|gb18030", "the file's encoding (default: UTF-8, else GB18030 when it is no UTF-8)"};
}

const std::vector<Verb>& Commands() {
  static const std::vector<Verb> commands = {
      InitCommand(),       AccountsCommand(),         CurrenciesCommand(),  ItemClassesCommand(),
      ItemsCommand(),      UnitGroupsCommand(),       UnitsCommand(),       StockPlaceGroupsCommand(),
      StockPlacesCommand(), ProfileCommand(),         PeriodsCommand(),     PeriodCommand(),
      UsersCommand(),      VouchersCommand(),         GroupsCommand(),      TemplatesCommand(),
      BalancesCommand(),   LedgersCommand(),          CloseCommand(),       CheckCommand(),
      AcntsCommand(), InnerClientsCommand(), OuterClientsCommand(), PurposesCommand(), PaysCommand(),
      SettTypesCommand(), NotesCommand(), SubMesTypesCommand(), SubMesCommand(),
      InterestCommand(),
      OfflineCommand(),    TypelibCommand(),
  };
  return commands;
}

}  // namespace qxcgl::cli
