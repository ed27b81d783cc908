// Stock places and their groups as kinds of record. A place is named by
// its group and its code: codes are unique only within a group.
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/stock_place.h"
#include "qxcgl/stock_place_group.h"
#include "qxcgl/stock_place_group_set.h"
#include "qxcgl/stock_place_set.h"
#include "refdata_kinds.h"

namespace qxcgl::cli {
namespace {

// Each QXCGL_*_MEMBERS list hands every entry to one of three macros; only entries given to the
// second become FieldKey pairs of the stringized member name and its key, the rest go to
// QXCGL_IGNORE.
#define QXCGL_CLI_FIELD_KEY(name, key, ...) {#name, key},
constexpr FieldKey kGroupFieldKeys[] = {
    QXCGL_STOCK_PLACE_GROUP_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
constexpr FieldKey kPlaceFieldKeys[] = {
    QXCGL_STOCK_PLACE_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
#undef QXCGL_CLI_FIELD_KEY

// Adapts the generic kind to places whose codes repeat across groups: the group named by --group
// is held in records.scope, lookups and duplicate checks go by group and number, new places take
// that group, and import keys join group and code.
class StockPlaceRecordKind final : public RecordKind {
 public:
  using RecordKind::RecordKind;

  // In the group --group names, the list narrowed to it.
  Records Open(const Args& args) const override {
    Records records = RecordKind::Open(args);
    records.scope_text = ScopeValue(args);
    // Without --group, scope_text is empty, scope keeps what RecordKind::Open gave it, and the set
    // is left unfiltered.
    if (records.scope_text.empty()) return records;
    const ObjectPtr groups = CreateObject("QXCGL.StockPlaceGroupSet");
    // ExistenceCheck with an omitted first argument and the group's code gives the group's
    // identifier, 0 when there is no such group.
    records.scope = CLng(Call(Variant(groups), "ExistenceCheck", {Omitted(), Variant(records.scope_text)}));
    if (records.scope == 0) Raise(err::kInvalidCall, "no stock-place group numbered " + records.scope_text);
    const std::string filter = args.Value("--filter");
    // With group 7 and --filter "FLevel = 2" this gives "FSPGroupID = 7 AND (FLevel = 2)"; the
    // parentheses keep an OR in the user's filter from escaping the group condition.
    std::string narrowed = "FSPGroupID = " + std::to_string(records.scope);
    if (!filter.empty()) narrowed.append(" AND (").append(filter).append(")");
    LetProp(Variant(records.set), "Filter", Variant(narrowed));
    return records;
  }

  ObjectPtr Lookup(Records& records, std::string_view key) const override {
    // Codes are matched upper-cased, in the group from --group held in records.scope.
    const std::string number = ToUpper(key);
    const int32_t id = IdInGroup(records, records.scope, number);
    if (id == 0)
      Raise(err::kInvalidCall, "no stock place numbered " + number + " in stock-place group " + records.scope_text);
    return Call(Variant(records.set), "Item", {Variant(id)}).AsObject();
  }

  ObjectPtr Make(Records& records) const override {
    ObjectPtr place = RecordKind::Make(records);
    // A new place gets a group only when --group was given.
    if (records.scope != 0) LetProp(Variant(place), "GroupID", Variant(records.scope));
    return place;
  }

  void CheckKeyFree(Records& records, Object& record) const override {
    const std::string number = KeyOf(record);
    // The group comes from the record's own GroupID, not from records.scope, so a place written
    // into another group is checked against that group's numbers.
    const int32_t holder = IdInGroup(records, CLng(GetProp(Late(record), "GroupID")), number);
    // A holder equal to the record's own identifier is the record itself, as when an existing
    // place is saved with its number unchanged.
    if (holder != 0 && holder != IdOf(record))
      Raise(err::kDuplicateKey, "the number " + number + " belongs to another stock place of its group");
  }

  std::string ImportKeyOf(Object& record) const override {
    // Group 3 and code A1 give "3/A1", so equal codes in different groups stay apart on import.
    return CStr(GetProp(Late(record), "GroupID")) + "/" + KeyOf(record);
  }

 private:
  static int32_t IdInGroup(Records& records, int32_t group, const std::string& number) {
    // The three-argument ExistenceCheck (omitted, group, number) gives the place's identifier, or
    // 0 when the group has no such number.
    return CLng(Call(Variant(records.set), "ExistenceCheck", {Omitted(), Variant(group), Variant(number)}));
  }
};

}  // namespace

const RecordKind& StockPlaceGroupKind() {
  static const RecordKind kind({
      .noun = "stock-place group",
      .set_prog_id = "QXCGL.StockPlaceGroupSet",
      .set_info = StockPlaceGroupSet::ClassInfo(),
      .element = StockPlaceGroup::ClassInfo(),
      .field_keys = kGroupFieldKeys,
      .columns =
          {
              {"ID", "FSPGroupID", Align::Right},
              {"Number", "FNumber"},
              {"Name", "FName"},
          },
      .key_style = KeyStyle::kCode,
      // Not saved by the group object.
      .hidden_members = {"Deleted", "DefaultSPID"},
  });
  return kind;
}

const RecordKind& StockPlaceKind() {
  static const StockPlaceRecordKind kind({
      .noun = "stock place",
      .set_prog_id = "QXCGL.StockPlaceSet",
      .set_info = StockPlaceSet::ClassInfo(),
      .element = StockPlace::ClassInfo(),
      .field_keys = kPlaceFieldKeys,
      .columns =
          {
              {"ID", "FSPID", Align::Right},
              {"Group", "FSPGroupNumber"},
              {"Number", "FNumber"},
              {"Name", "FName"},
              {"Level", "FLevel", Align::Right},
              {"Default", "Default"},
          },
      // FullNumber writes what Number writes.
      .hidden_members = {"FullNumber"},
      .scope = ScopeOption{"--group", "CODE", "the stock-place group, by its code", false, true},
  });
  return kind;
}

}  // namespace qxcgl::cli
