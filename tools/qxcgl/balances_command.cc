// qxcgl balances [--year Y] [--period P] [--by CLASS] [--json]
#include <algorithm>
#include <iostream>
#include <optional>

#include "commands.h"
#include "json.h"
#include "qxcgl/books.h"
#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "session.h"
#include "table.h"
#include "voucher_text.h"

namespace qxcgl::cli {
namespace {

// The ledger keeps each account tree's amounts within the largest amount,
// not the sum of all of them: the totals row raises 6 past it.
void Add(Currency& sum, Currency amount) {
  // __builtin_add_overflow writes the wrapped sum into sum.scaled and returns true on overflow.
  // The check runs while PrintText builds its cells, before PrintTable writes anything, so an
  // overflow is reported before any of the table is printed.
  if (__builtin_add_overflow(sum.scaled, amount.scaled, &sum.scaled)) {
    Raise(err::kOverflow, "the totals of the trial balance exceed the largest amount (922337203685477.5807)");
  }
}

// One row of either report: an account of the trial balance, or an account
// and item of the auxiliary balances (item set).
struct Row {
  std::string number;
  std::string name;
  int32_t level = 1;
  // Set only by the ItemBalanceLine overload of RowsOf. PrintText dereferences it whenever items
  // is true, so every row of an item report must carry it.
  std::optional<std::pair<std::string, std::string>> item;  // number, name
  Currency opening, debit, credit, closing;
  // In the trial balance this comes from line.detail, so only detail accounts reach the totals
  // row. Item rows always count.
  bool counted = true;  // added into the totals row (parents are not)
};

// The braced initializer fills Row by position, so its order must follow Row's member order:
// number, name, level, item, the four amounts, counted.
std::vector<Row> RowsOf(const std::vector<BalanceLine>& lines) {
  std::vector<Row> rows;
  for (const BalanceLine& line : lines) {
    rows.push_back({line.number, line.name, line.level, std::nullopt, line.opening, line.debit, line.credit,
                    line.closing, line.detail});
  }
  return rows;
}

// The account number and name fill number and name, and the item pair fills item. Every row
// counts, because item rows carry no parent rows to skip.
std::vector<Row> RowsOf(const std::vector<ItemBalanceLine>& lines) {
  std::vector<Row> rows;
  for (const ItemBalanceLine& line : lines) {
    rows.push_back({line.account, line.account_name, line.level, std::pair{line.item, line.item_name}, line.opening,
                    line.debit, line.credit, line.closing, true});
  }
  return rows;
}

// Writes one object per row in the order given. The item keys appear only for rows that carry an
// item.
void PrintJson(const std::vector<Row>& rows) {
  JsonWriter json(std::cout);
  json.BeginArray();
  for (const Row& row : rows) {
    json.BeginObject();
    json.Key("number");
    json.String(row.number);
    json.Key("name");
    json.String(row.name);
    json.Key("level");
    json.Number(row.level);
    if (row.item) {
      json.Key("item");
      json.String(row.item->first);
      json.Key("item_name");
      json.String(row.item->second);
    }
    for (const auto& [key, amount] : {std::pair<const char*, Currency>{"opening", row.opening},
                                      {"debit", row.debit},
                                      {"credit", row.credit},
                                      {"closing", row.closing}}) {
      json.Key(key);
      // Amounts go through RawNumber as the Variant's text form, unquoted, rather than as JSON
      // strings.
      json.RawNumber(CStr(Variant(amount)));
    }
    json.EndObject();
  }
  json.EndArray();
}

// The rows as a table (names indented by level, items after their
// account) with a totals row over the counted rows.
void PrintText(const std::vector<Row>& rows, bool items) {
  // All amounts share their number of decimals, so that they line up.
  int decimals = 2;
  // Starts at 2 and rises to the most decimals of any amount in any row. For example, one closing
  // balance with 4 decimals makes every amount column print 4, so the columns stay aligned.
  for (const Row& row : rows) {
    for (Currency amount : {row.opening, row.debit, row.credit, row.closing})
      decimals = std::max(decimals, DecimalsOf(amount));
  }
  std::vector<std::vector<std::string>> cells;
  Row total;
  for (const Row& row : rows) {
    const auto [opening, opening_side] = BalanceText(row.opening, decimals);
    const auto [closing, closing_side] = BalanceText(row.closing, decimals);
    // Level 1 gets no indent, and level 3 gets 2*(3-1) = 4 spaces.
    std::vector<std::string> line = {row.number,
                                     std::string(2 * (row.level > 1 ? row.level - 1 : 0), ' ') + row.name};
    // An empty item number shows "(无)" in place of the item name.
    if (items) line.insert(line.end(), {row.item->first, row.item->first.empty() ? "(无)" : row.item->second});
    line.insert(line.end(), {opening, opening_side, AmountOrBlank(row.debit, decimals),
                             AmountOrBlank(row.credit, decimals), closing, closing_side});
    cells.push_back(std::move(line));
    // The row is already in cells, so uncounted parent rows are still printed; they are only left
    // out of the totals.
    if (!row.counted) continue;
    Add(total.opening, row.opening);
    Add(total.debit, row.debit);
    Add(total.credit, row.credit);
    Add(total.closing, row.closing);
  }
  const auto [opening, opening_side] = BalanceText(total.opening, decimals);
  const auto [closing, closing_side] = BalanceText(total.closing, decimals);
  std::vector<std::string> line = {"", "合计"};
  if (items) line.insert(line.end(), {"", ""});
  // Uses FormatAmount where the rows use AmountOrBlank, so the totals row always prints its debit
  // and credit.
  line.insert(line.end(), {opening, opening_side, FormatAmount(total.debit, decimals),
                           FormatAmount(total.credit, decimals), closing, closing_side});
  cells.push_back(std::move(line));
  // The headers must match the cells built above: 8 columns, or 10 with the two item columns.
  std::vector<Column> columns = {{"Number"}, {"Name"}};
  if (items) columns.insert(columns.end(), {{"Item"}, {"Item name"}});
  columns.insert(columns.end(), {{"Opening", Align::Right},
                                 {""},
                                 {"Debit", Align::Right},
                                 {"Credit", Align::Right},
                                 {"Closing", Align::Right},
                                 {""}});
  PrintTable(std::cout, columns, cells);
}

void Balances(const GlobalOptions& global, const Args& args) {
  // The year and period are read from the arguments before the session opens.
  const auto [year, period] = YearAndPeriodOf(args);
  const bool by_item = args.Has("--by");
  OpenSession(global, args.usage());
  const std::vector<Row> rows =
      by_item ? RowsOf(ItemBalances(args.Value("--by"), year, period)) : RowsOf(TrialBalance(year, period));
  if (args.Has("--json")) {
    PrintJson(rows);
  } else {
    PrintText(rows, by_item);
  }
}

}  // namespace

Verb BalancesCommand() {
  return {
      .name = "balances",
      .summary = "print the trial balance of a period: posted vouchers only",
      .options = {YearOption("the year", true),
                  PeriodOption("the period", true),
                  {"--by", "CLASS",
                   "the auxiliary balances of an item class (its code): each account the class analyses, by item"},
                  {"--json", "",
                   "print JSON records of number, name, level, opening, debit, credit and closing (and item and "
                   "item_name with --by)"}},
      .run = Balances,
      .notes = "Each account with a balance or a posted amount, its parents as the sums of their children. "
               "Balances show their side: 借 debit, 贷 credit, 平 nil; in JSON they are signed, a credit "
               "balance negative. The last row adds up the detail accounts: its debit equals its credit "
               "when the books balance. With --by, the rows of an account add up to its balance; lines "
               "posted without a detail of the class show as the item (无).",
  };
}

}  // namespace qxcgl::cli
