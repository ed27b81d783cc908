// The record objects a qxcgl command drives, for each kind of record it
// handles (accounts, currencies, item classes, units, ...): opening the
// kind's set in the scope the command line names, look-up of one record by
// key or identifier, creation, removal, and member writes by name through
// the late-bound layer, so that every write rule of the member applies.
#ifndef QXCGL_TOOLS_QXCGL_RECORD_ACCESS_H_
#define QXCGL_TOOLS_QXCGL_RECORD_ACCESS_H_

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "arguments.h"
#include "qxcgl/collection.h"
#include "qxcgl/error.h"
#include "record_output.h"

namespace qxcgl::cli {

// How the records of a kind are named on the command line.
enum class KeyStyle {
  kNumber,  // by a code kept in upper case (Number), with a Name beside it
  kCode,    // by a code kept as typed (Number), with a Name beside it
  kName,    // by their Name alone, as typed
};

// The option that narrows a kind to the records of one class or group
// (--class 01, --group A), given anywhere after the verb.
struct ScopeOption {
  std::string name;        // "--class"
  std::string value_name;  // "CODE"
  std::string help;
  // Every verb needs it; otherwise `add` does, and so do the verbs that
  // name a record by key when `naming` is set (keys unique only within it).
  bool always = false;
  bool naming = false;
};

// A field the records of a scope carry beyond the element's members (a
// custom property of an item class): its name on the command line and its
// key in the record.
// A field member's name and its record key.
using FieldKey = std::pair<std::string_view, std::string_view>;

struct ExtraField {
  std::string name;
  std::string key;
};

// An operand of `add` and the member its value is written to.
struct AddOperand {
  std::string name;  // "LEDGER_ACCOUNT"
  std::string member;
  std::string help;
};

// One command's hold on the records of a kind: the set object, the
// identifier of the class or group the scope option named (0 when none was
// given) with its code or name as given, and the extra fields of that
// scope.
struct Records {
  ObjectPtr set;
  int32_t scope = 0;
  std::string scope_text{};
  std::vector<ExtraField> extra{};
};

using RecordVisitor = std::function<void(Object& record)>;

// One kind of record: its set class, its element class and how the command
// shows it. The defaults drive sets through the members most kinds share
// (ExistenceCheck(ID, key), Item(id), CreateNew, Remove(id), Refresh,
// NewEnum) and elements through their key member (Number or Name) and their
// property bag; a kind whose set or elements differ overrides the calls
// that differ. Errors of the objects keep their number.
class RecordKind {
 public:
  struct Description {
    std::string noun;  // "account", "unit group": the kind in messages
    std::string set_prog_id;
    const TypeInfo* set_info = nullptr;
    const TypeInfo* element = nullptr;
    // Each field member with its record key.
    std::span<const FieldKey> field_keys = {};
    std::vector<ListColumn> columns = {};
    KeyStyle key_style = KeyStyle::kNumber;
    // Writable members the command leaves alone: identifier lets, and
    // members the object does not save.
    std::vector<std::string> hidden_members = {};
    // Members the kind writes itself, beside the element's own (Write).
    std::vector<std::string> pseudo_members = {};
    std::optional<ScopeOption> scope = {};
    bool importable = true;
    // The member that names a record when it is neither Number nor Name
    // ("Acnt"), and the operand that gives it ("CODE"); "" for the
    // key style's own.
    std::string key = {};
    std::string key_operand = {};
    // The operands of `add` after the key, each written to its member in
    // order; empty for a Name operand (none for kName).
    std::vector<AddOperand> add_operands = {};
  };

  explicit RecordKind(Description description) : d_(std::move(description)) {}
  virtual ~RecordKind() = default;
  RecordKind(const RecordKind&) = delete;
  RecordKind& operator=(const RecordKind&) = delete;

  const std::string& noun() const { return d_.noun; }
  // The element class's name: "Account", "Currencyx".
  const std::string& class_name() const;
  const std::vector<ListColumn>& columns() const { return d_.columns; }
  KeyStyle key_style() const { return d_.key_style; }
  const std::optional<ScopeOption>& scope() const { return d_.scope; }
  bool importable() const { return d_.importable; }
  // Whether the set takes a Filter, a Sort.
  bool filters() const;
  bool sorts() const;
  // The member that names a record: "Number" or "Name", unless the kind
  // names another.
  const char* key_member() const {
    if (!d_.key.empty()) return d_.key.c_str();
    return d_.key_style == KeyStyle::kName ? "Name" : "Number";
  }
  // The operand that names a record: "NUMBER" or "NAME", unless the kind
  // names another.
  std::string key_operand() const {
    if (!d_.key_operand.empty()) return d_.key_operand;
    return d_.key_style == KeyStyle::kName ? "NAME" : "NUMBER";
  }
  const std::vector<AddOperand>& add_operands() const { return d_.add_operands; }
  // The key of a record, as its key member reads.
  std::string KeyOf(Object& record) const;

  // The calls of the collection protocol, for kinds whose set is a
  // Collection of entities.
  // A new collection (QXCGL.AccountSet, ...).
  std::shared_ptr<Collection> NewSet() const;
  // The full record with that key (a number is compared in upper case,
  // the way numbers are stored). Raises error 5 when there is none.
  std::shared_ptr<Entity> Find(Collection& set, std::string_view key) const;

  // The calls the verbs make; see the class comment for the defaults.
  // The set, its Filter and Sort from --filter and --sort, in the scope
  // the scope option names.
  virtual Records Open(const Args& args) const;
  // The full record with that key; error 5 when there is none.
  virtual ObjectPtr Lookup(Records& records, std::string_view key) const;
  // The full record with identifier id; error 5 when there is none.
  virtual ObjectPtr LookupId(Records& records, int32_t id) const;
  // A new unsaved record (in the scope, when one is given).
  virtual ObjectPtr Make(Records& records) const;
  virtual void Delete(Records& records, Object& record) const;
  // Raises error 457 when the record's key belongs to another record.
  virtual void CheckKeyFree(Records& records, Object& record) const;
  // Calls visit with each record of the list (as Filter and Sort ask).
  virtual void Visit(Records& records, const RecordVisitor& visit) const;
  // The record's fields keyed by column name.
  virtual DictionaryPtr FieldsOf(Object& record) const;
  virtual int32_t IdOf(Object& record) const;
  // Writes value (as text) to the member the assignment names, as a
  // late-bound Let, or to the extra field of that name (any case). Errors
  // name the member (after context when one is given).
  virtual void Write(Records& records, Object& record, const Assignment& assignment,
                     std::string_view context = {}) const;
  // Saves the record; the record as stored.
  virtual ObjectPtr Store(Records& records, const ObjectPtr& record) const;
  // The whole record as `show` prints it.
  virtual void PrintDetail(std::ostream& out, Records& records, Object& record) const;
  // What makes a record unique within an import: its key, and the scope
  // when keys are unique only within one.
  virtual std::string ImportKeyOf(Object& record) const { return KeyOf(record); }

  // The canonical name of the writable member `name` names (any case), ""
  // when there is none: members of the default interface with a Let and no
  // index, other than the hidden ones.
  std::string WritableMemberName(std::string_view name) const;
  // All those members, in slot order.
  std::vector<std::string> WritableMembers() const;
  // Whether the member can be read (has a Get).
  bool Readable(std::string_view member) const { return Getter(member) != nullptr; }
  // The element class's getter of member; nullptr when it has none.
  const MemberInfo* Getter(std::string_view member) const;
  // The member of record that getter (from Getter) reads, without looking it
  // up by name again: a walk reads the same members of every record.
  Variant Read(Object& record, const MemberInfo& getter) const;
  // The member, pseudo-member or extra field a CSV column names (any case),
  // canonically spelt; "" for none.
  std::string ColumnName(const Records& records, std::string_view header) const;
  // The columns an export writes: the writable members, then the extra
  // fields of the scope.
  std::vector<std::string> ExportColumns(const Records& records) const;
  const std::vector<std::string>& pseudo_members() const { return d_.pseudo_members; }
  // The record key (column name) a field member reads and writes ("FNumber"
  // for Number, any case of the member's name); "" for a member that is no
  // field.
  std::string FieldKey(std::string_view member) const;

 protected:
  // The value of the scope option; "" when it is not given.
  std::string ScopeValue(const Args& args) const;

 private:
  Description d_;
};

// The chart of accounts: QXCGL.AccountSet of Account, with the pseudo-member
// ItemClasses (the codes of the item classes an account is analysed by).
const RecordKind& AccountKind();
// The currency list: QXCGL.CurrencySet of Currencyx.
const RecordKind& CurrencyKind();
// The voucher groups: QXCGL.VoucherGroupSet of VoucherGroup, by word.
const RecordKind& VoucherGroupKind();

// The number a record carries (its Number member).
std::string NumberOf(Entity& record);

// text as a text literal of the filter language: 'O''Brien'.
std::string FilterLiteral(std::string_view text);

// The same error with "context: " before its text.
AutomationError InContext(const AutomationError& e, std::string_view context);
// The context of an error in writing `member`: "CONTEXT, MEMBER", or the
// member alone without a context.
std::string MemberContext(std::string_view context, std::string_view member);

// Writes value (as text) to the member named by the assignment, as a
// late-bound Let. Errors keep their number; their text names the member
// (after `context` when one is given).
void ApplyAssignment(Object& record, const Assignment& assignment, std::string_view context = {});

// The record an entity carries (its property bag's dictionary).
DictionaryPtr RecordOf(const Entity& record);

// The object as a late-bound target.
Variant Late(Object& object);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_RECORD_ACCESS_H_
