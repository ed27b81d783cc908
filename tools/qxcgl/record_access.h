// The record objects a qxcgl command drives, for each kind of record it
// handles (accounts, currencies): a new list, look-up of one record by number
// or identifier, and member writes by name through the late-bound layer, so
// that every write rule of the member applies.
#ifndef QXCGL_TOOLS_QXCGL_RECORD_ACCESS_H_
#define QXCGL_TOOLS_QXCGL_RECORD_ACCESS_H_

#include <memory>
#include <string>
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
  kName,    // by their Name alone, as typed
};

// One kind of record: its collection class, its entity class and how the
// command shows it. Collections are driven through the members every kind
// shares (ExistenceCheck(ID, key), Item, CreateNew, Remove) and entities
// through their key member (Number or Name) and their property bag.
class RecordKind {
 public:
  RecordKind(std::string noun, std::string set_prog_id, const TypeInfo* element,
             std::vector<std::pair<std::string, std::string>> field_keys, std::vector<ListColumn> columns,
             KeyStyle key_style = KeyStyle::kNumber)
      : noun_(std::move(noun)),
        set_prog_id_(std::move(set_prog_id)),
        element_(element),
        field_keys_(std::move(field_keys)),
        columns_(std::move(columns)),
        key_style_(key_style) {}

  // "account", "currency": the kind in messages.
  const std::string& noun() const { return noun_; }
  // The element class's name: "Account", "Currencyx".
  const std::string& class_name() const;
  const std::vector<ListColumn>& columns() const { return columns_; }
  KeyStyle key_style() const { return key_style_; }
  // The member that names a record: "Number" or "Name".
  const char* key_member() const { return key_style_ == KeyStyle::kNumber ? "Number" : "Name"; }
  // The key of a record, as its key member reads.
  std::string KeyOf(Entity& record) const;

  // A new collection (QXCGL.AccountSet, ...).
  std::shared_ptr<Collection> NewSet() const;
  // The full record with that key (a number is compared in upper case,
  // the way numbers are stored). Raises error 5 when there is none.
  std::shared_ptr<Entity> Find(Collection& set, std::string_view key) const;
  // The full record with identifier id; error 5 when there is none.
  std::shared_ptr<Entity> FindById(Collection& set, int32_t id) const;
  // A new unsaved record.
  std::shared_ptr<Entity> CreateNew(Collection& set) const;
  // Raises error 457 when the record's key belongs to another record.
  void CheckNumberFree(Collection& set, Entity& record) const;

  // The canonical name of the writable member `name` names (any case), ""
  // when there is none: members of the default interface with a Let and no
  // index.
  std::string WritableMemberName(std::string_view name) const;
  // All those members, in slot order.
  std::vector<std::string> WritableMembers() const;
  // The record key (column name) a field member reads and writes ("FNumber"
  // for Number, any case of the member's name); "" for a member that is no
  // field.
  std::string FieldKey(std::string_view member) const;

 private:
  std::string noun_;
  std::string set_prog_id_;
  const TypeInfo* element_;
  std::vector<std::pair<std::string, std::string>> field_keys_;
  std::vector<ListColumn> columns_;
  KeyStyle key_style_;
};

// The chart of accounts: QXCGL.AccountSet of Account.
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

// Writes value (as text) to the member named by the assignment, as a
// late-bound Let. Errors keep their number; their text names the member
// (after `context` when one is given).
void ApplyAssignment(Entity& record, const Assignment& assignment, std::string_view context = {});

// The record an entity carries (its property bag's dictionary).
DictionaryPtr RecordOf(const Entity& record);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_RECORD_ACCESS_H_
