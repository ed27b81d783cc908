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

// One kind of record: its collection class, its entity class and how the
// command shows it. Collections are driven through the members every kind
// shares (ExistenceCheck(ID, Number), Item, CreateNew(Number, Name), Remove)
// and entities through their Number member and their property bag.
class RecordKind {
 public:
  RecordKind(std::string noun, std::string set_prog_id, const TypeInfo* element,
             std::vector<std::pair<std::string, std::string>> field_keys, std::vector<ListColumn> columns)
      : noun_(std::move(noun)),
        set_prog_id_(std::move(set_prog_id)),
        element_(element),
        field_keys_(std::move(field_keys)),
        columns_(std::move(columns)) {}

  // "account", "currency": the kind in messages.
  const std::string& noun() const { return noun_; }
  // The element class's name: "Account", "Currencyx".
  const std::string& class_name() const;
  const std::vector<ListColumn>& columns() const { return columns_; }

  // A new collection (QXCGL.AccountSet, ...).
  std::shared_ptr<Collection> NewSet() const;
  // The full record numbered `number` (compared in upper case, the way
  // numbers are stored). Raises error 5 when there is none.
  std::shared_ptr<Entity> Find(Collection& set, std::string_view number) const;
  // The full record with identifier id; error 5 when there is none.
  std::shared_ptr<Entity> FindById(Collection& set, int32_t id) const;
  // A new unsaved record.
  std::shared_ptr<Entity> CreateNew(Collection& set) const;
  // Raises error 457 when the record's number belongs to another record.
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
};

// The chart of accounts: QXCGL.AccountSet of Account.
const RecordKind& AccountKind();
// The currency list: QXCGL.CurrencySet of Currencyx.
const RecordKind& CurrencyKind();

// The number a record carries (its Number member).
std::string NumberOf(Entity& record);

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
