// qxcgl balances [--year Y] [--period P] [--json]
#include <algorithm>
#include <iostream>

#include "commands.h"
#include "json.h"
#include "qxcgl/books.h"
#include "qxcgl/convert.h"
#include "session.h"
#include "table.h"
#include "voucher_text.h"

namespace qxcgl::cli {
namespace {

void Add(Currency& sum, Currency amount) { sum.scaled += amount.scaled; }

void PrintJson(const std::vector<BalanceLine>& lines) {
  JsonWriter json(std::cout);
  json.BeginArray();
  for (const BalanceLine& line : lines) {
    json.BeginObject();
    json.Key("number");
    json.String(line.number);
    json.Key("name");
    json.String(line.name);
    json.Key("level");
    json.Number(line.level);
    for (const auto& [key, amount] : {std::pair<const char*, Currency>{"opening", line.opening},
                                      {"debit", line.debit},
                                      {"credit", line.credit},
                                      {"closing", line.closing}}) {
      json.Key(key);
      json.RawNumber(CStr(Variant(amount)));
    }
    json.EndObject();
  }
  json.EndArray();
}

// The accounts as a table, names indented by level, with a totals row over
// the detail accounts (a parent's amounts are its children's sums).
void PrintText(const std::vector<BalanceLine>& lines) {
  // All amounts share their number of decimals, so that they line up.
  int decimals = 2;
  for (const BalanceLine& line : lines) {
    for (Currency amount : {line.opening, line.debit, line.credit, line.closing})
      decimals = std::max(decimals, DecimalsOf(amount));
  }
  std::vector<std::vector<std::string>> rows;
  BalanceLine total;
  for (const BalanceLine& line : lines) {
    const auto [opening, opening_side] = BalanceText(line.opening, decimals);
    const auto [closing, closing_side] = BalanceText(line.closing, decimals);
    rows.push_back({line.number, std::string(2 * (line.level > 1 ? line.level - 1 : 0), ' ') + line.name, opening,
                    opening_side, AmountOrBlank(line.debit, decimals), AmountOrBlank(line.credit, decimals), closing,
                    closing_side});
    if (!line.detail) continue;
    Add(total.opening, line.opening);
    Add(total.debit, line.debit);
    Add(total.credit, line.credit);
    Add(total.closing, line.closing);
  }
  const auto [opening, opening_side] = BalanceText(total.opening, decimals);
  const auto [closing, closing_side] = BalanceText(total.closing, decimals);
  rows.push_back({"", "合计", opening, opening_side, FormatAmount(total.debit, decimals),
                  FormatAmount(total.credit, decimals), closing, closing_side});
  PrintTable(std::cout,
             {{"Number"},
              {"Name"},
              {"Opening", Align::Right},
              {""},
              {"Debit", Align::Right},
              {"Credit", Align::Right},
              {"Closing", Align::Right},
              {""}},
             rows);
}

void Balances(const GlobalOptions& global, const Args& args) {
  const int32_t year = args.Has("--year") ? args.Whole("--year") : 0;
  const int32_t period = args.Has("--period") ? args.Whole("--period") : 0;
  OpenSession(global, args.usage());
  const std::vector<BalanceLine> lines = TrialBalance(year, period);
  if (args.Has("--json")) {
    PrintJson(lines);
  } else {
    PrintText(lines);
  }
}

}  // namespace

Verb BalancesCommand() {
  return {
      .name = "balances",
      .summary = "print the trial balance of a period: posted vouchers only",
      .options = {{"--year", "Y", "the year (default: the current year)", ValueKind::kWhole},
                  {"--period", "P", "the period (default: the current period)", ValueKind::kWhole},
                  {"--json", "", "print JSON records of number, name, level, opening, debit, credit and closing"}},
      .run = Balances,
      .notes = "Each account with a balance or a posted amount, its parents as the sums of their children. "
               "Balances show their side: 借 debit, 贷 credit, 平 nil; in JSON they are signed, a credit "
               "balance negative. The last row adds up the detail accounts: its debit equals its credit "
               "when the books balance.",
  };
}

}  // namespace qxcgl::cli
