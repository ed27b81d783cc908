// Sub-message types and their sub-messages as kinds of record. A type
// carries two plain fields (its identifier and name) instead of a record;
// a sub-message is named by its code within the type --type names.
#include <charconv>

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/sub_mes.h"
#include "qxcgl/sub_mes_set.h"
#include "qxcgl/sub_mes_type.h"
#include "qxcgl/sub_mes_type_set.h"
#include "settlement_kinds.h"

namespace qxcgl::cli {
namespace {

#define QXCGL_CLI_FIELD_KEY(name, key, ...) {#name, key},
constexpr FieldKey kSubMesFieldKeys[] = {
    QXCGL_SUB_MES_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
#undef QXCGL_CLI_FIELD_KEY

// The identifier of the type named name (as typed), 0 when there is none.
int32_t TypeNamed(const Variant& types, std::string_view name) {
  return CLng(Call(types, "ExistenceCheck", {Omitted(), Variant(std::string(name))}));
}

// The identifier text names as a whole number, 0 when it is none.
int32_t WholeNumber(std::string_view text) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Types have no field-key table: their fields come from the TypeID and Name properties, identity
// from TypeID, and a stored type is found again by its name.
class SubMesTypeRecordKind final : public RecordKind {
 public:
  using RecordKind::RecordKind;

  // By name, else by identifier.
  ObjectPtr Lookup(Records& records, std::string_view key) const override {
    // The name is tried first, so a type named "5" is found before the type whose identifier is 5.
    int32_t id = TypeNamed(Variant(records.set), key);
    if (id == 0) id = WholeNumber(key);
    // ExistenceCheck with the identifier alone confirms that a number parsed by WholeNumber is a
    // real type; a zero from either step raises.
    if (id == 0 || CLng(Call(Variant(records.set), "ExistenceCheck", {Variant(id)})) == 0)
      Raise(err::kInvalidCall, "no sub-message type named " + std::string(key));
    return Call(Variant(records.set), "Item", {Variant(id)}).AsObject();
  }

  void CheckKeyFree(Records& records, Object& record) const override {
    const std::string name = KeyOf(record);
    // Uniqueness is by name alone, through the same ExistenceCheck that Lookup uses.
    const int32_t holder = TypeNamed(Variant(records.set), name);
    if (holder != 0 && holder != IdOf(record))
      Raise(err::kDuplicateKey, "the name " + name + " belongs to another sub-message type");
  }

  // The dictionary carries only FTypeID and FName, the two fields the list columns show.
  DictionaryPtr FieldsOf(Object& record) const override {
    DictionaryPtr fields = Dictionary::New();
    fields->SetItem("FTypeID", GetProp(Late(record), "TypeID"));
    fields->SetItem("FName", GetProp(Late(record), "Name"));
    return fields;
  }

  // CheckKeyFree compares the name's holder against this TypeID to tell the record itself from
  // another type.
  int32_t IdOf(Object& record) const override { return CLng(GetProp(Late(record), "TypeID")); }

  // A type reads nothing back when it is saved: it is looked up again.
  ObjectPtr Store(Records& records, const ObjectPtr& record) const override {
    Call(Variant(record), "SaveChanges");
    // KeyOf gives the name just saved; Lookup raises if that name can no longer be found.
    return Lookup(records, KeyOf(*record));
  }
};

// Every call to the set passes records.scope, the type identifier from --type: Item, CreateNew,
// Remove and ExistenceCheck all work within one type.
class SubMesRecordKind final : public RecordKind {
 public:
  using RecordKind::RecordKind;

  // The sub-messages of the type --type names by its identifier.
  Records Open(const Args& args) const override {
    Records records = RecordKind::Open(args);
    records.scope_text = ScopeValue(args);
    // --type must be a whole number: text such as "abc" gives 0 and raises below, as does a number
    // no type has.
    records.scope = WholeNumber(records.scope_text);
    const ObjectPtr types = CreateObject("QXCGL.SubMesTypeSet");
    if (records.scope == 0 || CLng(Call(Variant(types), "ExistenceCheck", {Variant(records.scope)})) == 0)
      Raise(err::kInvalidCall, "no sub-message type with ID " + records.scope_text);
    // The set's TypeID is set before any lookup, so the set works on this type's sub-messages.
    LetProp(Variant(records.set), "TypeID", Variant(records.scope));
    return records;
  }

  ObjectPtr Lookup(Records& records, std::string_view key) const override {
    // The key is passed as typed, without upper-casing.
    const int32_t id = IdInType(records, key);
    if (id == 0)
      Raise(err::kInvalidCall,
            "no sub-message numbered " + std::string(key) + " in sub-message type " + records.scope_text);
    return LookupId(records, id);
  }

  ObjectPtr LookupId(Records& records, int32_t id) const override {
    // Item takes both the identifier and the type.
    return Call(Variant(records.set), "Item", {Variant(id), Variant(records.scope)}).AsObject();
  }

  ObjectPtr Make(Records& records) const override {
    // The new sub-message is created in the opened type; TypeID is hidden, so no write can move it
    // to another.
    return Call(Variant(records.set), "CreateNew", {Variant(records.scope)}).AsObject();
  }

  void Delete(Records& records, Object& record) const override {
    // Removal names the record's identifier within the opened type.
    Call(Variant(records.set), "Remove", {Variant(IdOf(record)), Variant(records.scope)});
  }

  void CheckKeyFree(Records& records, Object& record) const override {
    const std::string number = KeyOf(record);
    // The check uses the opened type in records.scope, the only type a sub-message of these
    // records can be in.
    const int32_t holder = IdInType(records, number);
    if (holder != 0 && holder != IdOf(record))
      Raise(err::kDuplicateKey, "the number " + number + " belongs to another sub-message of its type");
  }

 private:
  static int32_t IdInType(Records& records, std::string_view number) {
    // ExistenceCheck(type, number) gives the sub-message's identifier, or 0 when the type has no
    // such number.
    return CLng(Call(Variant(records.set), "ExistenceCheck", {Variant(records.scope), Variant(std::string(number))}));
  }
};

}  // namespace

const RecordKind& SubMesTypeKind() {
  // Import is turned off for types, and their UUID is not shown or written.
  static const SubMesTypeRecordKind kind({
      .noun = "sub-message type",
      .set_prog_id = "QXCGL.SubMesTypeSet",
      .set_info = SubMesTypeSet::ClassInfo(),
      .element = SubMesType::ClassInfo(),
      .columns = {{"ID", "FTypeID", Align::Right}, {"Name", "FName"}},
      .key_style = KeyStyle::kName,
      .hidden_members = {"UUID"},
      .importable = false,
  });
  return kind;
}

const RecordKind& SubMesKind() {
  static const SubMesRecordKind kind({
      .noun = "sub-message",
      .set_prog_id = "QXCGL.SubMesSet",
      .set_info = SubMesSet::ClassInfo(),
      .element = SubMes::ClassInfo(),
      .field_keys = kSubMesFieldKeys,
      .columns =
          {
              {"ID", "FItemID", Align::Right},
              {"Number", "FNumber"},
              {"Name", "FName"},
              {"Days", "FDay", Align::Right},
              {"Spec", "FSpec"},
          },
      .key_style = KeyStyle::kCode,
      // The type is the scope; UUIDs are the server's.
      .hidden_members = {"TypeID", "UUID"},
      .scope = ScopeOption{"--type", "ID", "the sub-message type, by its identifier", true},
  });
  return kind;
}

}  // namespace qxcgl::cli
