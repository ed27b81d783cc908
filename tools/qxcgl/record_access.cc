/*
 * Implements RecordKind, the description of one record class that the record commands use to open
 * its list object by program ID, look records up by key or ID, create, write, store, delete and
 * walk them, and name their columns. The list's and the element's type tables decide which members
 * can be set, filtered or sorted. Lookups ask the list's ExistenceCheck, which answers an ID or 0,
 * then fetch that ID with Item. A write to a name that is not a writable member falls back to the
 * extra fields held in the entity's properties, and errors from member writes carry the member
 * name as context.
 */
#include "record_access.h"

#include <algorithm>

#include "qxcgl/components.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/currency.h"
#include "qxcgl/currency_set.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/properties.h"
#include "qxcgl/voucher_group.h"
#include "qxcgl/voucher_group_set.h"

namespace qxcgl::cli {
namespace {

std::shared_ptr<Entity> EntityOf(const Variant& v, const RecordKind& kind) {
  auto entity = ObjectAs<Entity>(v);
  if (!entity) Raise(err::kTypeMismatch, "the list did not answer with " + kind.class_name() + " objects");
  return entity;
}

// Unlike EntityOf, this accepts any object, not only an Entity.
ObjectPtr ObjectOf(const Variant& v, const RecordKind& kind) {
  ObjectPtr object = v.IsObject() ? v.AsObject() : nullptr;
  if (!object) Raise(err::kTypeMismatch, "the list did not answer with " + kind.class_name() + " objects");
  return object;
}

// A member is writable only when it is a property put that takes no parameters and does not come
// from another interface.
bool IsWritable(const MemberInfo& m) { return m.kind == CallKind::Let && m.params.empty() && m.interface_name.empty(); }

bool HasLet(const TypeInfo* info, std::string_view name) {
  return info != nullptr && info->Find(name, CallKind::Let) != nullptr;
}

// Each field member of a class with its record key, from the class's own
// table of members.
#define QXCGL_CLI_FIELD_KEY(name, key, ...) {#name, key},
constexpr FieldKey kCurrencyFieldKeys[] = {
    QXCGL_CURRENCY_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
constexpr FieldKey kVoucherGroupFieldKeys[] = {
    QXCGL_VOUCHER_GROUP_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
#undef QXCGL_CLI_FIELD_KEY

// Refreshes the list of `set` for a walk from first to last. Where the set
// passes its ListOptions to the list query, the list is asked for
// forward-only, so that the walk holds one row at a time; the set's own
// options stay as they were.
void RefreshForOneWalk(const Variant& set) {
  if (!HasLet(set.AsObject()->type_info(), "ListOptions")) {
    Call(set, "Refresh");
    return;
  }
  const Variant options = GetProp(set, "ListOptions");
  // The forward-only flag is ORed into the set's current options for the length of this one
  // refresh.
  LetProp(set, "ListOptions", Variant(CLng(options) | kListForwardOnly));
  try {
    Call(set, "Refresh");
  } catch (...) {
    // Restores the caller's options before the failure propagates, so a failed refresh leaves the
    // set as it found it.
    LetProp(set, "ListOptions", options);
    throw;
  }
  LetProp(set, "ListOptions", options);
}

}  // namespace

const std::string& RecordKind::class_name() const { return d_.element->class_name; }

bool RecordKind::filters() const { return HasLet(d_.set_info, "Filter"); }

bool RecordKind::sorts() const { return HasLet(d_.set_info, "Sort"); }

std::string RecordKind::KeyOf(Object& record) const { return CStr(GetProp(Late(record), key_member())); }

std::shared_ptr<Collection> RecordKind::NewSet() const {
  auto set = ObjectAs<Collection>(Variant(CreateObject(d_.set_prog_id)));
  if (!set) Raise(err::kCannotCreate, d_.set_prog_id + " is not a list of " + class_name() + " objects");
  return set;
}

std::shared_ptr<Entity> RecordKind::Find(Collection& set, std::string_view key) const {
  // Number-keyed kinds upper-case the key before the lookup, so "ab1" is looked up as "AB1"; other
  // kinds pass the key unchanged.
  const bool upper = d_.key_style == KeyStyle::kNumber;
  const std::string text = upper ? ToUpper(key) : std::string(key);
  // The key goes as ExistenceCheck's second argument, with the first omitted; an answer of 0 means
  // that no record has the key, and any other answer is the ID that Item is then given.
  const int32_t id = CLng(Call(Late(set), "ExistenceCheck", {Omitted(), Variant(text)}));
  if (id == 0)
    Raise(err::kInvalidCall, "no " + d_.noun + (d_.key_style == KeyStyle::kName ? " named " : " numbered ") + text);
  return EntityOf(Call(Late(set), "Item", {Variant(id)}), *this);
}

Records RecordKind::Open(const Args& args) const {
  // Filter and Sort are set only when the list class has them as settable properties; on other
  // kinds, --filter and --sort are passed over without an error.
  Records records{CreateObject(d_.set_prog_id)};
  if (filters() && args.Has("--filter")) LetProp(Variant(records.set), "Filter", Variant(args.Value("--filter")));
  if (sorts() && args.Has("--sort")) LetProp(Variant(records.set), "Sort", Variant(args.Value("--sort")));
  return records;
}

ObjectPtr RecordKind::Lookup(Records& records, std::string_view key) const {
  auto set = ObjectAs<Collection>(Variant(records.set));
  if (!set) Raise(err::kTypeMismatch, d_.set_prog_id + " is not a list of " + class_name() + " objects");
  return Find(*set, key);
}

ObjectPtr RecordKind::LookupId(Records& records, int32_t id) const {
  // Here the ID goes as ExistenceCheck's first argument, where the key lookups pass a key second.
  if (CLng(Call(Variant(records.set), "ExistenceCheck", {Variant(id)})) == 0)
    Raise(err::kInvalidCall, "no " + d_.noun + " with ID " + std::to_string(id));
  return ObjectOf(Call(Variant(records.set), "Item", {Variant(id)}), *this);
}

ObjectPtr RecordKind::Make(Records& records) const {
  return ObjectOf(Call(Variant(records.set), "CreateNew"), *this);
}

void RecordKind::Delete(Records& records, Object& record) const {
  Call(Variant(records.set), "Remove", {Variant(IdOf(record))});
}

void RecordKind::CheckKeyFree(Records& records, Object& record) const {
  const std::string key = KeyOf(record);
  const int32_t holder = CLng(Call(Variant(records.set), "ExistenceCheck", {Omitted(), Variant(key)}));
  // The key is free when no record holds it or when the holder is this record itself, so storing a
  // record again under its own key passes.
  if (holder != 0 && holder != IdOf(record)) {
    Raise(err::kDuplicateKey, "the " + ToLower(key_operand()) + " " + key + " belongs to another " + d_.noun);
  }
}

void RecordKind::Visit(Records& records, const RecordVisitor& visit) const {
  const Variant set(records.set);
  RefreshForOneWalk(set);
  // Some sets answer their enumerator only to NewEnum called by name.
  const bool by_name = d_.set_info != nullptr && d_.set_info->Find("NewEnum", CallKind::Method) != nullptr;
  // An element that is not an object raises a type mismatch partway through, after the earlier
  // records have already been visited.
  for (const Variant& item : Each(by_name ? Call(set, "NewEnum") : set)) visit(*ObjectOf(item, *this));
}

DictionaryPtr RecordKind::FieldsOf(Object& record) const {
  auto entity = std::dynamic_pointer_cast<Entity>(record.shared_from_this());
  if (!entity) Raise(err::kTypeMismatch, class_name() + " carries no record");
  return RecordOf(*entity);
}

int32_t RecordKind::IdOf(Object& record) const {
  auto entity = std::dynamic_pointer_cast<Entity>(record.shared_from_this());
  if (!entity) Raise(err::kTypeMismatch, class_name() + " carries no record");
  return entity->id();
}

void RecordKind::Write(Records& records, Object& record, const Assignment& assignment,
                       std::string_view context) const {
  // Extra fields are consulted only when no writable, unhidden member has the name, so a member
  // wins over an extra field of the same name.
  if (WritableMemberName(assignment.member).empty()) {
    for (const ExtraField& field : records.extra) {
      if (!EqualsNoCase(field.name, assignment.member)) continue;
      auto entity = std::dynamic_pointer_cast<Entity>(record.shared_from_this());
      // A record that is not an Entity leaves the loop and goes on to the ordinary member write.
      if (!entity) break;
      // The value is stored under the field's key, not under the name it was matched by.
      entity->get_Properties()->SetValue(field.key, Variant(assignment.value));
      return;
    }
  }
  ApplyAssignment(record, assignment, context);
}

ObjectPtr RecordKind::Store(Records&, const ObjectPtr& record) const {
  // Saves the record in place and hands back the same pointer.
  Call(Variant(record), "SaveChanges");
  return record;
}

void RecordKind::PrintDetail(std::ostream& out, Records&, Object& record) const { PrintRecord(out, *FieldsOf(record)); }

std::string RecordKind::WritableMemberName(std::string_view name) const {
  const MemberInfo* m = d_.element->Find(name, CallKind::Let);
  if (m == nullptr || !IsWritable(*m)) return {};
  // A hidden member counts as not writable; the name returned is the type table's spelling, not
  // the caller's.
  return std::ranges::find(d_.hidden_members, m->name) == d_.hidden_members.end() ? m->name : std::string();
}

std::vector<std::string> RecordKind::WritableMembers() const {
  std::vector<std::string> names;
  for (const MemberInfo& m : d_.element->members) {
    if (IsWritable(m) && std::ranges::find(d_.hidden_members, m.name) == d_.hidden_members.end())
      names.push_back(m.name);
  }
  return names;
}

const MemberInfo* RecordKind::Getter(std::string_view member) const { return d_.element->Find(member, CallKind::Get); }

Variant RecordKind::Read(Object& record, const MemberInfo& getter) const {
  // A record whose type table is the element's own has its getter called directly; any other
  // object is read by name through late binding.
  if (record.type_info() == d_.element) return Dispatcher::Call(record, getter, {});
  return GetProp(Late(record), getter.name);
}

// Matched in this order: a writable member, then a pseudo member, then an extra field, with case
// ignored; "" when none matches.
std::string RecordKind::ColumnName(const Records& records, std::string_view header) const {
  if (std::string member = WritableMemberName(header); !member.empty()) return member;
  for (const std::string& pseudo : d_.pseudo_members) {
    if (EqualsNoCase(pseudo, header)) return pseudo;
  }
  for (const ExtraField& field : records.extra) {
    if (EqualsNoCase(field.name, header)) return field.name;
  }
  return {};
}

std::vector<std::string> RecordKind::ExportColumns(const Records& records) const {
  // Writable members come first, then the extra fields; pseudo members are not exported.
  std::vector<std::string> columns = WritableMembers();
  for (const ExtraField& field : records.extra) columns.push_back(field.name);
  return columns;
}

std::string RecordKind::FieldKey(std::string_view member) const {
  // Case is ignored; "" when the member has no record key.
  for (const auto& [name, key] : d_.field_keys) {
    if (EqualsNoCase(name, member)) return std::string(key);
  }
  return {};
}

std::string RecordKind::ScopeValue(const Args& args) const {
  // "" for a kind that has no scope operand.
  return d_.scope ? args.Value(d_.scope->name) : std::string();
}

const RecordKind& CurrencyKind() {
  static const RecordKind kind({
      .noun = "currency",
      .set_prog_id = "QXCGL.CurrencySet",
      .set_info = CurrencySet::ClassInfo(),
      .element = Currencyx::ClassInfo(),
      .field_keys = kCurrencyFieldKeys,
      .columns =
          {
              {"ID", "FCurrencyID", Align::Right},
              {"Number", "FNumber"},
              {"Name", "FName"},
              {"Rate", "FExchangeRate", Align::Right},
              {"Operator", "FOperator"},
              {"Scale", "FScale", Align::Right},
              {"Fixed", "FFixRate", Align::Right},
              {"Base", "FIsBase"},
          },
      .importable = false,
  });
  return kind;
}

const RecordKind& VoucherGroupKind() {
  // Voucher groups are keyed by name, so lookups keep the key's case and a miss says "named".
  static const RecordKind kind({
      .noun = "voucher group",
      .set_prog_id = "QXCGL.VoucherGroupSet",
      .set_info = VoucherGroupSet::ClassInfo(),
      .element = VoucherGroup::ClassInfo(),
      .field_keys = kVoucherGroupFieldKeys,
      .columns =
          {
              {"ID", "FGroupID", Align::Right},
              {"Name", "FName"},
              {"DRange", "FDRange"},
              {"CRange", "FCRange"},
              {"DCRange", "FDCRange"},
              {"NDRange", "FNDRange"},
              {"NCRange", "FNCRange"},
              {"NDCRange", "FNDCRange"},
          },
      .key_style = KeyStyle::kName,
      .importable = false,
  });
  return kind;
}

std::string NumberOf(Entity& record) { return AccountKind().KeyOf(record); }

std::string FilterLiteral(std::string_view text) {
  std::string literal = "'";
  // Each quote is doubled and the whole is quoted: it's becomes 'it''s'.
  for (char c : text) literal += c == '\'' ? std::string("''") : std::string(1, c);
  return literal + "'";
}

AutomationError InContext(const AutomationError& e, std::string_view context) {
  ErrorInfo info = e.info();
  // Only the description changes: context "row 3" and description "bad value" give "row 3: bad
  // value".
  info.description = std::string(context) + ": " + info.description;
  return AutomationError(std::move(info));
}

std::string MemberContext(std::string_view context, std::string_view member) {
  // Context "row 3" and member FName give "row 3, FName"; an empty context gives FName alone.
  return context.empty() ? std::string(member) : std::string(context).append(", ").append(member);
}

void ApplyAssignment(Object& record, const Assignment& assignment, std::string_view context) {
  try {
    LetProp(Late(record), assignment.member, Variant(assignment.value));
  } catch (const AutomationError& e) {
    throw InContext(e, MemberContext(context, assignment.member));
  }
}

DictionaryPtr RecordOf(const Entity& record) { return record.get_Properties()->get_Dictionary(); }

// The object must already be owned by a shared_ptr, or shared_from_this throws std::bad_weak_ptr.
Variant Late(Object& object) { return Variant(object.shared_from_this()); }

}  // namespace qxcgl::cli
