// Item classes and their items as kinds of record.
#include <ostream>

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/item.h"
#include "qxcgl/item_class.h"
#include "qxcgl/item_class_set.h"
#include "qxcgl/item_set.h"
#include "qxcgl/vector.h"
#include "refdata_kinds.h"
#include "table.h"

namespace qxcgl::cli {
namespace {

// Each member the list macro passes to this macro becomes a pair of its stringized name and its
// key. The macro is undefined right after the two tables.
#define QXCGL_CLI_FIELD_KEY(name, key, ...) {#name, key},
constexpr FieldKey kItemClassFieldKeys[] = {
    QXCGL_ITEM_CLASS_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
constexpr FieldKey kItemFieldKeys[] = {
    QXCGL_ITEM_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
#undef QXCGL_CLI_FIELD_KEY

// The key under which a class record keeps its vector of custom property descriptions.
constexpr const char* kPropDesc = "_PropDesc";

// The custom property descriptions of a class record, in their order.
std::vector<DictionaryPtr> PropertyDescriptions(const Dictionary& item_class) {
  std::vector<DictionaryPtr> descriptions;
  // A class without this key, or whose value is not a Vector, has no properties and yields an
  // empty list.
  auto vector = ObjectAs<Vector>(item_class.Item(kPropDesc));
  if (!vector) return descriptions;
  // Both bounds are inclusive and come from the vector itself. Entries that are not dictionaries
  // are skipped.
  for (int32_t i = vector->LowerBound(); i <= vector->UpperBound(); ++i) {
    if (auto description = ObjectAs<Dictionary>(vector->Item(i))) descriptions.push_back(description);
  }
  return descriptions;
}

std::string Text(const Dictionary& record, std::string_view key) { return CellText(record.Item(key)); }

class ItemClassRecordKind final : public RecordKind {
 public:
  using RecordKind::RecordKind;

  // The record without its descriptions, then one row per custom property.
  void PrintDetail(std::ostream& out, Records&, Object& record) const override {
    // The clone lets the description vector be removed for printing while the record's own fields
    // keep it.
    const DictionaryPtr fields = FieldsOf(record)->Clone();
    const std::vector<DictionaryPtr> properties = PropertyDescriptions(*fields);
    fields->Remove(kPropDesc);
    PrintRecord(out, *fields);
    if (properties.empty()) {
      out << "\nNo custom properties\n";
      return;
    }
    std::vector<std::vector<std::string>> rows;
    for (const DictionaryPtr& p : properties) {
      // A missing FDataType reads as 200, which is text. A missing FPrecision reads as 0 and shows
      // as an empty Size cell.
      const int32_t type = CLng(p->ItemOr("FDataType", Variant(200)));
      const int32_t size = CLng(p->ItemOr("FPrecision", Variant(0)));
      rows.push_back({Text(*p, "FName"), DataTypeWord(type), size == 0 ? std::string() : std::to_string(size),
                      Text(*p, "FSQLColumnName")});
    }
    out << "\nCustom properties:\n";
    PrintTable(out, {{"Name"}, {"Type"}, {"Size", Align::Right}, {"Column"}}, rows);
  }
};

class ItemRecordKind final : public RecordKind {
 public:
  using RecordKind::RecordKind;

  // The items of the class --class names; its custom properties are the
  // extra fields.
  Records Open(const Args& args) const override {
    Records records = RecordKind::Open(args);
    // The class code is uppercased, so "--class abc" looks up ABC. Error texts show the uppercased
    // form.
    records.scope_text = ToUpper(ScopeValue(args));
    const ObjectPtr classes = CreateObject("QXCGL.ItemClassSet");
    // A fresh class set answers with the class's ID, or 0 when no class has that number.
    records.scope = CLng(Call(Variant(classes), "ExistenceCheck", {Omitted(), Variant(records.scope_text)}));
    if (records.scope == 0) Raise(err::kInvalidCall, "no item class numbered " + records.scope_text);
    // The item set is narrowed to that class before any listing or lookup, and the ID is kept in
    // scope for later checks.
    LetProp(Variant(records.set), "ItemClassID", Variant(records.scope));
    auto item_class = ObjectAs<Entity>(Call(Variant(classes), "Item", {Variant(records.scope)}));
    if (!item_class) Raise(err::kTypeMismatch, "the item class list did not answer with ItemClass objects");
    // Each custom property becomes an extra field: its display name and the column key its values
    // are stored under.
    for (const DictionaryPtr& p : PropertyDescriptions(*RecordOf(*item_class)))
      records.extra.push_back({Text(*p, "FName"), Text(*p, "FSQLColumnName")});
    return records;
  }

  // List rows carry no custom values: with custom properties, each item is
  // read in full.
  void Visit(Records& records, const RecordVisitor& visit) const override {
    // Without custom properties, the plain list rows already hold every field shown.
    if (records.extra.empty()) {
      RecordKind::Visit(records, visit);
      return;
    }
    std::vector<int32_t> ids;
    // The first pass only collects IDs. Each item is then read in full by its ID and passed to
    // visit, in list order.
    RecordKind::Visit(records, [&](Object& row) { ids.push_back(IdOf(row)); });
    for (int32_t id : ids) visit(*Call(Variant(records.set), "Item", {Variant(id)}).AsObject());
  }

  ObjectPtr Lookup(Records& records, std::string_view key) const override {
    // Item numbers are uppercased just as the class code is, so lookups do not depend on case.
    const std::string number = ToUpper(key);
    const int32_t id = IdInClass(records, number);
    if (id == 0) Raise(err::kInvalidCall, "no item numbered " + number + " in item class " + records.scope_text);
    return Call(Variant(records.set), "Item", {Variant(id)}).AsObject();
  }

  ObjectPtr LookupId(Records& records, int32_t id) const override {
    ObjectPtr item = RecordKind::LookupId(records, id);
    // An ID that exists but belongs to another class is refused. This keeps every lookup inside
    // the --class scope.
    if (CLng(GetProp(Variant(item), "ItemClassID")) != records.scope)
      Raise(err::kInvalidCall, "no item with ID " + std::to_string(id) + " in item class " + records.scope_text);
    return item;
  }

  ObjectPtr Make(Records& records) const override {
    // New items are created in the scoped class.
    return Call(Variant(records.set), "CreateNew", {Variant(records.scope), Variant(0)}).AsObject();
  }

  void CheckKeyFree(Records& records, Object& record) const override {
    const std::string number = KeyOf(record);
    const int32_t holder = IdInClass(records, number);
    // Finding the record's own ID is allowed, so set keeps an item's current number without a
    // duplicate error.
    if (holder != 0 && holder != IdOf(record)) {
      Raise(err::kDuplicateKey,
            "the number " + number + " belongs to another item of item class " + records.scope_text);
    }
  }

  // The record with each custom value under its property's name.
  void PrintDetail(std::ostream& out, Records& records, Object& record) const override {
    const DictionaryPtr fields = FieldsOf(record);
    const DictionaryPtr shown = Dictionary::New();
    // The fields are read by positions 1 to Count, in order. A key that equals an extra field's
    // column key is shown under the property's name, and other keys stay as they are.
    for (int32_t i = 1; i <= fields->Count(); ++i) {
      std::string key = fields->KeyAt(i);
      for (const ExtraField& field : records.extra) {
        if (field.key == key) key = field.name;
      }
      shown->SetItem(key, fields->ValueAt(i));
    }
    PrintRecord(out, *shown);
  }

 private:
  static int32_t IdInClass(Records& records, const std::string& number) {
    return CLng(Call(Variant(records.set), "ExistenceCheck", {Omitted(), Variant(records.scope), Variant(number)}));
  }
};

}  // namespace

// Maps the numbers in kDataTypes back to their words. Any other number prints as its digits, for
// example 129 as "129".
std::string DataTypeWord(int32_t data_type) {
  switch (data_type) {
    case 200:
      return "text";
    case 3:
      return "whole";
    case 5:
      return "number";
    case 6:
      return "money";
    case 7:
      return "date";
    case 11:
      return "flag";
    default:
      return std::to_string(data_type);
  }
}

// The static kind is built on the first call and returns the same object on every call. The kind
// after it follows the same rule.
const RecordKind& ItemClassKind() {
  static const ItemClassRecordKind kind({
      .noun = "item class",
      .set_prog_id = "QXCGL.ItemClassSet",
      .set_info = ItemClassSet::ClassInfo(),
      .element = ItemClass::ClassInfo(),
      .field_keys = kItemClassFieldKeys,
      .columns =
          {
              {"ID", "FItemClassID", Align::Right},
              {"Number", "FNumber"},
              {"Name", "FName"},
              {"Remark", "FRemark"},
          },
      .hidden_members = {"ItemClassID"},
  });
  return kind;
}

const RecordKind& ItemKind() {
  // Items are always opened within one class, which the --class option chooses by its code.
  static const ItemRecordKind kind({
      .noun = "item",
      .set_prog_id = "QXCGL.ItemSet",
      .set_info = ItemSet::ClassInfo(),
      .element = Item::ClassInfo(),
      .field_keys = kItemFieldKeys,
      .columns =
          {
              {"ID", "FItemID", Align::Right},
              {"Number", "FNumber"},
              {"Name", "FName"},
              {"Level", "FLevel", Align::Right},
              {"Detail", "FDetail"},
              {"Full name", "FFullName"},
          },
      .hidden_members = {"ItemID"},
      .scope = ScopeOption{"--class", "CODE", "the item class, by its code", true},
  });
  return kind;
}

}  // namespace qxcgl::cli
