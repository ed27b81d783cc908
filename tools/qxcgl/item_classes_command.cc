// qxcgl itemclasses list | show | add | set | rm | import | export, and the
// custom properties of a class: addprop | rmprop.
#include <array>
#include <iostream>

#include "commands.h"
#include "output.h"
#include "qxcgl/convert.h"
#include "record_verbs.h"
#include "refdata_kinds.h"

namespace qxcgl::cli {
namespace {

// The data types a custom property takes, by word, with their ADO type
// numbers.
constexpr std::array<std::pair<std::string_view, int32_t>, 6> kDataTypes = {{
    {"text", 200},
    {"whole", 3},
    {"number", 5},
    {"money", 6},
    {"date", 7},
    {"flag", 11},
}};
// This must equal the number paired with "text" in kDataTypes. --size is allowed only for that
// type.
constexpr int32_t kText = 200;

int32_t DataTypeNamed(const Args& args) {
  // The word is lowercased before matching, so "Money" matches "money". Leaving the option out
  // gives "text", which is 200.
  const std::string word = ToLower(args.Value("--type", "text"));
  for (const auto& [name, number] : kDataTypes) {
    if (name == word) return number;
  }
  // The error repeats --type as the user wrote it, not the lowercased word.
  throw UsageError("unknown type '" + args.Value("--type") + "' (text, whole, number, money, date or flag)",
                   args.usage());
}

// The class CLASS names, and its custom property list.
struct ClassAndProperties {
  // The records are kept with the class because Store needs the same record set the class was
  // looked up in.
  Records records;
  ObjectPtr item_class;
  Variant properties;
};

// Looks up the class by its CLASS code. The CustomProperties collection is changed in place and
// reaches the ledger only when the class is stored.
ClassAndProperties OpenClass(const GlobalOptions& global, const Args& args) {
  Records records = OpenRecords(ItemClassKind(), global, args);
  ObjectPtr item_class = ItemClassKind().Lookup(records, args.Value("CLASS"));
  Variant properties = GetProp(Variant(item_class), "CustomProperties");
  return {std::move(records), std::move(item_class), std::move(properties)};
}

void AddProperty(const GlobalOptions& global, const Args& args) {
  const int32_t type = DataTypeNamed(args);
  // --size is checked against the type before the ledger is opened, so a usage error touches
  // nothing.
  if (args.Has("--size") && type != kText) throw UsageError("--size is for text properties", args.usage());
  // A size of 0, the default, stands for no limit, and the message then omits the size.
  const int32_t size = args.Has("--size") ? args.Whole("--size") : 0;
  if (size < 0) throw UsageError("--size must not be negative", args.usage());
  ClassAndProperties c = OpenClass(global, args);
  const std::string name = args.Value("NAME");
  // The collection receives the name, the type number and the size. Nothing is saved until the
  // Store call.
  Call(c.properties, "Add", {Variant(name), Variant(type), Omitted(), Variant(size), Variant(int16_t{0})});
  ItemClassKind().Store(c.records, c.item_class);
  NoteChangeStored();
  std::cout << "Added custom property " << name << " (" << DataTypeWord(type);
  // For example, "--type text --size 20" prints "(text 20)", and "--type date" prints "(date)".
  if (size > 0) std::cout << " " << size;
  std::cout << ") to item class " << ItemClassKind().KeyOf(*c.item_class) << "\n";
}

void RemoveProperty(const GlobalOptions& global, const Args& args) {
  ClassAndProperties c = OpenClass(global, args);
  const std::string name = args.Value("NAME");
  // The collection is read by positions 1 to Count. The loop stops at the first name that matches
  // in any case.
  const int32_t count = CLng(GetProp(c.properties, "Count"));
  int32_t position = 0;
  for (int32_t i = 1; i <= count && position == 0; ++i) {
    if (EqualsNoCase(CStr(GetProp(Call(c.properties, "Item", {Variant(i)}), "Name")), name)) position = i;
  }
  const std::string code = ItemClassKind().KeyOf(*c.item_class);
  // A name that is not found raises the error before anything is removed or stored.
  if (position == 0) Raise(err::kInvalidCall, "item class " + code + " has no custom property " + name);
  // The property is removed by the position found, not by its name.
  Call(c.properties, "Remove", {Variant(position)});
  ItemClassKind().Store(c.records, c.item_class);
  NoteChangeStored();
  std::cout << "Removed custom property " << name << " from item class " << code << "\n";
}

}  // namespace

Verb ItemClassesCommand() {
  std::vector<Verb> verbs = RecordVerbs(ItemClassKind());
  // The two property verbs share this operand, so both name the class the same way.
  const OperandDecl item_class{"CLASS", "the item class, by its code"};
  verbs.push_back({
      .name = "addprop",
      .summary = "add a custom property to an item class: a field every item of the class carries",
      .operands = {item_class, {"NAME", "the property's name, unique in the class (any case)"}},
      .options = {{"--type", "text|whole|number|money|date|flag", "what its values are (default: text)"},
                  {"--size", "N", "for text: the most characters a value has (default: no limit)", ValueKind::kWhole}},
      .run = AddProperty,
      .notes = "Items take a value with `qxcgl items set CODE NAME=VALUE --class CLASS`; the ledger refuses a "
               "value of another type or longer than --size.",
  });
  verbs.push_back({
      .name = "rmprop",
      .summary = "remove a custom property of an item class, with the values the items keep for it",
      .operands = {item_class, {"NAME", "the property's name (any case)"}},
      .run = RemoveProperty,
  });
  return {.name = "itemclasses",
          .summary = "item classes (the analyses of ledger lines) and their custom properties",
          .verbs = std::move(verbs)};
}

}  // namespace qxcgl::cli
