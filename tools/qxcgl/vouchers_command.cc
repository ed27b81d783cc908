// qxcgl vouchers new | list | show | check | uncheck | approve | unapprove |
// cash | uncash | post | unpost | rm | import | export
#include <charconv>
#include <map>
#include <iostream>

#include "commands.h"
#include "json.h"
#include "output.h"
#include "qxcgl/books.h"
#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "record_access.h"
#include "record_verbs.h"
#include "session.h"
#include "voucher_access.h"
#include "voucher_import.h"
#include "voucher_output.h"

namespace qxcgl::cli {
namespace {

// The --json option of new, declared once and placed in that verb's option list.
const OptionDecl kJson{"--json", "", "print the voucher's record as JSON, as vouchers show --json does"};

// ---- new ----

VoucherDraft DraftOf(const Args& args) {
  VoucherDraft draft;
  draft.label = "the new voucher";
  draft.source_line = 1;
  draft.date = args.Day("--date");
  draft.group.code = args.Value("--group");
  if (args.Has("--number")) {
    draft.number = args.Whole("--number");
    // --number is checked only when given; without it, the draft keeps its default number.
    if (draft.number <= 0) throw UsageError("--number must be above 0", args.usage());
  }
  if (args.Has("--ref")) draft.fields[voucher_csv::kReference] = Variant(args.Value("--ref"));
  // Comparing the two Has results catches both cases: both given (true == true) and neither given
  // (false == false).
  if (args.Has("--line") == args.Has("--template")) {
    throw UsageError(args.Has("--line") ? "give --line or --template, not both" : "give --line or --template",
                     args.usage());
  }
  // --amount only makes sense with a template's lines, so it is refused here without --template.
  if (args.Has("--amount") && !args.Has("--template")) {
    throw UsageError("--amount sets the amounts of a template's lines: give --template", args.usage());
  }
  const std::vector<std::string> lines = args.Values("--line");
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string problem;
    const std::optional<LineText> text = ParseLineText(lines[i], &problem);
    if (!text) throw UsageError("--line " + std::to_string(i + 1) + ": " + problem, args.usage());
    // The explanation is stored only when non-empty; quantity and price go into the line's fields,
    // and a foreign amount into currency, amount_for and rate.
    DraftLine line{.source_line = static_cast<int>(i + 1),
                   .account = text->account,
                   .dc = text->dc,
                   .amount = text->amount,
                   .details = text->details};
    if (!text->explanation.empty()) line.fields[voucher_csv::kExplanation] = Variant(text->explanation);
    if (text->quantity) {
      line.unit.code = text->quantity->unit;
      line.fields[voucher_csv::kQuantity] = Variant(text->quantity->quantity);
      if (text->quantity->unit_price) line.fields[voucher_csv::kUnitPrice] = Variant(*text->quantity->unit_price);
    }
    if (text->foreign) {
      line.currency = text->foreign->currency;
      line.amount_for = text->foreign->amount;
      line.rate = text->foreign->rate;
    }
    draft.lines.push_back(std::move(line));
  }
  return draft;
}

// The amounts --amount LINE=AMOUNT gives, by line number.
std::map<int, Currency> LineAmounts(const Args& args) {
  std::map<int, Currency> amounts;
  for (const Assignment& given : args.Assignments("--amount")) {
    int line = 0;
    const char* end = given.member.data() + given.member.size();
    const auto [stop, error] = std::from_chars(given.member.data(), end, line);
    const std::optional<Currency> amount = ParseAmount(given.value);
    if (error != std::errc() || stop != end || line <= 0 || !amount) {
      throw UsageError("--amount takes LINE=AMOUNT, such as 2=1200.50, not '" + given.member + "=" + given.value + "'",
                       args.usage());
    }
    amounts[line] = *amount;
  }
  return amounts;
}

// Fills the draft from the template --template names: its lines with the
// amounts --amount gives, and its group and reference unless given. Every
// line needs an amount; a line number the template lacks is refused.
void FillFromTemplate(VoucherDraft& draft, const Args& args, VoucherCodes& codes) {
  // Runs inside the open session, since the template is loaded from the ledger.
  const std::string name = args.Value("--template");
  const std::map<int, Currency> amounts = LineAmounts(args);
  auto set = VoucherTempSet::New();
  std::shared_ptr<VoucherTemp> pattern = LoadTemplate(*set, name);
  draft.label = "the new voucher from template " + name;
  draft.lines = TemplateLines(*pattern, codes);
  if (!amounts.empty() && amounts.rbegin()->first > static_cast<int>(draft.lines.size())) {
    Raise(err::kInvalidCall, "--amount " + std::to_string(amounts.rbegin()->first) + "=...: template " + name +
                                 " has " + std::to_string(draft.lines.size()) + " lines");
  }
  // A given amount replaces the template's and drops its foreign amount, so a foreign amount from
  // the template is not kept beside a new amount.
  for (DraftLine& line : draft.lines) {
    auto given = amounts.find(line.source_line);
    if (given != amounts.end()) {
      line.amount = given->second;
      line.amount_for.reset();
    }
    // After substitution a line still at 0 is refused, naming the --amount that would fill it.
    if (line.amount.scaled == 0) {
      Raise(err::kInvalidCall, "line " + std::to_string(line.source_line) + " of template " + name +
                                   " has no amount: give --amount " + std::to_string(line.source_line) + "=AMOUNT");
    }
  }
  // The template's group applies only when --group gave none; without an FGroup item it is "".
  if (draft.group.empty()) draft.group.code = CStr(RecordOf(*pattern)->ItemOr("FGroup", Variant("")));
  // try_emplace leaves a reference given with --ref in place.
  draft.fields.try_emplace(voucher_csv::kReference, Variant(pattern->get_Reference()));
}

void New(const GlobalOptions& global, const Args& args) {
  // All usage checks come before OpenSession, so a mistyped command fails without opening the
  // ledger.
  VoucherDraft draft = DraftOf(args);
  if (args.Has("--template")) LineAmounts(args);  // checks --amount before the session opens
  OpenSession(global, args.usage());
  auto set = VoucherSet::New();
  VoucherCodes codes;
  // The template is filled after the session opens, because loading it needs the ledger.
  if (args.Has("--template")) FillFromTemplate(draft, args, codes);
  std::shared_ptr<Voucher> voucher = BuildVoucher(*set, draft, codes);
  // The change is reported as stored only after SaveChanges returns.
  voucher->SaveChanges();
  NoteChangeStored();
  // The voucher as the ledger stored it.
  std::shared_ptr<Voucher> saved = LoadVoucher(*set, voucher->get_VoucherID());
  if (args.Has("--json")) {
    PrintVoucherJson(std::cout, *saved);
  } else {
    std::cout << "Saved voucher " << VoucherKeyText(*saved) << " (id " << saved->get_VoucherID() << ")\n";
  }
}

// ---- list, show ----

// The --filter text with the --year and --period conditions added. The
// text comes first and, alone, unchanged, so that the places the ledger's
// errors name are its own. A period is a year's: --period 0 chooses the
// year too.
std::string ListFilter(const Args& args) {
  // Each condition is appended as " AND COLUMN = N", and substr(5) drops the leading " AND " when
  // there is no filter. With the filter FReference LIKE 'INV%', --year 2026 and --period 3 the
  // result is "(FReference LIKE 'INV%') AND FYear = 2026 AND FPeriod = 3".
  std::string conditions;
  const auto add = [&](const char* column, int32_t value) {
    conditions += " AND " + std::string(column) + " = " + std::to_string(value);
  };
  const auto [year, period] = YearAndPeriodOf(args);
  // With --period 0, ChoosePeriod picks the period, and both its year and period become
  // conditions.
  if (args.Has("--period") && period == 0) {
    const Period chosen = ChoosePeriod(year, 0);
    add("FYear", chosen.year);
    add("FPeriod", chosen.period);
  } else {
    // --year 0 takes the year from ChoosePeriod with no arguments.
    if (args.Has("--year")) add("FYear", year == 0 ? ChoosePeriod().year : year);
    if (args.Has("--period")) add("FPeriod", period);
  }
  const std::string filter = args.Value("--filter");
  if (filter.empty()) return conditions.empty() ? conditions : conditions.substr(5);
  return conditions.empty() ? filter : "(" + filter + ")" + conditions;
}

// The vouchers --year, --period, --filter and --sort select, in order.
std::shared_ptr<Recordset> ListVouchers(VoucherSet& set, const Args& args) {
  // The filter, sort and list options are all set before Refresh, which builds the recordset from
  // them.
  set.put_Filter(ListFilter(args));
  set.put_Sort(args.Value("--sort", "FYear, FPeriod, FGroupID, FNumber"));
  if (args.Has("--deleted")) set.put_ListOptions(1);
  set.Refresh();
  RecordsetPtr rows = set.get_RecordSet();
  // A null recordset is raised as an error rather than handed to the printers.
  if (!rows) Raise(err::kObjectNotSet, "the voucher list gave no rows");
  return rows;
}

void List(const GlobalOptions& global, const Args& args) {
  YearAndPeriodOf(args);  // checks them before the session opens
  OpenSession(global, args.usage());
  auto set = VoucherSet::New();
  RecordsetPtr rows = ListVouchers(*set, args);
  if (args.Has("--json")) {
    PrintVoucherRowsJson(std::cout, *rows);
  } else {
    PrintVoucherTable(std::cout, *rows);
  }
}

// Turns a parse failure into a usage error that quotes the text as given.
VoucherKey KeyOf(const Args& args, const std::string& text) {
  const std::optional<VoucherKey> key = ParseVoucherKey(text);
  if (!key) throw UsageError("a voucher is its ID or YEAR/PERIOD/GROUP/NUMBER, not '" + text + "'", args.usage());
  return *key;
}

void Show(const GlobalOptions& global, const Args& args) {
  // The key is parsed before the session opens, so a malformed key never opens the ledger.
  const VoucherKey key = KeyOf(args, args.Value("VOUCHER"));
  OpenSession(global, args.usage());
  auto set = VoucherSet::New();
  // A key given as YEAR/PERIOD/GROUP/NUMBER is turned into an ID first; the voucher is then loaded
  // by that ID.
  std::shared_ptr<Voucher> voucher = LoadVoucher(*set, VoucherIdOf(*set, key));
  if (args.Has("--json")) {
    PrintVoucherJson(std::cout, *voucher);
  } else {
    PrintVoucher(std::cout, *voucher);
  }
}

// ---- workflow ----

// One step of the workflow on a stored voucher: the words of its report,
// and the work. A step raises when the voucher's state does not allow it.
struct Step {
  // The verb name on the command line.
  const char* name;
  const char* summary;
  const char* done;  // "Checked"
  // Runs the step on a loaded voucher; errors are raised, never returned.
  void (*run)(VoucherSet& set, Voucher& voucher);
};

// Raises kInvalidCall and does not return, so the checks after each call run only when it was not
// called.
[[noreturn]] void Refuse(const std::string& problem) { Raise(err::kInvalidCall, problem); }

// The preconditions are tested in order (not posted, checked, not yet approved), so a posted
// voucher is refused as posted even if it is also unchecked.
void ApproveStep(VoucherSet&, Voucher& voucher) {
  // The voucher passes over a step its state does not allow; say why.
  if (voucher.get_Posted()) Refuse("it is posted");
  if (!voucher.get_Checked()) Refuse("it is not checked");
  if (voucher.get_ApproveID() > 0) Refuse("it is approved already");
  voucher.Approve();
  // ApproveID is read again after Approve, and a voucher still without one is refused, so the step
  // never reports Approved without an approver ID.
  if (voucher.get_ApproveID() <= 0) Refuse("the ledger did not approve it");
}

// Mirrors ApproveStep: a posted voucher keeps its approval, and afterwards ApproveID must be back
// at 0 or below.
void UnapproveStep(VoucherSet&, Voucher& voucher) {
  if (voucher.get_Posted()) Refuse("it is posted");
  if (voucher.get_ApproveID() <= 0) Refuse("it is not approved");
  voucher.UnApprove();
  if (voucher.get_ApproveID() > 0) Refuse("the ledger did not withdraw the approval");
}

// Each entry becomes a verb of its own in VouchersCommand, in this order; the simple steps call
// the set by the voucher's ID.
const Step kSteps[] = {
    {"check", "check vouchers (as a user other than the preparer)", "Checked",
     [](VoucherSet& set, Voucher& v) { set.Check(v.get_VoucherID(), true); }},
    {"uncheck", "withdraw the check of vouchers (as their checker)", "Unchecked",
     [](VoucherSet& set, Voucher& v) { set.Check(v.get_VoucherID(), false); }},
    {"approve", "approve checked vouchers", "Approved", ApproveStep},
    {"unapprove", "withdraw the approval of vouchers", "Unapproved", UnapproveStep},
    {"cash", "sign vouchers as their cashier", "Cashed",
     [](VoucherSet& set, Voucher& v) { set.Cash(v.get_VoucherID(), true); }},
    {"uncash", "withdraw the cashier's signature", "Uncashed",
     [](VoucherSet& set, Voucher& v) { set.Cash(v.get_VoucherID(), false); }},
    {"post", "post vouchers to the ledger's balances", "Posted",
     [](VoucherSet& set, Voucher& v) { set.Post(v.get_VoucherID()); }},
    {"unpost", "take posted vouchers back out of the balances", "Unposted",
     [](VoucherSet& set, Voucher& v) { set.UnPost(v.get_VoucherID()); }},
    {"rm", "delete vouchers that are neither checked nor posted", "Removed",
     [](VoucherSet& set, Voucher& v) { set.Remove(Variant(v.get_VoucherID())); }},
};

// Runs the step on each voucher in order, reporting each one done; the
// first failure stops it, naming the voucher.
void RunStep(const Step& step, const GlobalOptions& global, const Args& args) {
  // Every key is parsed before the session opens, so one malformed key stops the command before
  // any voucher is touched.
  std::vector<VoucherKey> keys;
  for (const std::string& text : args.Values("VOUCHER")) keys.push_back(KeyOf(args, text));
  OpenSession(global, args.usage());
  auto set = VoucherSet::New();
  for (size_t i = 0; i < keys.size(); ++i) {
    // Until the voucher loads, errors name it as typed; after loading, they use its stored key.
    const std::string given = args.Values("VOUCHER")[i];
    std::string name = "voucher " + given;
    try {
      std::shared_ptr<Voucher> voucher = LoadVoucher(*set, VoucherIdOf(*set, keys[i]));
      name = "voucher " + VoucherKeyText(*voucher);
      step.run(*set, *voucher);
    } catch (const AutomationError& e) {
      // The ledger's own refusals name the voucher already.
      if (e.description().find(name) != std::string::npos) throw;
      // Other errors are wrapped with the voucher's name, so the message shows which voucher
      // stopped the run.
      throw InContext(e, name);
    }
    // Each voucher is recorded and reported as soon as it is done, and the output is flushed, so a
    // later failure leaves an accurate list of what succeeded.
    NoteChangeStored();
    std::cout << step.done << " " << name << "\n" << std::flush;
  }
}

// ---- import, export ----

// Whether the text is JSON: its first character other than a blank (after
// a byte-order mark) opens an object or an array.
bool LooksLikeJson(std::string_view text) {
  // A UTF-8 byte-order mark, which some editors write at the start of a file, is skipped before
  // looking at the first character.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && (text[first] == '{' || text[first] == '[');
}

void Import(const GlobalOptions& global, const Args& args) {
  const std::string path = args.Value("FILE");
  const std::string text = ReadImportText(path, args);
  // The format is chosen from the content, not from the file name, and the file is parsed before
  // the session opens, so errors in the file come first.
  const std::vector<VoucherDraft> drafts = LooksLikeJson(text) ? ReadVoucherJson(text) : ReadVoucherCsv(text);
  OpenSession(global, args.usage());
  auto set = VoucherSet::New();
  // ImportVouchers saves all the drafts in one batch, so nothing is stored when it throws.
  const size_t count = ImportVouchers(*set, drafts);
  NoteChangeStored();
  std::cout << "Imported " << count << (count == 1 ? " voucher" : " vouchers") << "\n";
}

void Export(const GlobalOptions& global, const Args& args) {
  // Called only for its checks; the year and period are read again inside ListVouchers.
  YearAndPeriodOf(args);
  OpenSession(global, args.usage());
  auto set = VoucherSet::New();
  RecordsetPtr rows = ListVouchers(*set, args);
  // A negative index means the list has no such column; the rows are walked by that column index
  // below.
  const int id_field = rows->data().FieldIndex("FVoucherID");
  if (id_field < 0) Raise(err::kItemNotFound, "the voucher list has no FVoucherID column");
  if (args.Has("--json")) {
    JsonWriter json(std::cout);
    json.BeginArray();
    // Each listed row is loaded in full by its ID, so the JSON holds complete vouchers rather than
    // list rows.
    for (; !rows->Eof(); rows->MoveNext())
      json.Record(*LoadVoucher(*set, CLng(rows->Field(id_field)))->get_Properties()->get_Dictionary());
    json.EndArray();
    return;
  }
  // A single VoucherCodes is passed to every WriteVoucherCsv call of the export.
  VoucherCodes codes;
  WriteVoucherCsvHeader(std::cout);
  for (; !rows->Eof(); rows->MoveNext())
    WriteVoucherCsv(std::cout, *LoadVoucher(*set, CLng(rows->Field(id_field))), codes);
}

// Shared by list and export; only the help text of --json differs.
std::vector<OptionDecl> ListOptions(const char* json_help) {
  return {YearOption("only the vouchers of year Y", false),
          PeriodOption("only the vouchers of period P", false),
          {"--filter", "TEXT", "only those TEXT selects, such as: FReference LIKE 'INV%'"},
          {"--sort", "TEXT", "the order (default: FYear, FPeriod, FGroupID, FNumber)"},
          {"--json", "", json_help}};
}

}  // namespace

Verb VouchersCommand() {
  // The VOUCHER operand with Count::kSome, shared by every workflow step.
  const OperandDecl vouchers{"VOUCHER", "a voucher's ID, or YEAR/PERIOD/GROUP/NUMBER such as 2026/1/记/3",
                             Count::kSome};
  std::vector<Verb> verbs = {
      {.name = "new",
       .summary = "enter a voucher and save it",
       .options = {{.name = "--date",
                    .value_name = "YYYY-MM-DD",
                    .help = "the voucher's date; its year and period follow from it",
                    .kind = ValueKind::kDay,
                    .required = true},
                   {"--group", "WORD", "the voucher group (记, 收, 付, 转; default: the ledger's first group)"},
                   {"--number", "N", "the voucher's number (default: the next free one)", ValueKind::kWhole},
                   {"--ref", "TEXT", "the voucher's reference"},
                   {.name = "--line",
                    .value_name = "\"ACCOUNT D|C AMOUNT [TEXT]\"",
                    .help = "a line: account number, D (debit) or C (credit), amount with up to 4 decimals, and "
                            "the rest as its explanation, ending in the line's item details CLASS=ITEM (item "
                            "class and item codes) where its account asks for them, and in its quantity "
                            "QUANTITY*UNIT or QUANTITY*UNIT@PRICE (unit code; 12*BOX@9.5) where its account "
                            "keeps quantities, and in its foreign amount CODE:AMOUNT or CODE:AMOUNT@RATE "
                            "(USD:100@7.2; the currency's rate when none is given) where its account keeps a "
                            "foreign currency; give one --line per line",
                    .repeatable = true},
                   {"--template", "NAME", "take the lines (and group and reference) of a voucher template"},
                   {.name = "--amount",
                    .value_name = "LINE=AMOUNT",
                    .help = "the amount of the template's line LINE (from 1); lines the template leaves open need one",
                    .kind = ValueKind::kAssignment,
                    .repeatable = true},
                   kJson},
       .run = New,
       .notes = "The ledger refuses, storing nothing, a voucher that does not balance, has fewer than two lines, "
                "an amount of 0, an account that is unknown or has sub-accounts, a number that is taken, a "
                "date in a closed period, or a line in another currency than its account keeps or whose amount "
                "is not its foreign amount at the rate, rounded to the cent. Example:\n"
                "qxcgl vouchers new --date 2026-01-05 --line \"100201 D 50000 收到投资款\" --line \"4001 C 50000\"\n"
                "qxcgl vouchers new --template 现销 --date 2026-01-06 --amount 1=800 --amount 2=800"},
      {.name = "list",
       .summary = "print the vouchers as a table",
       .options = ListOptions("print the list rows as JSON records keyed by their column names"),
       .run = List},
      {.name = "show",
       .summary = "print one voucher with its lines",
       .operands = {{"VOUCHER", vouchers.help}},
       .options = {{"--json", "", "print the voucher's record tree: lines under _Entries, details under _Details"}},
       .run = Show},
  };
  // verbs[1] is list, so --deleted is offered by list and not by export, which builds its options
  // from ListOptions as well.
  verbs[1].options.push_back({"--deleted", "", "list deleted vouchers too"});
  for (const Step& step : kSteps) {
    // The lambda holds a reference into kSteps, an array with static storage, so the reference is
    // still valid whenever the verb runs.
    verbs.push_back({.name = step.name,
                     .summary = step.summary,
                     .operands = {vouchers},
                     .run = [&step](const GlobalOptions& global, const Args& args) { RunStep(step, global, args); },
                     .notes = "The vouchers are taken in order; the first that fails stops the command, naming "
                              "it, and those before it stay done."});
  }
  // Import comes after the workflow steps, so verbs appear in the order new, list, show, the
  // steps, import, export.
  verbs.push_back({
      .name = "import",
      .summary = "enter the vouchers of a CSV or JSON file: all or none",
      .operands = {{"FILE", "CSV with a header row (see below), or JSON as vouchers export --json prints"}},
      .options = {EncodingOption()},
      .run = Import,
      .notes = "CSV columns (any order): voucher, date, account, dc, amount, and optionally group, number, "
               "reference, attachments, trans_date, handler, foot_note, explanation, currency, amount_for, rate, "
               "unit, quantity, unit_price, settle_type, settle_no, trans_no, cash_flow, details. One row per line; "
               "the rows of a voucher share its voucher label and follow each other, and its date, group, number, "
               "reference, attachments, trans_date, handler and foot_note are given on its first row. dc is D or C; "
               "an empty number takes the next free one.\n"
               "The vouchers are saved in one transaction: a refusal, Ctrl-C or kill -9 half-way leaves the "
               "ledger as it was. Errors name the line of the file.",
  });
  // Export lists vouchers with the same options and order as list, then writes each one in a form
  // import reads.
  verbs.push_back({.name = "export",
                   .summary = "print vouchers in the form vouchers import reads (CSV, or JSON)",
                   .options = ListOptions("print JSON: an array of vouchers as vouchers show --json prints them"),
                   .run = Export,
                   .notes = "Import reads the export back: numbers, dates, groups, references, attachments and "
                            "lines with all they carry travel; who prepared, checked or posted a voucher does not. "
                            "A CSV text that a spreadsheet would take for a formula (it begins with =, +, -, @) is "
                            "written after a ' that import takes off again."});
  // The verbs are moved into the command, which owns them from here on.
  return {.name = "vouchers", .summary = "accounting vouchers: enter, list, check, post", .verbs = std::move(verbs)};
}

}  // namespace qxcgl::cli
