// qxcgl close: close the current period. qxcgl check: verify the ledger.
#include <iostream>

#include "commands.h"
#include "output.h"
#include "qxcgl/books.h"
#include "qxcgl/error.h"
#include "session.h"

namespace qxcgl::cli {
namespace {

// At most this many unposted vouchers are named in the refusal.
constexpr size_t kNamedUnposted = 10;

void Close(const GlobalOptions& global, const Args& args) {
  OpenSession(global, args.usage());
  // result.closed tells whether the period closed. If it did not, result.unposted lists the
  // vouchers that block it.
  const PeriodClose result = ClosePeriod();
  if (result.closed) {
    // A change is noted only when the period actually closed.
    NoteChangeStored();
    std::cout << "Closed the period; the current period is " << result.year << "/" << result.period << "\n";
    return;
  }
  std::string named;
  // At most kNamedUnposted vouchers are joined with ", ". For example, 13 unposted vouchers name
  // the first ten, and the next lines append " and 3 more".
  for (size_t i = 0; i < result.unposted.size() && i < kNamedUnposted; ++i)
    named += (i == 0 ? "" : ", ") + result.unposted[i];
  if (result.unposted.size() > kNamedUnposted)
    named += " and " + std::to_string(result.unposted.size() - kNamedUnposted) + " more";
  const size_t count = result.unposted.size();
  // The refusal names the period that stays open, taken from result rather than from the
  // arguments, and counts every unposted voucher, not only the named ones.
  Raise(err::kInvalidCall, "period " + std::to_string(result.year) + "/" + std::to_string(result.period) +
                               " stays open: " + std::to_string(count) + (count == 1 ? " voucher is" : " vouchers are") +
                               " not posted: " + named);
}

void Check(const GlobalOptions& global, const Args& args) {
  OpenSession(global, args.usage());
  // An empty list means no fault was found.
  const std::vector<std::string> faults = CheckLedger();
  if (faults.empty()) {
    std::cout << "ok\n";
    return;
  }
  // The faults go to standard output and are flushed before Raise, so they appear ahead of its
  // error message.
  for (const std::string& fault : faults) std::cout << fault << "\n";
  std::cout << std::flush;
  Raise(err::kInvalidCall, "the ledger has " + std::to_string(faults.size()) +
                               (faults.size() == 1 ? " fault" : " faults"));
}

}  // namespace

Verb CloseCommand() {
  return {
      .name = "close",
      .summary = "close the current period when all its vouchers are posted",
      .run = Close,
      .notes = "The next period becomes the current one; after the last period of a year the next year opens "
               "with each account's closing balance as its opening balance. A period with vouchers that are "
               "not posted stays open, and the command names them and exits with status 1.",
  };
}

Verb CheckCommand() {
  return {
      .name = "check",
      .summary = "verify the ledger: its file, its vouchers and its balances",
      .run = Check,
      .notes = "Prints ok for a sound ledger. Otherwise prints one line per fault found (a voucher that does "
               "not balance, a line without its voucher, a balance that differs from its posted lines, a "
               "damaged file) and exits with status 1.",
  };
}

}  // namespace qxcgl::cli
