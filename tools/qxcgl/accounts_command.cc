// qxcgl accounts list | show | add | set | rm | import | export
#include <fstream>
#include <iostream>
#include <sstream>

#include "account_access.h"
#include "account_import.h"
#include "commands.h"
#include "csv.h"
#include "json.h"
#include "output.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/object.h"
#include "record_output.h"
#include "session.h"
#include "text_encoding.h"

namespace qxcgl::cli {
namespace {

constexpr std::string_view kAccountsUsage = "qxcgl accounts list|show|add|set|rm|import|export ...";
constexpr std::string_view kListUsage = "qxcgl accounts list [--filter TEXT] [--sort TEXT] [--json]";
constexpr std::string_view kShowUsage = "qxcgl accounts show NUMBER | --id N [--json]";
constexpr std::string_view kAddUsage = "qxcgl accounts add NUMBER NAME [MEMBER=VALUE ...]";
constexpr std::string_view kSetUsage = "qxcgl accounts set NUMBER MEMBER=VALUE ...";
constexpr std::string_view kRmUsage = "qxcgl accounts rm NUMBER";
constexpr std::string_view kImportUsage = "qxcgl accounts import FILE.csv [--encoding utf-8|gbk|gb18030]";
constexpr std::string_view kExportUsage = "qxcgl accounts export [--csv | --json]";

constexpr OptionSpec kListOptions[] = {{"--filter", true}, {"--sort", true}, {"--json", false}};
constexpr OptionSpec kShowOptions[] = {{"--id", true}, {"--json", false}};
constexpr OptionSpec kImportOptions[] = {{"--encoding", true}};
constexpr OptionSpec kExportOptions[] = {{"--csv", false}, {"--json", false}};

// Calls visit with the record of each account the list query returns, in
// its order.
template <class Visit>
void ForEachRecord(AccountSet& set, Visit visit) {
  set.Refresh();
  for (const Variant& item : Each(Variant(set.NewEnum()))) visit(RecordOf(*ObjectAs<Account>(item)));
}

// The list as a JSON array, written record by record.
void PrintListJson(AccountSet& set) {
  JsonWriter json(std::cout);
  json.BeginArray();
  ForEachRecord(set, [&](const DictionaryPtr& record) { json.Record(*record); });
  json.EndArray();
}

// The account a writing verb works on, from its leading operands.
using AccountPicker = std::shared_ptr<Account> (*)(AccountSet& set, const std::vector<std::string>& operands);

// What a writing verb takes: `leading` operands, then at least
// `min_writes` MEMBER=VALUE ones.
struct WriteVerb {
  size_t leading;
  size_t min_writes;
  std::string_view usage;
  AccountPicker pick;
};

// Opens the session, applies every write to the account the verb picks,
// checks that its number is not another account's, saves it and prints it.
// A failing step stores nothing.
void WriteAccount(const GlobalOptions& global, std::span<const std::string> args, const WriteVerb& verb) {
  const VerbArgs parsed = ParseVerbArgs(args, {}, verb.usage);
  RequireOperands(parsed, verb.leading + verb.min_writes, SIZE_MAX, verb.usage);
  std::vector<Assignment> assignments;
  for (size_t i = verb.leading; i < parsed.operands.size(); ++i)
    assignments.push_back(ParseAssignment(parsed.operands[i], verb.usage));
  OpenSession(global, verb.usage);
  auto set = NewAccountSet();
  auto account = verb.pick(*set, parsed.operands);
  for (const Assignment& a : assignments) ApplyAssignment(account, a);
  CheckNumberFree(*set, *account);
  account->SaveChanges();
  NoteChangeStored();
  PrintAccountTable(std::cout, {RecordOf(*account)});
}

void List(const GlobalOptions& global, std::span<const std::string> args) {
  const VerbArgs parsed = ParseVerbArgs(args, kListOptions, kListUsage);
  RequireOperands(parsed, 0, 0, kListUsage);
  OpenSession(global, kListUsage);
  auto set = NewAccountSet();
  set->put_Filter(parsed.Value("--filter"));
  set->put_Sort(parsed.Value("--sort"));
  if (parsed.Has("--json")) {
    PrintListJson(*set);
    return;
  }
  std::vector<DictionaryPtr> records;
  ForEachRecord(*set, [&](const DictionaryPtr& record) { records.push_back(record); });
  PrintAccountTable(std::cout, records);
}

void Show(const GlobalOptions& global, std::span<const std::string> args) {
  const VerbArgs parsed = ParseVerbArgs(args, kShowOptions, kShowUsage);
  const bool by_id = parsed.Has("--id");
  RequireOperands(parsed, by_id ? 0 : 1, by_id ? 0 : 1, kShowUsage);
  const int32_t id = by_id ? ParseLong(parsed.Value("--id"), "--id", kShowUsage) : 0;
  OpenSession(global, kShowUsage);
  auto set = NewAccountSet();
  auto account = by_id ? FindAccountById(*set, id) : FindAccount(*set, parsed.operands[0]);
  if (parsed.Has("--json")) {
    PrintRecordJson(std::cout, *RecordOf(*account));
  } else {
    PrintRecord(std::cout, *RecordOf(*account));
  }
}

void Add(const GlobalOptions& global, std::span<const std::string> args) {
  WriteAccount(global, args, {2, 0, kAddUsage, [](AccountSet& set, const std::vector<std::string>& operands) {
                 return set.CreateNew(Variant(operands[0]), Variant(operands[1]));
               }});
}

void Set(const GlobalOptions& global, std::span<const std::string> args) {
  WriteAccount(global, args, {1, 1, kSetUsage, [](AccountSet& set, const std::vector<std::string>& operands) {
                 return FindAccount(set, operands[0]);
               }});
}

void Remove(const GlobalOptions& global, std::span<const std::string> args) {
  const VerbArgs parsed = ParseVerbArgs(args, {}, kRmUsage);
  RequireOperands(parsed, 1, 1, kRmUsage);
  OpenSession(global, kRmUsage);
  auto set = NewAccountSet();
  auto account = FindAccount(*set, parsed.operands[0]);
  set->Remove(Variant(account->get_AccountID()));
  NoteChangeStored();
  std::cout << "Removed account " << account->get_Number() << "\n";
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Raise(err::kInvalidCall, "cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) Raise(err::kInvalidCall, "cannot read " + path);
  return text.str();
}

// The encoding --encoding names; kDetect when it is not given.
TextEncoding ImportEncoding(const VerbArgs& parsed) {
  if (!parsed.Has("--encoding")) return TextEncoding::kDetect;
  const std::optional<TextEncoding> encoding = EncodingNamed(parsed.Value("--encoding"));
  if (!encoding) throw UsageError("unknown encoding '" + parsed.Value("--encoding") + "'", std::string(kImportUsage));
  return *encoding;
}

void Import(const GlobalOptions& global, std::span<const std::string> args) {
  const VerbArgs parsed = ParseVerbArgs(args, kImportOptions, kImportUsage);
  RequireOperands(parsed, 1, 1, kImportUsage);
  const std::string& path = parsed.operands[0];
  const TextEncoding asked = ImportEncoding(parsed);
  const DecodedText text = DecodeText(ReadWholeFile(path), asked);
  if (asked == TextEncoding::kDetect && text.encoding == TextEncoding::kGb18030)
    std::cerr << "note: read " << path << " as GB18030\n";
  OpenSession(global, kImportUsage);
  auto set = NewAccountSet();
  const size_t count = ImportAccounts(*set, text.utf8);
  NoteChangeStored();
  std::cout << "Imported " << count << (count == 1 ? " account" : " accounts") << "\n";
}

// CSV with a header of the writable members, so that import reads it back.
// A member whose record holds no value (Null, or no key) exports as an
// empty field, which import leaves as a new account has it; its typed
// value (a date of 1899-12-30, a rate of 0) would come back as a value.
void ExportCsv(AccountSet& set) {
  const std::vector<std::string> members = WritableMembers();
  WriteCsvRecord(std::cout, members);
  set.Refresh();
  for (const Variant& item : Each(Variant(set.NewEnum()))) {
    const DictionaryPtr record = RecordOf(*ObjectAs<Account>(item));
    std::vector<std::string> fields;
    for (const std::string& member : members) {
      const std::string key = FieldKey(member);
      const bool absent = !key.empty() && record->ItemOr(key, Variant()).IsEmptyOrNull();
      fields.push_back(absent ? std::string() : CellText(GetProp(item, member)));
    }
    WriteCsvRecord(std::cout, fields);
  }
}

void Export(const GlobalOptions& global, std::span<const std::string> args) {
  const VerbArgs parsed = ParseVerbArgs(args, kExportOptions, kExportUsage);
  RequireOperands(parsed, 0, 0, kExportUsage);
  if (parsed.Has("--csv") && parsed.Has("--json")) throw UsageError("give --csv or --json, not both", std::string(kExportUsage));
  OpenSession(global, kExportUsage);
  auto set = NewAccountSet();
  if (parsed.Has("--json")) {
    PrintListJson(*set);
  } else {
    ExportCsv(*set);
  }
}

}  // namespace

void RunAccounts(const GlobalOptions& global, std::span<const std::string> args) {
  static constexpr Verb kVerbs[] = {
      {"list", List}, {"show", Show},     {"add", Add},       {"set", Set},
      {"rm", Remove}, {"import", Import}, {"export", Export},
  };
  RunVerb(kVerbs, "accounts", global, args, kAccountsUsage);
}

}  // namespace qxcgl::cli
