/*
 * Builds the option declarations the verbs share for --encoding, --year and --period, and reads
 * --year and --period back as whole numbers that are 0 or above. It also holds the table of
 * top-level verbs, each name paired with the function that declares it. Commands walks that table
 * and calls the declare function only for the entries the command-line words name, or for every
 * entry when the words ask for help. A run therefore builds only the verbs it uses. The static
 * array keeps one fixed order, and help lists the verbs in that order.
 */
#include "commands.h"

namespace qxcgl::cli {

OptionDecl EncodingOption() {
  return {"--encoding", "utf-8|gbk|gb18030", "the file's encoding (default: UTF-8, else GB18030 when it is no UTF-8)"};
}

namespace {

// The caller supplies the text that closes the parenthesis. For example, YearOption("the year",
// true) reads "the year (default and 0: the current year)".
std::string CurrentText(bool current_by_default) { return current_by_default ? " (default and 0: " : " (0: "; }

}  // namespace

OptionDecl YearOption(const std::string& what, bool current_by_default) {
  return {"--year", "Y", what + CurrentText(current_by_default) + "the current year)", ValueKind::kWhole};
}

OptionDecl PeriodOption(const std::string& what, bool current_by_default) {
  return {"--period", "P",
          what + CurrentText(current_by_default) + "the current period, or the last period of another year)",
          ValueKind::kWhole};
}

// An option that is left out reads as 0, the same as an explicit 0, so callers cannot tell the two
// apart. For example, "--year 2024" with no --period gives {2024, 0}.
YearAndPeriod YearAndPeriodOf(const Args& args) {
  const YearAndPeriod given{args.Has("--year") ? args.Whole("--year") : 0,
                            args.Has("--period") ? args.Whole("--period") : 0};
  // Only negative values are refused here. No upper bound is checked at this point.
  if (given.year < 0 || given.period < 0) throw UsageError("--year and --period are 0 or above", args.usage());
  return given;
}

std::span<const CommandEntry> CommandTable() {
  static constexpr CommandEntry kTable[] = {
      {"init", InitCommand},
      {"accounts", AccountsCommand},
      {"currencies", CurrenciesCommand},
      {"itemclasses", ItemClassesCommand},
      {"items", ItemsCommand},
      {"unitgroups", UnitGroupsCommand},
      {"units", UnitsCommand},
      {"stockplacegroups", StockPlaceGroupsCommand},
      {"stockplaces", StockPlacesCommand},
      {"profile", ProfileCommand},
      {"periods", PeriodsCommand},
      {"period", PeriodCommand},
      {"users", UsersCommand},
      {"vouchers", VouchersCommand},
      {"groups", GroupsCommand},
      {"templates", TemplatesCommand},
      {"balances", BalancesCommand},
      {"ledgers", LedgersCommand},
      {"carry-forward", CarryForwardCommand},
      {"close", CloseCommand},
      {"check", CheckCommand},
      {"acnts", AcntsCommand},
      {"innerclients", InnerClientsCommand},
      {"outerclients", OuterClientsCommand},
      {"purposes", PurposesCommand},
      {"pays", PaysCommand},
      {"setttypes", SettTypesCommand},
      {"notes", NotesCommand},
      {"submestypes", SubMesTypesCommand},
      {"submes", SubMesCommand},
      {"interest", InterestCommand},
      {"offline", OfflineCommand},
      {"typelib", TypelibCommand},
  };
  return kTable;
}

std::vector<Verb> Commands(std::span<const std::string> args) {
  // When any of the three help words is named, every entry is declared, because help lists them
  // all.
  const bool help = Names(args, "help") || Names(args, "--help") || Names(args, "-h");
  std::vector<Verb> verbs;
  for (const CommandEntry& entry : CommandTable()) {
    // Each entry's declare function runs at most once per call, and the verbs come out in table
    // order.
    if (help || Names(args, entry.name)) verbs.push_back(entry.declare());
  }
  return verbs;
}

}  // namespace qxcgl::cli
