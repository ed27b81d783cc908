// qxcgl carry-forward [--year Y] [--period P] [--year-end] [--group WORD]
// [--post]: the vouchers that carry profit and loss forward.
#include <iostream>

#include "commands.h"
#include "output.h"
#include "qxcgl/books.h"
#include "session.h"
#include "voucher_text.h"

namespace qxcgl::cli {
namespace {

void CarryForwardRun(const GlobalOptions& global, const Args& args) {
  const auto [year, period] = YearAndPeriodOf(args);
  const bool year_end = args.Has("--year-end");
  // Refused as a usage error before the session opens, because the year-end carry works on a whole
  // year.
  if (year_end && args.Has("--period")) {
    throw UsageError("--year-end carries the earnings of a whole year: give --year, not --period", args.usage());
  }
  OpenSession(global, args.usage());
  // Value returns an empty string when --group is absent, and that empty string is passed on as
  // the group.
  const std::string group = args.Value("--group");
  const bool post = args.Has("--post");
  const CarryForward done =
      year_end ? CarryEarnings(year, group, post) : CarryProfitAndLoss(year, period, group, post);
  // The year and period come from the result, not the arguments, so the year-end path reports
  // whichever period CarryEarnings chose.
  const std::string when = std::to_string(done.year) + "/" + std::to_string(done.period);
  // When no voucher was made, nothing is stored and NoteChangeStored is skipped.
  if (!done.made) {
    std::cout << "Nothing to carry forward in " << when
              << (year_end ? ": the earnings account holds no balance\n"
                           : ": the accounts of profit and loss hold no balance\n");
    return;
  }
  NoteChangeStored();
  // A negative profit is a loss. It is printed by its magnitude, with the sign removed and the
  // word "loss" carrying it instead.
  const bool loss = done.profit.scaled < 0;
  std::cout << (done.posted ? "Saved and posted voucher " : "Saved voucher ") << done.voucher << " ("
            << (year_end ? "结转本年利润" : "结转本期损益") << ", " << done.lines << " lines): "
            << (loss ? "a loss of " : "a profit of ")
            << FormatAmount(Currency{loss ? -done.profit.scaled : done.profit.scaled}) << "\n";
}

}  // namespace

Verb CarryForwardCommand() {
  return {
      .name = "carry-forward",
      .summary = "carry profit and loss forward to the earnings account (结转损益)",
      .options = {YearOption("the year", true), PeriodOption("the period", true),
                  {"--year-end", "",
                   "carry the year's earnings (GL/EarnAccount) to undistributed profit "
                   "(GL/UndistributedProfitAccount) in its last period instead (结转本年利润)"},
                  {"--group", "WORD", "the voucher group (default: the ledger's first group)"},
                  {"--post", "", "post the voucher as well"}},
      .run = CarryForwardRun,
      .notes =
          "Makes one voucher, dated the period's last day, that moves the balance of every detail account of "
          "profit and loss (class 6), per currency and per item where its lines are analysed so, to the "
          "earnings account whose identifier the profile's GL/EarnAccount holds (结转本期损益): revenues by a "
          "credit to it, expenses by a debit. Refused while the period holds vouchers that are not posted "
          "(they are named) or is closed; when no balance is left, nothing is stored and the command says so. "
          "A year closes only when its profit and loss and its earnings are carried forward.\n"
          "qxcgl carry-forward --period 1 --post\n"
          "qxcgl carry-forward --year-end --post",
  };
}

}  // namespace qxcgl::cli
