// Measure units and their groups as kinds of record. Units are kept per
// group (MeasureUnitSet loads one group at a time), so a command that names
// no group walks every group.
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/measure_unit.h"
#include "qxcgl/measure_unit_group.h"
#include "qxcgl/measure_unit_group_set.h"
#include "qxcgl/measure_unit_set.h"
#include "refdata_kinds.h"

namespace qxcgl::cli {
namespace {

#define QXCGL_CLI_FIELD_KEY(name, key, ...) {#name, key},
constexpr FieldKey kUnitFieldKeys[] = {
    QXCGL_MEASURE_UNIT_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
#undef QXCGL_CLI_FIELD_KEY

// The identifier of the unit group of that name (any case), 0 when there
// is none. The list is searched here: the set's ExistenceCheck cannot take
// a name with an apostrophe.
int32_t GroupIdNamed(std::string_view name) {
  const ObjectPtr groups = CreateObject("QXCGL.MeasureUnitGroupSet");
  for (const Variant& group : Each(Variant(groups))) {
    if (EqualsNoCase(CStr(GetProp(group, "Name")), name)) return CLng(GetProp(group, "GroupID"));
  }
  return 0;
}

// The same; error 5 when there is none.
int32_t GroupNamed(const std::string& name) {
  const int32_t id = GroupIdNamed(name);
  if (id == 0) Raise(err::kInvalidCall, "no unit group named " + name);
  return id;
}

// Every unit group's identifier, in list order.
std::vector<int32_t> AllGroups() {
  const ObjectPtr groups = CreateObject("QXCGL.MeasureUnitGroupSet");
  std::vector<int32_t> ids;
  for (const Variant& group : Each(Variant(groups))) ids.push_back(CLng(GetProp(group, "GroupID")));
  return ids;
}

class UnitRecordKind final : public RecordKind {
 public:
  using RecordKind::RecordKind;

  Records Open(const Args& args) const override {
    Records records = RecordKind::Open(args);
    records.scope_text = ScopeValue(args);
    if (!records.scope_text.empty()) records.scope = GroupNamed(records.scope_text);
    return records;
  }

  // The units of the group, or of every group, group by group.
  void Visit(Records& records, const RecordVisitor& visit) const override {
    for (int32_t group : records.scope != 0 ? std::vector<int32_t>{records.scope} : AllGroups()) {
      LetProp(Variant(records.set), "UnitGroupID", Variant(group));
      Call(Variant(records.set), "Refresh");
      for (const Variant& unit : Each(Variant(records.set))) visit(*unit.AsObject());
    }
  }

  ObjectPtr Lookup(Records& records, std::string_view key) const override {
    ObjectPtr unit = WithCode(records, key, records.scope);
    if (!unit) {
      Raise(err::kInvalidCall, "no unit numbered " + std::string(key) +
                                   (records.scope != 0 ? " in unit group " + records.scope_text : std::string()));
    }
    return unit;
  }

  ObjectPtr LookupId(Records& records, int32_t id) const override {
    return Call(Variant(records.set), "GetUnit", {Variant(id)}).AsObject();
  }

  ObjectPtr Make(Records& records) const override {
    LetProp(Variant(records.set), "UnitGroupID", Variant(records.scope));
    return Call(Variant(records.set), "CreateNew").AsObject();
  }

  // Through the list of the unit's own group.
  void Delete(Records& records, Object& record) const override {
    LetProp(Variant(records.set), "UnitGroupID", GetProp(Late(record), "UnitGroupID"));
    Call(Variant(records.set), "Refresh");
    Call(Variant(records.set), "Remove", {Variant(0), Variant(IdOf(record))});
  }

  // Codes are unique in the whole ledger.
  void CheckKeyFree(Records& records, Object& record) const override {
    const std::string code = KeyOf(record);
    ObjectPtr holder = WithCode(records, code, 0);
    if (holder && IdOf(*holder) != IdOf(record))
      Raise(err::kDuplicateKey, "the number " + code + " belongs to another unit");
  }

 private:
  // The unit with that code (any case) in group, or in any group for 0;
  // nullptr when there is none. The set's Filter is left out.
  ObjectPtr WithCode(Records& records, std::string_view code, int32_t group) const {
    const Variant filter = GetProp(Variant(records.set), "Filter");
    LetProp(Variant(records.set), "Filter", Variant(""));
    Records scoped{records.set, group};
    ObjectPtr found;
    Visit(scoped, [&](Object& unit) {
      if (!found && EqualsNoCase(KeyOf(unit), code)) found = unit.shared_from_this();
    });
    LetProp(Variant(records.set), "Filter", filter);
    return found;
  }
};

// Unit groups carry four plain fields instead of a record.
class UnitGroupRecordKind final : public RecordKind {
 public:
  using RecordKind::RecordKind;

  ObjectPtr Lookup(Records& records, std::string_view key) const override {
    return Call(Variant(records.set), "Item", {Variant(GroupNamed(std::string(key)))}).AsObject();
  }

  void CheckKeyFree(Records&, Object& record) const override {
    const std::string name = KeyOf(record);
    const int32_t holder = GroupIdNamed(name);
    if (holder != 0 && holder != IdOf(record))
      Raise(err::kDuplicateKey, "the name " + name + " belongs to another unit group");
  }

  DictionaryPtr FieldsOf(Object& record) const override {
    const Variant group = Late(record);
    DictionaryPtr fields = Dictionary::New();
    fields->SetItem("FUnitGroupID", GetProp(group, "GroupID"));
    fields->SetItem("FName", GetProp(group, "Name"));
    fields->SetItem("FDefaultUnitID", GetProp(group, "DefaultUnitID"));
    fields->SetItem("FDefaultUnit", GetProp(group, "DefaultUnit"));
    return fields;
  }

  int32_t IdOf(Object& record) const override { return CLng(GetProp(Late(record), "GroupID")); }

  // A group is not read back when it is saved: it is looked up again.
  ObjectPtr Store(Records& records, const ObjectPtr& record) const override {
    Call(Variant(record), "SaveChanges");
    return Lookup(records, KeyOf(*record));
  }
};

}  // namespace

const RecordKind& UnitKind() {
  static const UnitRecordKind kind({
      .noun = "unit",
      .set_prog_id = "QXCGL.MeasureUnitSet",
      .set_info = MeasureUnitSet::ClassInfo(),
      .element = MeasureUnit::ClassInfo(),
      .field_keys = kUnitFieldKeys,
      .columns =
          {
              {"ID", "FMeasureUnitID", Align::Right},
              {"Number", "FNumber"},
              {"Name", "FName"},
              {"Group", "FUnitGroup"},
              {"Coefficient", "FCoefficient", Align::Right},
          },
      .key_style = KeyStyle::kCode,
      .scope = ScopeOption{"--group", "NAME", "the unit group, by its name"},
  });
  return kind;
}

const RecordKind& UnitGroupKind() {
  static const UnitGroupRecordKind kind({
      .noun = "unit group",
      .set_prog_id = "QXCGL.MeasureUnitGroupSet",
      .set_info = MeasureUnitGroupSet::ClassInfo(),
      .element = MeasureUnitGroup::ClassInfo(),
      .columns =
          {
              {"ID", "FUnitGroupID", Align::Right},
              {"Name", "FName"},
              {"Default unit", "FDefaultUnit"},
          },
      .key_style = KeyStyle::kName,
      .hidden_members = {"UUID"},
      .importable = false,
  });
  return kind;
}

}  // namespace qxcgl::cli
