#include "record_verbs.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "commands.h"
#include "csv.h"
#include "json.h"
#include "output.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/object.h"
#include "record_import.h"
#include "record_output.h"
#include "session.h"
#include "text_encoding.h"

namespace qxcgl::cli {
namespace {

constexpr std::string_view kMemberOperand = "MEMBER=VALUE";

// The operand that names a record of kind.
std::string KeyOperand(const RecordKind& kind) { return kind.key_operand(); }

// The operands of `add` after the key: the kind's own, else its name.
std::vector<AddOperand> AddOperands(const RecordKind& kind) {
  if (!kind.add_operands().empty() || kind.key_style() == KeyStyle::kName) return kind.add_operands();
  return {{"NAME", "Name", "its name"}};
}

// The list as a JSON array, written record by record.
void PrintListJson(const RecordKind& kind, Records& records) {
  JsonWriter json(std::cout);
  json.BeginArray();
  kind.Visit(records, [&](Object& record) { json.Record(*kind.FieldsOf(record)); });
  json.EndArray();
}

void List(const RecordKind& kind, const GlobalOptions& global, const Args& args) {
  Records records = OpenRecords(kind, global, args);
  if (args.Has("--json")) {
    PrintListJson(kind, records);
    return;
  }
  // A table needs every row before its first line (for the widths), so
  // the walk keeps each record's cells only, not the record.
  std::vector<std::vector<std::string>> rows;
  kind.Visit(records, [&](Object& record) { rows.push_back(RecordCells(kind.columns(), *kind.FieldsOf(record))); });
  PrintCellTable(std::cout, kind.columns(), rows);
}

void Show(const RecordKind& kind, const GlobalOptions& global, const Args& args) {
  const bool by_id = args.Has("--id");
  const std::string key = KeyOperand(kind);
  if (by_id == args.Has(key)) throw UsageError(by_id ? "give " + key + " or --id, not both" : "missing " + key, args.usage());
  const int32_t id = by_id ? args.Whole("--id") : 0;
  Records records = OpenRecords(kind, global, args, !by_id);
  ObjectPtr record = by_id ? kind.LookupId(records, id) : kind.Lookup(records, args.Value(key));
  ShowRecord(kind, records, *record, args.Has("--json"));
}

// The record a writing verb works on.
using RecordPicker = std::function<ObjectPtr(Records& records)>;

// Opens the session, applies every write to the record picked, checks that
// its key is not another record's, saves it and prints it. A failing step
// stores nothing.
void WriteRecord(const RecordKind& kind, const GlobalOptions& global, const Args& args, bool adding,
                 const RecordPicker& pick) {
  const std::vector<Assignment> assignments = args.Assignments(kMemberOperand);
  Records records = OpenRecords(kind, global, args, true, adding);
  ObjectPtr record = pick(records);
  for (const Assignment& a : assignments) kind.Write(records, *record, a);
  kind.CheckKeyFree(records, *record);
  record = kind.Store(records, record);
  NoteChangeStored();
  PrintRecords(kind, {record});
}

void Add(const RecordKind& kind, const GlobalOptions& global, const Args& args) {
  // The key and the other operands are written as any member is, so that
  // a refusal names the member.
  WriteRecord(kind, global, args, true, [&](Records& records) {
    ObjectPtr record = kind.Make(records);
    kind.Write(records, *record, {kind.key_member(), args.Value(KeyOperand(kind))});
    for (const AddOperand& operand : AddOperands(kind)) {
      kind.Write(records, *record, {operand.member, args.Value(operand.name)});
    }
    return record;
  });
}

void Set(const RecordKind& kind, const GlobalOptions& global, const Args& args) {
  WriteRecord(kind, global, args, false,
              [&](Records& records) { return kind.Lookup(records, args.Value(KeyOperand(kind))); });
}

void Remove(const RecordKind& kind, const GlobalOptions& global, const Args& args) {
  Records records = OpenRecords(kind, global, args, true);
  ObjectPtr record = kind.Lookup(records, args.Value(KeyOperand(kind)));
  kind.Delete(records, *record);
  NoteChangeStored();
  std::cout << "Removed " << kind.noun() << " " << kind.KeyOf(*record) << "\n";
}

// CSV with a header of the writable members (and the scope's extra
// fields), so that an import reads it back; texts as CsvText writes them. A member whose record holds no
// value (Null, or no key) exports as an empty field, which an import leaves
// as a new record has it; its typed value (a date of 1899-12-30, a rate of
// 0) would come back as a value. A member without a Get exports its
// record field, an extra field its record value.
void ExportCsv(const RecordKind& kind, Records& records) {
  const std::vector<std::string> columns = kind.ExportColumns(records);
  std::vector<std::string> header;
  for (const std::string& column : columns) header.push_back(CsvText(column));
  WriteCsvRecord(std::cout, header);
  // Where each column's value comes from, the same for every record: the
  // element's getter, else the record's key (an extra field's or the
  // member's); a column whose key the record lacks or holds empty is empty.
  struct Source {
    const MemberInfo* getter;
    std::string key;
    int32_t position = 0;  // where key was in the last record, 0 before
  };
  // The value under source's key, found where the last record had it
  // (records of one walk share their layout), else by a search.
  const auto keyed = [](const Dictionary& fields, Source& source) -> const Variant* {
    if (source.position == 0 || source.position > fields.Count() || fields.KeyAt(source.position) != source.key) {
      source.position = 0;
      for (int32_t i = 1; i <= fields.Count() && source.position == 0; ++i) {
        if (fields.KeyAt(i) == source.key) source.position = i;
      }
    }
    return source.position == 0 ? nullptr : &fields.ValueAt(source.position);
  };
  std::vector<Source> sources;
  for (const std::string& column : columns) {
    const auto extra = std::ranges::find(records.extra, column, &ExtraField::name);
    if (extra != records.extra.end()) {
      sources.push_back({nullptr, extra->key});
    } else {
      sources.push_back({kind.Getter(column), kind.FieldKey(column)});
    }
  }
  std::vector<std::string> cells(columns.size());
  kind.Visit(records, [&](Object& record) {
    const DictionaryPtr fields = kind.FieldsOf(record);
    for (size_t i = 0; i < sources.size(); ++i) {
      Source& source = sources[i];
      const Variant* stored = source.key.empty() ? nullptr : keyed(*fields, source);
      const bool absent = source.key.empty() ? source.getter == nullptr : stored == nullptr || stored->IsEmptyOrNull();
      if (absent) {
        cells[i].clear();
      } else {
        const Variant value = source.getter != nullptr ? kind.Read(record, *source.getter) : *stored;
        cells[i] = value.IsString() ? CsvText(CellText(value)) : CellText(value);
      }
    }
    WriteCsvRecord(std::cout, cells);
  });
}

void Export(const RecordKind& kind, const GlobalOptions& global, const Args& args) {
  if (args.Has("--csv") && args.Has("--json")) throw UsageError("give --csv or --json, not both", args.usage());
  Records records = OpenRecords(kind, global, args);
  if (args.Has("--json")) {
    PrintListJson(kind, records);
  } else {
    ExportCsv(kind, records);
  }
}

// The encoding --encoding names; kDetect when it is not given.
// The plural of a noun in messages: "accounts", "currencies".
std::string Plural(const std::string& noun) {
  if (noun.ends_with("y")) return noun.substr(0, noun.size() - 1) + "ies";
  if (noun.ends_with("s")) return noun + "es";
  return noun + "s";
}

void Import(const RecordKind& kind, const GlobalOptions& global, const Args& args) {
  const std::string path = args.Value("FILE.csv");
  const std::string text = ReadImportText(path, args);
  Records records = OpenRecords(kind, global, args);
  const size_t count = ImportRecords(kind, records, text);
  NoteChangeStored();
  std::cout << "Imported " << count << " " << (count == 1 ? kind.noun() : Plural(kind.noun())) << "\n";
}

// The verb function that runs `run` for kind.
VerbFunction For(const RecordKind& kind, void (*run)(const RecordKind&, const GlobalOptions&, const Args&)) {
  return [&kind, run](const GlobalOptions& global, const Args& args) { run(kind, global, args); };
}

std::string MemberList(const RecordKind& kind) {
  std::vector<std::string> members = kind.WritableMembers();
  members.insert(members.end(), kind.pseudo_members().begin(), kind.pseudo_members().end());
  std::string text;
  for (const std::string& member : members) text += (text.empty() ? "" : ", ") + member;
  return text;
}

void Rename(const RecordKind& kind, const GlobalOptions& global, const Args& args) {
  WriteRecord(kind, global, args, false, [&](Records& records) {
    ObjectPtr record = kind.Lookup(records, args.Value(KeyOperand(kind)));
    kind.Write(records, *record, {"Name", args.Value("NEW_NAME")});
    return record;
  });
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Raise(err::kInvalidCall, "cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) Raise(err::kInvalidCall, "cannot read " + path);
  return text.str();
}

std::string ReadImportText(const std::string& path, const Args& args) {
  TextEncoding asked = TextEncoding::kDetect;
  if (args.Has("--encoding")) {
    const std::optional<TextEncoding> named = EncodingNamed(args.Value("--encoding"));
    if (!named) throw UsageError("unknown encoding '" + args.Value("--encoding") + "'", args.usage());
    asked = *named;
  }
  DecodedText text = DecodeText(ReadWholeFile(path), asked);
  if (asked == TextEncoding::kDetect && text.encoding == TextEncoding::kGb18030) {
    std::cerr << "note: read " << path << " as GB18030\n";
  }
  return std::move(text.utf8);
}

Verb RenameVerb(const RecordKind& kind) {
  return {.name = "rename",
          .summary = "give one " + kind.noun() + " a new name and save it",
          .operands = {{KeyOperand(kind), "the " + kind.noun() + "'s name"}, {"NEW_NAME", "its new name"}},
          .run = For(kind, Rename)};
}

Records OpenRecords(const RecordKind& kind, const GlobalOptions& global, const Args& args, bool naming,
                    bool adding) {
  if (const std::optional<ScopeOption>& scope = kind.scope();
      scope && !args.Has(scope->name) && (scope->always || adding || (naming && scope->naming))) {
    throw UsageError("missing " + scope->name, args.usage());
  }
  OpenSession(global, args.usage());
  return kind.Open(args);
}

void ShowRecord(const RecordKind& kind, Records& records, Object& record, bool json) {
  if (json) {
    PrintRecordJson(std::cout, *kind.FieldsOf(record));
  } else {
    kind.PrintDetail(std::cout, records, record);
  }
}

void PrintRecords(const RecordKind& kind, const std::vector<ObjectPtr>& records) {
  std::vector<DictionaryPtr> fields;
  for (const ObjectPtr& record : records) fields.push_back(kind.FieldsOf(*record));
  PrintRecordTable(std::cout, kind.columns(), fields);
}

void PrintCollection(Collection& set, const std::vector<ListColumn>& columns, bool json) {
  set.Refresh();
  std::vector<DictionaryPtr> records;
  for (const Variant& item : Each(Variant(set.NewEnum()))) records.push_back(RecordOf(*ObjectAs<Entity>(item)));
  if (json) {
    JsonWriter writer(std::cout);
    writer.BeginArray();
    for (const DictionaryPtr& record : records) writer.Record(*record);
    writer.EndArray();
    return;
  }
  PrintRecordTable(std::cout, columns, records);
}

std::vector<Verb> RecordVerbs(const RecordKind& kind) {
  const std::string& noun = kind.noun();
  const bool named = kind.key_style() == KeyStyle::kName;
  const OperandDecl key = named ? OperandDecl{KeyOperand(kind), "the " + noun + "'s name"}
                                : OperandDecl{KeyOperand(kind), kind.key_style() == KeyStyle::kNumber
                                                                    ? "the " + noun + "'s number (any case)"
                                                                    : "the " + noun + "'s code"};
  const OperandDecl members{std::string(kMemberOperand),
                            "a writable " + kind.class_name() + " member and the value to write, as text", Count::kAny,
                            ValueKind::kAssignment};
  const std::string member_notes = "MEMBER is one of: " + MemberList(kind) + ".\nEach write passes the " +
                                   kind.class_name() + " object's own rules; a refused one changes nothing.";
  const OptionDecl json{"--json", "", "print JSON records keyed by their column names"};
  OperandDecl some_members = members;
  some_members.count = Count::kSome;
  std::vector<OperandDecl> add_operands = {key};
  for (const AddOperand& operand : AddOperands(kind)) add_operands.push_back({operand.name, operand.help});
  add_operands.push_back(members);
  std::vector<OptionDecl> list_options;
  if (kind.filters())
    list_options.push_back(
        {"--filter", "TEXT", "only those TEXT selects, such as: FNumber LIKE '10%' AND NOT FName = 'x'"});
  if (kind.sorts()) list_options.push_back({"--sort", "TEXT", "the order, such as: FNumber DESC, FName"});
  list_options.push_back(json);
  std::vector<Verb> verbs = {
      {.name = "list", .summary = "print every " + noun + " as a table", .options = list_options, .run = For(kind, List)},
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
  if (kind.importable()) {
    verbs.push_back({
        .name = "import",
        .summary = "add the " + Plural(noun) + " of a CSV file: all rows or none",
        .operands = {{"FILE.csv", std::string("a header row of ")
                                      .append(kind.class_name())
                                      .append(" member names (")
                                      .append(kind.key_member())
                                      .append(" among them), then one ")
                                      .append(noun)
                                      .append(" a row")}},
        .options = {EncodingOption()},
        .run = For(kind, Import),
        .notes = "Every row is checked before anything is saved, and the rows are saved in one transaction: "
                 "a failure, Ctrl-C or kill -9 half-way leaves the ledger as it was.",
    });
  }
  if (const std::optional<ScopeOption>& scope = kind.scope()) {
    // `show` may name its record by --id instead; OpenRecords checks it.
    for (Verb& verb : verbs) {
      const bool required = scope->always || verb.name == "add" ||
                            (scope->naming && (verb.name == "set" || verb.name == "rm"));
      verb.options.push_back({scope->name, scope->value_name, scope->help, ValueKind::kText, false, required});
    }
  }
  return verbs;
}

}  // namespace qxcgl::cli
