#include "record_access.h"

#include "qxcgl/account.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/currency.h"
#include "qxcgl/properties.h"
#include "qxcgl/voucher_group.h"

namespace qxcgl::cli {
namespace {

Variant Late(Object& object) { return Variant(object.shared_from_this()); }

std::shared_ptr<Entity> EntityOf(const Variant& v, const RecordKind& kind) {
  auto entity = ObjectAs<Entity>(v);
  if (!entity) Raise(err::kTypeMismatch, "the list did not answer with " + kind.class_name() + " objects");
  return entity;
}

bool IsWritable(const MemberInfo& m) { return m.kind == CallKind::Let && m.params.empty() && m.interface_name.empty(); }

// Each field member of a class with its record key, from the class's own
// table of members.
#define QXCGL_CLI_FIELD_KEY(name, key, ...) {#name, key},
const std::vector<std::pair<std::string, std::string>> kAccountFieldKeys = {
    QXCGL_ACCOUNT_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
const std::vector<std::pair<std::string, std::string>> kCurrencyFieldKeys = {
    QXCGL_CURRENCY_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
const std::vector<std::pair<std::string, std::string>> kVoucherGroupFieldKeys = {
    QXCGL_VOUCHER_GROUP_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
#undef QXCGL_CLI_FIELD_KEY

}  // namespace

const std::string& RecordKind::class_name() const { return element_->class_name; }

std::shared_ptr<Collection> RecordKind::NewSet() const {
  auto set = ObjectAs<Collection>(Variant(CreateObject(set_prog_id_)));
  if (!set) Raise(err::kCannotCreate, set_prog_id_ + " is not a list of " + class_name() + " objects");
  return set;
}

std::shared_ptr<Entity> RecordKind::Find(Collection& set, std::string_view key) const {
  const bool by_number = key_style_ == KeyStyle::kNumber;
  const std::string text = by_number ? ToUpper(key) : std::string(key);
  const int32_t id = CLng(Call(Late(set), "ExistenceCheck", {Omitted(), Variant(text)}));
  if (id == 0) Raise(err::kInvalidCall, "no " + noun_ + (by_number ? " numbered " : " named ") + text);
  return EntityOf(Call(Late(set), "Item", {Variant(id)}), *this);
}

std::shared_ptr<Entity> RecordKind::FindById(Collection& set, int32_t id) const {
  if (CLng(Call(Late(set), "ExistenceCheck", {Variant(id)})) == 0)
    Raise(err::kInvalidCall, "no " + noun_ + " with ID " + std::to_string(id));
  return EntityOf(Call(Late(set), "Item", {Variant(id)}), *this);
}

std::shared_ptr<Entity> RecordKind::CreateNew(Collection& set) const {
  return EntityOf(Call(Late(set), "CreateNew"), *this);
}

void RecordKind::CheckNumberFree(Collection& set, Entity& record) const {
  const std::string key = KeyOf(record);
  const int32_t holder = CLng(Call(Late(set), "ExistenceCheck", {Omitted(), Variant(key)}));
  if (holder != 0 && holder != record.id()) {
    Raise(err::kDuplicateKey, "the " + ToLower(key_member()) + " " + key + " belongs to another " + noun_);
  }
}

std::string RecordKind::KeyOf(Entity& record) const { return CStr(GetProp(Late(record), key_member())); }

std::string RecordKind::WritableMemberName(std::string_view name) const {
  const MemberInfo* m = element_->Find(name, CallKind::Let);
  return m && IsWritable(*m) ? m->name : std::string();
}

std::vector<std::string> RecordKind::WritableMembers() const {
  std::vector<std::string> names;
  for (const MemberInfo& m : element_->members) {
    if (IsWritable(m)) names.push_back(m.name);
  }
  return names;
}

std::string RecordKind::FieldKey(std::string_view member) const {
  for (const auto& [name, key] : field_keys_) {
    if (EqualsNoCase(name, member)) return key;
  }
  return {};
}

const RecordKind& AccountKind() {
  static const RecordKind kind("account", "QXCGL.AccountSet", Account::ClassInfo(), kAccountFieldKeys,
                               {
                                   {"ID", "FAccountID", Align::Right},
                                   {"Number", "FNumber"},
                                   {"Name", "FName"},
                                   {"Level", "FLevel", Align::Right},
                                   {"DC", "FDC", Align::Right},
                                   {"Currency", "FCurrencyName"},
                                   {"Detail", "FDetail"},
                               });
  return kind;
}

const RecordKind& CurrencyKind() {
  static const RecordKind kind("currency", "QXCGL.CurrencySet", Currencyx::ClassInfo(), kCurrencyFieldKeys,
                               {
                                   {"ID", "FCurrencyID", Align::Right},
                                   {"Number", "FNumber"},
                                   {"Name", "FName"},
                                   {"Rate", "FExchangeRate", Align::Right},
                                   {"Operator", "FOperator"},
                                   {"Scale", "FScale", Align::Right},
                                   {"Fixed", "FFixRate", Align::Right},
                                   {"Base", "FIsBase"},
                               });
  return kind;
}

const RecordKind& VoucherGroupKind() {
  static const RecordKind kind("voucher group", "QXCGL.VoucherGroupSet", VoucherGroup::ClassInfo(),
                               kVoucherGroupFieldKeys,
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
                               KeyStyle::kName);
  return kind;
}

std::string NumberOf(Entity& record) { return AccountKind().KeyOf(record); }

std::string FilterLiteral(std::string_view text) {
  std::string literal = "'";
  for (char c : text) literal += c == '\'' ? std::string("''") : std::string(1, c);
  return literal + "'";
}

AutomationError InContext(const AutomationError& e, std::string_view context) {
  ErrorInfo info = e.info();
  info.description = std::string(context) + ": " + info.description;
  return AutomationError(std::move(info));
}

void ApplyAssignment(Entity& record, const Assignment& assignment, std::string_view context) {
  try {
    LetProp(Late(record), assignment.member, Variant(assignment.value));
  } catch (const AutomationError& e) {
    const std::string where = context.empty() ? assignment.member : std::string(context) + ", " + assignment.member;
    throw InContext(e, where);
  }
}

DictionaryPtr RecordOf(const Entity& record) { return record.get_Properties()->get_Dictionary(); }

}  // namespace qxcgl::cli
