// qxcgl templates list | show | save | rm
#include <iostream>

#include "commands.h"
#include "json.h"
#include "output.h"
#include "qxcgl/error.h"
#include "record_access.h"
#include "record_output.h"
#include "record_verbs.h"
#include "session.h"
#include "table.h"
#include "voucher_access.h"
#include "voucher_output.h"

namespace qxcgl::cli {
namespace {

void List(const GlobalOptions& global, const Args& args) {
  OpenSession(global, args.usage());
  auto set = VoucherTempSet::New();
  set->put_Sort("FName");
  PrintCollection(*set,
                  {{"ID", "FVoucherTempID", Align::Right}, {"Name", "FName"}, {"Group", "FGroup"},
                   {"Reference", "FReference"}},
                  args.Has("--json"));
}

void Show(const GlobalOptions& global, const Args& args) {
  OpenSession(global, args.usage());
  auto set = VoucherTempSet::New();
  // The template is found by the NAME operand.
  std::shared_ptr<VoucherTemp> pattern = LoadTemplate(*set, args.Value("NAME"));
  if (args.Has("--json")) {
    // With --json only the record tree is printed, lines included, and the table output below is
    // skipped.
    JsonWriter(std::cout).Record(*RecordOf(*pattern));
    return;
  }
  std::vector<std::pair<std::string, std::string>> header = {
      {"Template", pattern->get_Name() + "  (ID " + std::to_string(pattern->get_VoucherTempID()) + ")"},
      {"Group", CStr(RecordOf(*pattern)->ItemOr("FGroup", Variant("")))},
  };
  // The Reference line appears only when the template has one.
  if (!pattern->get_Reference().empty()) header.emplace_back("Reference", pattern->get_Reference());
  PrintPairs(std::cout, header);
  std::cout << "\n";
  PrintEntryTable(std::cout, *pattern->get_Entries());
}

// Stores the lines of a voucher under a template name, replacing the lines
// of a template of that name. The lines keep their accounts, sides,
// currencies, explanations, units, prices and analysis; their amounts and
// quantities too, unless --no-amounts leaves them to be given when a
// voucher is made from it.
void Save(const GlobalOptions& global, const Args& args) {
  const std::string name = args.Value("NAME");
  const std::string from = args.Value("--from");
  // The voucher text is parsed before the session opens, so a malformed --from fails as a usage
  // error without a session.
  const std::optional<VoucherKey> key = ParseVoucherKey(from);
  if (!key) throw UsageError("a voucher is its ID or YEAR/PERIOD/GROUP/NUMBER, not '" + from + "'", args.usage());
  const bool keep_amounts = !args.Has("--no-amounts");
  OpenSession(global, args.usage());
  auto vouchers = VoucherSet::New();
  std::shared_ptr<Voucher> voucher = LoadVoucher(*vouchers, VoucherIdOf(*vouchers, *key));
  auto set = VoucherTempSet::New();
  // 0 means no template has this name, and a new one is created; otherwise the existing template
  // is reused and its lines are replaced.
  const int32_t existing = TemplateIdOf(*set, name);
  std::shared_ptr<VoucherTemp> pattern = existing == 0 ? set->CreateNew() : set->Item(Variant(existing));
  pattern->put_Name(name);
  // The group comes from the voucher record's raw FGroupID field.
  pattern->put_GroupID(CLng(RecordOf(*voucher)->Item("FGroupID")));
  pattern->put_Reference(voucher->get_Reference());
  pattern->put_Attachments(voucher->get_Attachments());
  std::shared_ptr<VoucherEntrySet> lines = pattern->get_Entries();
  // Emptying the line set first makes the template end with exactly the voucher's lines, even when
  // it had more before.
  lines->put_Count(0);
  std::shared_ptr<VoucherEntrySet> source = voucher->get_Entries();
  // Lines are numbered from 1 up to the source count.
  for (int32_t i = 1; i <= source->get_Count(); ++i) {
    // Add appends line i, which putref_Item then fills with the voucher's line i.
    lines->Add();
    lines->putref_Item(i, source->get_Item(i));
    // With --no-amounts the template's line i gets zero Amount, AmountFor and Quantity, while its
    // account, side and other fields stay.
    if (!keep_amounts) {
      lines->get_Item(i)->put_Amount(Currency{});
      lines->get_Item(i)->put_AmountFor(Currency{});
      lines->get_Item(i)->put_Quantity(0);
    }
  }
  pattern->SaveChanges();
  // Reached only once SaveChanges has returned.
  NoteChangeStored();
  std::cout << "Saved voucher template " << name << " (" << source->get_Count() << " lines, from voucher "
            << VoucherKeyText(*voucher) << ")\n";
}

void Remove(const GlobalOptions& global, const Args& args) {
  const std::string name = args.Value("NAME");
  OpenSession(global, args.usage());
  auto set = VoucherTempSet::New();
  const int32_t id = TemplateIdOf(*set, name);
  // A missing name raises before anything is removed.
  if (id == 0) Raise(err::kInvalidCall, "no voucher template named " + name);
  set->Remove(Variant(id));
  NoteChangeStored();
  std::cout << "Removed voucher template " << name << "\n";
}

}  // namespace

Verb TemplatesCommand() {
  // One NAME operand is shared by show, save and rm.
  const OperandDecl name{"NAME", "the template's name (any case)"};
  return {.name = "templates",
          .summary = "voucher templates: named patterns of lines to start vouchers from",
          .verbs = {
              {.name = "list",
               .summary = "print the templates as a table",
               .options = {{"--json", "", "print JSON records keyed by their column names"}},
               .run = List},
              {.name = "show",
               .summary = "print one template with its lines",
               .operands = {name},
               .options = {{"--json", "", "print the template's record tree: lines under _Entries"}},
               .run = Show},
              {.name = "save",
               .summary = "store the lines of a voucher as a template (replacing the lines of one of that name)",
               .operands = {name},
               .options = {{.name = "--from",
                            .value_name = "VOUCHER",
                            .help = "the voucher: its ID or YEAR/PERIOD/GROUP/NUMBER such as 2026/1/记/3",
                            .required = true},
                           {"--no-amounts", "", "leave the amounts open, to be given with each new voucher"}},
               .run = Save,
               .notes = "A voucher starts from a template with: qxcgl vouchers new --template NAME --date "
                        "YYYY-MM-DD [--amount LINE=AMOUNT ...]"},
              {.name = "rm", .summary = "remove one template", .operands = {name}, .run = Remove},
          }};
}

}  // namespace qxcgl::cli
