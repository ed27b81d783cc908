// MultiLedger and MultiLedgerSet: saved layouts of a multi-column ledger
// report of one account. A layout travels as one dictionary tree: the
// ledger's record holds its columns as a Vector of dictionaries under
// _Columns and its sub-columns under _SubColumns. It is read from
// QXSGLMCLedger.MultiColumnLedgerInfo and written through
// QXSGLMCLedger.MultiColumnLedgerUpdate in one call each.
#ifndef QXCGL_MULTI_LEDGER_H_
#define QXCGL_MULTI_LEDGER_H_

#include <memory>
#include <string>

#include "qxcgl/collection.h"
#include "qxcgl/entity.h"
#include "qxcgl/multi_column.h"

// The members of _MultiLedger in slot order (see account.h for the row
// kinds).
#define QXCGL_MULTI_LEDGER_MEMBERS(PROTOCOL, FIELD, OWN)                 \
  OWN(LedgerID)                                                          \
  PROTOCOL(Properties)                                                   \
  PROTOCOL(Refresh)                                                      \
  PROTOCOL(SaveChanges)                                                  \
  PROTOCOL(CancelChanges)                                                \
  FIELD(AccountID, "FAccountID", Long, 0, GetLet, Vod())                 \
  FIELD(LedgerName, "FLedgerName", String, "", GetLet, Vod())            \
  FIELD(AccountNumber, "FAccountNumber", String, "", Get, Vod())         \
  FIELD(AccountName, "FAccountName", String, "", Get, Vod())             \
  OWN(Columns)                                                           \
  OWN(SubColumns)

#pragma GCC visibility push(default)
namespace qxcgl {

// The entity protocol with these differences: Construct takes LedgerID
// from FLedgerID of any record (an absent key gives 0); after Construct,
// Refresh and CancelChanges the dictionary's modified mark is set, and
// SaveChanges sends whenever that mark is set, so a ledger is sent on every
// SaveChanges; SaveChanges writes no machine name or IP address. Clients
// cannot create a ledger: MultiLedgerSet hands them out.
class MultiLedger : public Entity {
 public:
  MultiLedger();
  static std::shared_ptr<MultiLedger> New() { return std::make_shared<MultiLedger>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_LedgerID() const { return id(); }

  // The columns. A record without _Columns (Nothing or absent) receives a
  // new empty Vector addressed from 1 directly in the dictionary (no change
  // mark). Each call returns a new set over the same Vector and the
  // "_Columns" child of the ledger's change flag.
  std::shared_ptr<MultiColumnSet> get_Columns() const;
  // The sub-columns, as get_Columns with _SubColumns.
  std::shared_ptr<MultiSubColumnSet> get_SubColumns() const;

  QXCGL_MULTI_LEDGER_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }

 private:
  // The Vector under key, made first when the record has none.
  VectorPtr ListVector(const char* key) const;
};

// The collection protocol with these differences: the list is always read
// from the server; Item takes the identifier only and hands the server
// ViewDisable and Filter; ExistenceCheck needs the identifier; Remove
// deletes by identifier with no machine name or IP address.
class MultiLedgerSet : public Collection {
 public:
  MultiLedgerSet();
  static std::shared_ptr<MultiLedgerSet> New() { return std::make_shared<MultiLedgerSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // A ledger over the current row. 5 at end of file.
  std::shared_ptr<MultiLedger> GetCurrent() {
    return std::static_pointer_cast<MultiLedger>(Collection::GetCurrent());
  }
  std::shared_ptr<MultiLedger> GetNext() { return std::static_pointer_cast<MultiLedger>(Collection::GetNext()); }

  // For a numeric key: GetDetail(props, key as Long, ViewDisable by
  // reference, Filter by reference) and a ledger over the record returned
  // (an empty ledger with LedgerID 0 when it is no dictionary). 5 for any
  // other key, without a server call.
  std::shared_ptr<MultiLedger> Item(const Variant& key);
  // ExistenceCheck(props, ledger_id by reference) of the Info component,
  // which is created first; 5 after creating it when ledger_id is missing.
  int32_t ExistenceCheck(const Variant& ledger_id = Variant::Missing());
  // A new unsaved ledger (LedgerID 0) with the set's context; LedgerName
  // set to name when given. Nothing goes to the server.
  std::shared_ptr<MultiLedger> CreateNew(const Variant& name = Variant::Missing());
  // Delete(props, id by reference) of the Update component for a numeric,
  // non-zero key; 5 for any other key, without a server call. The held
  // recordset is not refreshed.
  void Remove(const Variant& key);

  // m_ViewDisable, handed to the server by Item; True when the set is made.
  bool get_ViewDisable() const { return view_disable_; }
  void put_ViewDisable(bool v) { view_disable_ = v; }

 protected:
  // GetList(props, ListOptions, Filter, Sort), the last three by reference.
  std::shared_ptr<Entity> NewElement() const override { return MultiLedger::New(); }

 private:
  bool view_disable_ = true;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_MULTI_LEDGER_H_
