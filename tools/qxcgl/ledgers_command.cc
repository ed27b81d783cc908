// qxcgl ledgers list | show | add | rm | report: multi-column ledger
// layouts and the ledger each one lays out.
#include <algorithm>
#include <iostream>

#include "commands.h"
#include "json.h"
#include "output.h"
#include "qxcgl/books.h"
#include "qxcgl/convert.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/error.h"
#include "qxcgl/multi_column.h"
#include "qxcgl/multi_ledger.h"
#include "record_access.h"
#include "record_output.h"
#include "record_verbs.h"
#include "session.h"
#include "table.h"
#include "voucher_access.h"
#include "voucher_text.h"

namespace qxcgl::cli {
namespace {

// ---- layouts ----

// The identifier of the layout named `name` (any case); error 5 when none.
int32_t LayoutIdOf(MultiLedgerSet& set, const std::string& name) {
  // FilterLiteral turns the name into a literal for the filter expression, and Refresh must run
  // before Count reflects the filter.
  set.put_Filter("FLedgerName = " + FilterLiteral(name));
  set.Refresh();
  if (set.get_Count() == 0) Raise(err::kInvalidCall, "there is no multi-column ledger named " + name);
  // The set's current layout supplies the ID.
  return set.GetCurrent()->get_LedgerID();
}

void List(const GlobalOptions& global, const Args& args) {
  OpenSession(global, args.usage());
  auto set = MultiLedgerSet::New();
  set->put_Sort("FLedgerName");
  // With --json the set's records are printed as JSON; otherwise the four listed fields form a
  // table with the ID right-aligned, sorted by name.
  PrintCollection(*set,
                  {{"ID", "FLedgerID", Align::Right},
                   {"Name", "FLedgerName"},
                   {"Account", "FAccountNumber"},
                   {"Account name", "FAccountName"}},
                  args.Has("--json"));
}

void Show(const GlobalOptions& global, const Args& args) {
  OpenSession(global, args.usage());
  auto set = MultiLedgerSet::New();
  // The name is resolved to an ID in the set, and the layout is then fetched from the same set by
  // that ID.
  std::shared_ptr<MultiLedger> layout = set->Item(Variant(LayoutIdOf(*set, args.Value("NAME"))));
  if (args.Has("--json")) {
    // The temporary writer is destroyed at the end of this statement, which ends the document with
    // a newline and flushes it before the return.
    JsonWriter(std::cout).Record(*RecordOf(*layout));
    return;
  }
  PrintPairs(std::cout, {{"Ledger", layout->get_LedgerName() + "  (ID " + std::to_string(layout->get_LedgerID()) + ")"},
                         {"Account", layout->get_AccountNumber() + " " + layout->get_AccountName()}});
  std::cout << "\n";
  std::vector<std::vector<std::string>> rows;
  std::shared_ptr<MultiColumnSet> columns = layout->get_Columns();
  // Column numbers in the table run from 1, following the collection's 1-based get_Item index.
  for (int32_t i = 1; i <= columns->get_Count(); ++i) {
    std::shared_ptr<MultiColumn> column = columns->get_Item(i);
    rows.push_back({std::to_string(i), column->get_ColumnName(), column->get_AccountNumber(), column->get_DCText()});
  }
  PrintTable(std::cout, {{"#", Align::Right}, {"Column"}, {"Account"}, {"Side"}}, rows);
  std::shared_ptr<MultiSubColumnSet> currencies = layout->get_SubColumns();
  // The currency table and the blank line before it are printed only when the layout has currency
  // sub-columns.
  if (currencies->get_Count() == 0) return;
  rows.clear();
  for (int32_t i = 1; i <= currencies->get_Count(); ++i) {
    std::shared_ptr<MultiSubColumn> sub = currencies->get_Item(i);
    rows.push_back({std::to_string(i), sub->get_CurrencyNumber(), sub->get_SubColumnName()});
  }
  std::cout << "\n";
  PrintTable(std::cout, {{"#", Align::Right}, {"Currency"}, {"Sub-column"}}, rows);
}

// The accounts of the columns --columns asks for: the children of the
// layout's account (the default), or the accounts listed.
std::vector<std::shared_ptr<Entity>> ColumnAccounts(const Args& args, Collection& accounts, Entity& parent) {
  // Any value other than "children" is read as a comma-separated list of account numbers.
  const std::string which = args.Value("--columns", "children");
  std::vector<std::shared_ptr<Entity>> found;
  if (which == "children") {
    // Children are the accounts whose FParentID is the layout account's id, sorted by number, so
    // the columns follow account order.
    accounts.put_Filter("FParentID = " + std::to_string(parent.id()));
    accounts.put_Sort("FNumber");
    accounts.Refresh();
    for (const Variant& item : Each(Variant(accounts.NewEnum()))) found.push_back(ObjectAs<Entity>(item));
    // A layout needs at least one column, so an account without sub-accounts is refused, with a
    // message pointing to --columns.
    if (found.empty()) {
      Raise(err::kInvalidCall, "account " + NumberOf(parent) + " has no sub-accounts: give --columns N1,N2,...");
    }
    return found;
  }
  size_t start = 0;
  for (;;) {
    const size_t comma = which.find(',', start);
    // With no comma left, substr with npos takes the rest: "1001,1002" yields 1001, then 1002.
    const std::string number = which.substr(start, comma == std::string::npos ? comma : comma - start);
    // Empty pieces, from a leading comma, ",," or a trailing comma, are usage errors.
    if (number.empty()) throw UsageError("--columns lists account numbers separated by commas", args.usage());
    // Listed accounts are kept in the order given, and repeats are not removed.
    found.push_back(AccountKind().Find(accounts, number));
    if (comma == std::string::npos) return found;
    start = comma + 1;
  }
}

// The side of the columns: --side, else the account's balance direction
// (debit unless the account keeps a credit balance).
int32_t ColumnSide(const Args& args, Entity& account) {
  if (args.Has("--side")) {
    // ParseSide gives no value for text it does not accept.
    const std::optional<int32_t> side = ParseSide(args.Value("--side"));
    if (!side) throw UsageError("--side is D (debit) or C (credit)", args.usage());
    return *side;
  }
  // A missing FDC field reads as 1; an FDC of -1 gives side 0, and any other value gives side 1.
  return CLng(RecordOf(account)->ItemOr("FDC", Variant(1))) == -1 ? 0 : 1;
}

void Add(const GlobalOptions& global, const Args& args) {
  // --side is checked before the session opens, so a bad value is reported without opening it;
  // ColumnSide parses it again later.
  if (args.Has("--side") && !ParseSide(args.Value("--side"))) {
    throw UsageError("--side is D (debit) or C (credit)", args.usage());
  }
  OpenSession(global, args.usage());
  std::shared_ptr<Collection> accounts = AccountKind().NewSet();
  std::shared_ptr<Entity> account = AccountKind().Find(*accounts, args.Value("ACCOUNT"));
  // The side is settled before the column accounts are gathered.
  const int32_t side = ColumnSide(args, *account);
  const std::vector<std::shared_ptr<Entity>> column_accounts = ColumnAccounts(args, *accounts, *account);
  CurrencyCodes codes;
  std::vector<int32_t> currencies;
  // Each --currency, in the order given, becomes a currency ID before the layout is created.
  for (const std::string& code : args.Values("--currency")) currencies.push_back(codes.IdOf(code));

  auto set = MultiLedgerSet::New();
  std::shared_ptr<MultiLedger> layout = set->CreateNew(Variant(args.Value("NAME")));
  layout->put_AccountID(account->id());
  std::shared_ptr<MultiColumnSet> columns = layout->get_Columns();
  for (const std::shared_ptr<Entity>& column_account : column_accounts) {
    columns->Add();
    // Add appends an empty column, and the item at Count is the one just added.
    std::shared_ptr<MultiColumn> column = columns->get_Item(columns->get_Count());
    // The column is named after its account's FName, or left empty when the record has none.
    column->put_ColumnName(CStr(RecordOf(*column_account)->ItemOr("FName", Variant(""))));
    column->put_AccountID(column_account->id());
    // Every column takes the same side.
    column->put_DC(side);
  }
  std::shared_ptr<MultiSubColumnSet> subs = layout->get_SubColumns();
  for (int32_t currency : currencies) {
    subs->Add();
    std::shared_ptr<MultiSubColumn> sub = subs->get_Item(subs->get_Count());
    sub->put_CurrencyID(currency);
    // The serial number is the count after adding, so sub-columns are numbered 1, 2, and so on in
    // --currency order.
    sub->put_SerialNo(subs->get_Count());
    // Each sub-column is named by its currency code.
    sub->put_SubColumnName(codes.CodeOf(currency));
  }
  layout->SaveChanges();
  // NoteChangeStored is called only after SaveChanges returns.
  NoteChangeStored();
  std::cout << "Saved multi-column ledger " << layout->get_LedgerName() << " of account "
            << layout->get_AccountNumber() << " (" << columns->get_Count() << " columns)\n";
}

void Remove(const GlobalOptions& global, const Args& args) {
  OpenSession(global, args.usage());
  auto set = MultiLedgerSet::New();
  // The name is resolved to an ID first, so an unknown name fails in LayoutIdOf before Remove
  // runs.
  set->Remove(Variant(LayoutIdOf(*set, args.Value("NAME"))));
  NoteChangeStored();
  // The message repeats the name as the user gave it.
  std::cout << "Removed multi-column ledger " << args.Value("NAME") << "\n";
}

// ---- report ----

std::string AmountJson(Currency amount) { return CStr(Variant(amount)); }

// Writes debit, credit and the per-column amounts as keys of an object the caller opens and
// closes; amounts go out unquoted in CStr's text, the column amounts in the order of the report's
// columns.
void AmountsJson(JsonWriter& json, const LedgerAmounts& amounts) {
  json.Key("debit");
  json.RawNumber(AmountJson(amounts.debit));
  json.Key("credit");
  json.RawNumber(AmountJson(amounts.credit));
  json.Key("columns");
  json.BeginArray();
  for (Currency amount : amounts.columns) json.RawNumber(AmountJson(amount));
  json.EndArray();
}

void PrintReportJson(const MultiColumnLedgerReport& report) {
  // The writer ends the document with a newline and flushes when it goes out of scope at the end
  // of this function.
  JsonWriter json(std::cout);
  json.BeginObject();
  json.Key("ledger");
  json.String(report.name);
  json.Key("account");
  json.String(report.account_number);
  json.Key("account_name");
  json.String(report.account_name);
  json.Key("year");
  // Year and period are written as JSON integers.
  json.Number(report.year);
  json.Key("period");
  json.Number(report.period);
  json.Key("columns");
  json.BeginArray();
  // Each column head becomes an object with its name, account number and side text.
  for (const LedgerColumnHead& column : report.columns) {
    json.BeginObject();
    json.Key("name");
    json.String(column.name);
    json.Key("account");
    json.String(column.account_number);
    json.Key("dc");
    json.String(SideText(column.dc));
    json.EndObject();
  }
  json.EndArray();
  json.Key("opening");
  json.RawNumber(AmountJson(report.opening));
  json.Key("lines");
  json.BeginArray();
  for (const LedgerReportLine& line : report.lines) {
    json.BeginObject();
    json.Key("date");
    // Line dates use a fixed yyyy-mm-dd form.
    json.String(FormatDate(line.date, "yyyy-mm-dd"));
    json.Key("voucher");
    json.String(line.voucher);
    json.Key("voucher_id");
    json.Number(line.voucher_id);
    json.Key("account");
    json.String(line.account_number);
    json.Key("explanation");
    json.String(line.explanation);
    AmountsJson(json, line.amounts);
    json.Key("balance");
    json.RawNumber(AmountJson(line.balance));
    json.EndObject();
  }
  json.EndArray();
  // Both totals have one shape, so one loop writes them as objects under their keys, period first.
  for (const auto& [key, totals] : {std::pair<const char*, const LedgerAmounts*>{"period_total", &report.period_total},
                                    {"year_total", &report.year_total}}) {
    json.Key(key);
    json.BeginObject();
    AmountsJson(json, *totals);
    json.EndObject();
  }
  json.Key("closing");
  // The closing balance is the last key, after both totals.
  json.RawNumber(AmountJson(report.closing));
  json.EndObject();
}

// The ledger as a table: the opening balance, one row per line, the
// period's and the year's totals, the closing balance. Amounts share
// their number of decimals, so that they line up.
void PrintReport(const MultiColumnLedgerReport& report) {
  // decimals starts at 2 and only grows, so if DecimalsOf gives 3 for any scanned amount, every
  // amount is shown with 3 decimals.
  int decimals = 2;
  const auto widen = [&](const LedgerAmounts& amounts) {
    decimals = std::max({decimals, DecimalsOf(amounts.debit), DecimalsOf(amounts.credit)});
    for (Currency amount : amounts.columns) decimals = std::max(decimals, DecimalsOf(amount));
  };
  // The scan covers every line, the year's totals and the opening and closing balances.
  for (const LedgerReportLine& line : report.lines) widen(line.amounts);
  widen(report.year_total);
  for (Currency balance : {report.opening, report.closing}) decimals = std::max(decimals, DecimalsOf(balance));

  const auto amount_cells = [&](const LedgerAmounts& amounts, bool blanks) {
    std::vector<std::string> cells;
    const auto cell = [&](Currency amount) {
      // Line rows go through AmountOrBlank, and total rows through FormatAmount, both at the
      // shared number of decimals.
      cells.push_back(blanks ? AmountOrBlank(amount, decimals) : FormatAmount(amount, decimals));
    };
    cell(amounts.debit);
    cell(amounts.credit);
    for (Currency amount : amounts.columns) cell(amount);
    return cells;
  };
  const auto row = [&](std::string date, std::string voucher, std::string explanation,
                       std::vector<std::string> amounts, const Currency* balance) {
    std::vector<std::string> cells = {std::move(date), std::move(voucher), std::move(explanation)};
    // A row given no amounts, such as the opening row, gets empty cells for debit, credit and each
    // column, so every row has the same cell count: with 3 columns, 5 blanks.
    if (amounts.empty()) amounts.resize(2 + report.columns.size());
    cells.insert(cells.end(), amounts.begin(), amounts.end());
    if (balance != nullptr) {
      // BalanceText splits a balance into size and side, and the side is pushed first to match the
      // Side and Balance headings.
      const auto [size, side] = BalanceText(*balance, decimals);
      cells.push_back(side);
      cells.push_back(size);
    } else {
      cells.insert(cells.end(), {"", ""});
    }
    return cells;
  };
  std::vector<std::vector<std::string>> rows;
  // The opening row carries no date, voucher or amounts, only the opening balance.
  rows.push_back(row("", "", "期初余额", {}, &report.opening));
  for (const LedgerReportLine& line : report.lines) {
    rows.push_back(row(FormatDate(line.date, "yyyy-mm-dd"), line.voucher, line.explanation,
                       amount_cells(line.amounts, true), &line.balance));
  }
  // Both total rows show the closing balance in their balance cells.
  rows.push_back(row("", "", "本期合计", amount_cells(report.period_total, false), &report.closing));
  rows.push_back(row("", "", "本年累计", amount_cells(report.year_total, false), &report.closing));

  std::vector<Column> columns = {{"Date"}, {"Voucher"}, {"Explanation"}, {"Debit", Align::Right},
                                 {"Credit", Align::Right}};
  for (const LedgerColumnHead& column : report.columns) {
    // A column is headed by its name, or by its account number when the name is empty, followed by
    // a side mark chosen by whether dc is 1.
    columns.push_back({(column.name.empty() ? column.account_number : column.name) +
                           (column.dc == 1 ? " (借)" : " (贷)"),
                       Align::Right});
  }
  columns.push_back({"Side"});
  columns.push_back({"Balance", Align::Right});
  // A one-line caption and a blank line come before the table.
  std::cout << "Multi-column ledger " << report.name << ": " << report.account_number << " " << report.account_name
            << ", " << report.year << " period " << report.period << "\n\n";
  PrintTable(std::cout, columns, rows);
}

void Report(const GlobalOptions& global, const Args& args) {
  // Year and period are read from the arguments before the session opens, so bad values are
  // reported without opening it.
  const auto [year, period] = YearAndPeriodOf(args);
  OpenSession(global, args.usage());
  // LedgerReport builds the whole report before anything is printed, so the JSON and table paths
  // print the same data.
  const MultiColumnLedgerReport report = LedgerReport(args.Value("NAME"), year, period);
  if (args.Has("--json")) {
    PrintReportJson(report);
  } else {
    PrintReport(report);
  }
}

}  // namespace

Verb LedgersCommand() {
  // Shared by every subcommand that names a single layout.
  const OperandDecl name{"NAME", "the multi-column ledger's name (any case)"};
  // Each subcommand's run function receives the global options and its own parsed arguments.
  return {
      .name = "ledgers",
      .summary = "multi-column ledgers: layouts of an account's ledger with a column per sub-account",
      .verbs = {
          {.name = "list",
           .summary = "print the layouts as a table",
           .options = {{"--json", "", "print JSON records keyed by their column names"}},
           .run = List},
          {.name = "show",
           .summary = "print one layout with its columns",
           .operands = {name},
           .options = {{"--json", "", "print the layout's record tree: columns under _Columns"}},
           .run = Show},
          {.name = "add",
           .summary = "lay out a multi-column ledger of an account and save it",
           .operands = {name, {"ACCOUNT", "the account whose ledger it is"}},
           .options = {{"--columns", "children|N1,N2,...",
                        "one column per sub-account (the default), or per account listed; each must lie under "
                        "ACCOUNT"},
                       {"--side", "D|C", "the side the columns take (default: the account's balance direction)"},
                       {.name = "--currency",
                        .value_name = "CODE",
                        .help = "add a currency sub-column; give one --currency per currency",
                        .repeatable = true}},
           .run = Add,
           .notes = "Example: qxcgl ledgers add 费用明细 6602 --side D"},
          {.name = "rm", .summary = "remove one layout", .operands = {name}, .run = Remove},
          {.name = "report",
           .summary = "print the multi-column ledger of a period",
           .operands = {name},
           .options = {YearOption("the year", true),
                       PeriodOption("the period", true),
                       {"--json", "", "print the report as one JSON object"}},
           .run = Report,
           .notes = "The report shows the opening balance, one row per posted voucher line on the account or an "
                    "account under it (in date and voucher order) with its amount also in the column of its side "
                    "whose account holds the line's, the period's and the year's totals, and the closing "
                    "balance, which equals the account's in qxcgl balances."},
      }};
}

}  // namespace qxcgl::cli
