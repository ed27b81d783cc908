#include "record_verbs.h"

#include <functional>
#include <iostream>

#include "csv.h"
#include "json.h"
#include "output.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/object.h"
#include "record_output.h"
#include "session.h"

namespace qxcgl::cli {
namespace {

constexpr std::string_view kMemberOperand = "MEMBER=VALUE";

// The operand that names a record of kind.
const char* KeyOperand(const RecordKind& kind) { return kind.key_style() == KeyStyle::kNumber ? "NUMBER" : "NAME"; }

// Calls visit with each record the list query returns, in its order.
void ForEachRecord(Collection& set, const std::function<void(const Variant& item, Entity& record)>& visit) {
  set.Refresh();
  for (const Variant& item : Each(Variant(set.NewEnum()))) visit(item, *ObjectAs<Entity>(item));
}

// The list as a JSON array, written record by record.
void PrintListJson(Collection& set) {
  JsonWriter json(std::cout);
  json.BeginArray();
  ForEachRecord(set, [&](const Variant&, Entity& record) { json.Record(*RecordOf(record)); });
  json.EndArray();
}

void List(const RecordKind& kind, const GlobalOptions& global, const Args& args) {
  OpenSession(global, args.usage());
  auto set = kind.NewSet();
  set->put_Filter(args.Value("--filter"));
  set->put_Sort(args.Value("--sort"));
  PrintCollection(*set, kind.columns(), args.Has("--json"));
}

void Show(const RecordKind& kind, const GlobalOptions& global, const Args& args) {
  const bool by_id = args.Has("--id");
  const std::string key = KeyOperand(kind);
  if (by_id == args.Has(key)) throw UsageError(by_id ? "give " + key + " or --id, not both" : "missing " + key, args.usage());
  const int32_t id = by_id ? args.Whole("--id") : 0;
  OpenSession(global, args.usage());
  auto set = kind.NewSet();
  auto record = by_id ? kind.FindById(*set, id) : kind.Find(*set, args.Value(key));
  if (args.Has("--json")) {
    PrintRecordJson(std::cout, *RecordOf(*record));
  } else {
    PrintRecord(std::cout, *RecordOf(*record));
  }
}

// The record a writing verb works on.
using RecordPicker = std::function<std::shared_ptr<Entity>(Collection& set)>;

// Opens the session, applies every write to the record picked, checks that
// its number is not another record's, saves it and prints it. A failing
// step stores nothing.
void WriteRecord(const RecordKind& kind, const GlobalOptions& global, const Args& args, const RecordPicker& pick) {
  const std::vector<Assignment> assignments = args.Assignments(kMemberOperand);
  OpenSession(global, args.usage());
  auto set = kind.NewSet();
  auto record = pick(*set);
  for (const Assignment& a : assignments) ApplyAssignment(*record, a);
  kind.CheckNumberFree(*set, *record);
  record->SaveChanges();
  NoteChangeStored();
  PrintRecordTable(std::cout, kind.columns(), {RecordOf(*record)});
}

void Add(const RecordKind& kind, const GlobalOptions& global, const Args& args) {
  // Number and Name are written as any member is, so that a refusal names
  // the member.
  WriteRecord(kind, global, args, [&](Collection& set) {
    auto record = kind.CreateNew(set);
    if (kind.key_style() == KeyStyle::kNumber) ApplyAssignment(*record, {"Number", args.Value("NUMBER")});
    ApplyAssignment(*record, {"Name", args.Value("NAME")});
    return record;
  });
}

void Set(const RecordKind& kind, const GlobalOptions& global, const Args& args) {
  WriteRecord(kind, global, args, [&](Collection& set) { return kind.Find(set, args.Value(KeyOperand(kind))); });
}

void Remove(const RecordKind& kind, const GlobalOptions& global, const Args& args) {
  OpenSession(global, args.usage());
  auto set = kind.NewSet();
  auto record = kind.Find(*set, args.Value(KeyOperand(kind)));
  set->Remove(Variant(record->id()));
  NoteChangeStored();
  std::cout << "Removed " << kind.noun() << " " << kind.KeyOf(*record) << "\n";
}

// CSV with a header of the writable members, so that an import reads it
// back. A member whose record holds no value (Null, or no key) exports as
// an empty field, which an import leaves as a new record has it; its typed
// value (a date of 1899-12-30, a rate of 0) would come back as a value.
void ExportCsv(const RecordKind& kind, Collection& set) {
  const std::vector<std::string> members = kind.WritableMembers();
  WriteCsvRecord(std::cout, members);
  ForEachRecord(set, [&](const Variant& item, Entity& entity) {
    const DictionaryPtr record = RecordOf(entity);
    std::vector<std::string> fields;
    for (const std::string& member : members) {
      const std::string key = kind.FieldKey(member);
      const bool absent = !key.empty() && record->ItemOr(key, Variant()).IsEmptyOrNull();
      fields.push_back(absent ? std::string() : CellText(GetProp(item, member)));
    }
    WriteCsvRecord(std::cout, fields);
  });
}

void Export(const RecordKind& kind, const GlobalOptions& global, const Args& args) {
  if (args.Has("--csv") && args.Has("--json")) throw UsageError("give --csv or --json, not both", args.usage());
  OpenSession(global, args.usage());
  auto set = kind.NewSet();
  if (args.Has("--json")) {
    PrintListJson(*set);
  } else {
    ExportCsv(kind, *set);
  }
}

// The verb function that runs `run` for kind.
VerbFunction For(const RecordKind& kind, void (*run)(const RecordKind&, const GlobalOptions&, const Args&)) {
  return [&kind, run](const GlobalOptions& global, const Args& args) { run(kind, global, args); };
}

std::string MemberList(const RecordKind& kind) {
  std::string text;
  for (const std::string& member : kind.WritableMembers()) text += (text.empty() ? "" : ", ") + member;
  return text;
}

}  // namespace

void PrintCollection(Collection& set, const std::vector<ListColumn>& columns, bool json) {
  if (json) {
    PrintListJson(set);
    return;
  }
  std::vector<DictionaryPtr> records;
  ForEachRecord(set, [&](const Variant&, Entity& record) { records.push_back(RecordOf(record)); });
  PrintRecordTable(std::cout, columns, records);
}

std::vector<Verb> RecordVerbs(const RecordKind& kind) {
  const std::string& noun = kind.noun();
  const bool numbered = kind.key_style() == KeyStyle::kNumber;
  const OperandDecl key = numbered ? OperandDecl{"NUMBER", "the " + noun + "'s number (any case)"}
                                   : OperandDecl{"NAME", "the " + noun + "'s name"};
  const OperandDecl members{std::string(kMemberOperand),
                            "a writable " + kind.class_name() + " member and the value to write, as text", Count::kAny,
                            ValueKind::kAssignment};
  const std::string member_notes = "MEMBER is one of: " + MemberList(kind) + ".\nEach write passes the " +
                                   kind.class_name() + " object's own rules; a refused one changes nothing.";
  const OptionDecl json{"--json", "", "print JSON records keyed by their column names"};
  OperandDecl some_members = members;
  some_members.count = Count::kSome;
  std::vector<OperandDecl> add_operands = {key, members};
  if (numbered) add_operands.insert(add_operands.begin() + 1, {"NAME", "its name"});
  return {
      {.name = "list",
       .summary = "print every " + noun + " as a table",
       .options = {{"--filter", "TEXT", "only those TEXT selects, such as: FNumber LIKE '10%' AND NOT FName = 'x'"},
                   {"--sort", "TEXT", "the order, such as: FNumber DESC, FName"},
                   json},
       .run = For(kind, List)},
      {.name = "show",
       .summary = "print the whole record of one " + noun,
       .operands = {{key.name, key.help, Count::kOptional}},
       .options = {{"--id", "N", "find the " + noun + " by its identifier instead", ValueKind::kWhole},
                   {"--json", "", "print a JSON object keyed by the column names"}},
       .run = For(kind, Show)},
      {.name = "add",
       .summary = "add a new " + noun + ", save it and print it",
       .operands = add_operands,
       .run = For(kind, Add),
       .notes = member_notes},
      {.name = "set",
       .summary = "change members of one " + noun + " and save it",
       .operands = {key, some_members},
       .run = For(kind, Set),
       .notes = member_notes},
      {.name = "rm", .summary = "remove one " + noun, .operands = {key}, .run = For(kind, Remove)},
      {.name = "export",
       .summary = "print every " + noun + " as CSV (a header of member names) or JSON",
       .options = {{"--csv", "", "CSV (the default)"}, json},
       .run = For(kind, Export)},
  };
}

}  // namespace qxcgl::cli
