// MultiColumn, MultiSubColumn and their sets: the columns (an account and
// its debit or credit side) and sub-columns (a currency) of a multi-column
// ledger. They are dictionaries in the Vectors under the ledger's _Columns
// and _SubColumns keys; the sets and their element objects are live views
// of those Vectors, so whatever they change is saved with the ledger. None
// of these classes can be created by a client: they are reached through
// MultiLedger::get_Columns and get_SubColumns.
#ifndef QXCGL_MULTI_COLUMN_H_
#define QXCGL_MULTI_COLUMN_H_

#include <memory>
#include <string>
#include <utility>

#include "qxcgl/entity.h"
#include "qxcgl/properties.h"
#include "qxcgl/vector.h"

// The members of _MultiColumn in slot order (see account.h for the row
// kinds). Every field reads its key without a default: a numeric field
// whose key is absent raises 13, an absent text field reads "". Writes
// store the value as given (no value removes the key).
#define QXCGL_MULTI_COLUMN_MEMBERS(PROTOCOL, FIELD, OWN)                                \
  OWN(Modified)                                                                         \
  OWN(Properties)                                                                       \
  FIELD(ColumnID, "FColumnID", Long, 0, LetGet, ReadWith(&ReadWithoutDefault))          \
  FIELD(ColumnName, "FColumnName", String, "", LetGet, ReadWith(&ReadWithoutDefault))   \
  FIELD(AccountID, "FAccountID", Long, 0, LetGet, ReadWith(&ReadWithoutDefault))        \
  FIELD(AccountNumber, "FAccountNumber", String, "", Get, ReadWith(&ReadWithoutDefault)) \
  FIELD(DC, "FDC", Long, 0, LetGet, ReadWith(&ReadWithoutDefault))                      \
  OWN(DCText)

// The members of _MultiSubColumn in slot order, read and written as the
// column fields are.
#define QXCGL_MULTI_SUB_COLUMN_MEMBERS(PROTOCOL, FIELD, OWN)                                    \
  OWN(Modified)                                                                                 \
  OWN(Properties)                                                                               \
  FIELD(CurrencyID, "FCurrencyID", Long, 0, LetGet, ReadWith(&ReadWithoutDefault))              \
  FIELD(SerialNo, "FSerialNo", Long, 0, LetGet, ReadWith(&ReadWithoutDefault))                  \
  FIELD(SubColumnName, "FSubColumnName", String, "", LetGet, ReadWith(&ReadWithoutDefault))     \
  FIELD(CurrencyNumber, "FCurrencyNumber", String, "", Get, ReadWith(&ReadWithoutDefault))      \
  FIELD(ExchangeRate, "FExchangeRate", Double, 0, Get, ReadWith(&ReadWithoutDefault))

#pragma GCC visibility push(default)
namespace qxcgl {

// The value stored under the field's key with no default: an object as it
// is, anything else as its text ("" for an absent key, Null or Empty), so
// that the conversion to a numeric type raises 13 for an absent key.
Variant ReadWithoutDefault(const BagObject& self, const FieldDesc& field);

// The view of one record dictionary of a column list: a bag that shares the
// dictionary (no copy) and reports its writes to the change flag it was
// given; the dictionary's modified mark is cleared when the view is made.
class MultiRecord : public BagObject {
 public:
  // The change flag the view was given.
  bool get_Modified() const;

 protected:
  MultiRecord(const DictionaryPtr& record, ChangeFlagPtr flag);
};

class MultiColumn : public MultiRecord {
 public:
  MultiColumn(const DictionaryPtr& column, ChangeFlagPtr flag) : MultiRecord(column, std::move(flag)) {}
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // The localized "借" when DC is 1, otherwise the localized "贷". DC is
  // read first (13 when FDC is absent); both words are then looked up on
  // every read, "借" before "贷".
  std::string get_DCText() const;

  QXCGL_MULTI_COLUMN_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)
};

class MultiSubColumn : public MultiRecord {
 public:
  MultiSubColumn(const DictionaryPtr& sub_column, ChangeFlagPtr flag) : MultiRecord(sub_column, std::move(flag)) {}
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  QXCGL_MULTI_SUB_COLUMN_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)
};

// What both column lists share: a Vector of record dictionaries addressed
// from 1 and the list's change flag, whose i-th child is the change flag
// of position i (children are made on demand and stay with positions).
class MultiRecordSet : public LibraryObject {
 public:
  // The set's own mark or any record's.
  bool get_Modified() const;
  int32_t get_Count() const;
  // Drops the records past n, with their change flags, or appends empty
  // records up to n; marks the set changed either way. The vector's error
  // passes for n below 0.
  void put_Count(int32_t n);
  // Removes the record at index and its change flag (later flags move down
  // with their records).
  void Remove(int32_t index);
  // Appends an empty record, or inserts one at index (an Integer, Long or
  // Decimal; 13 for anything else) with the vector's own Insert (9 outside
  // LowerBound..UpperBound + 1). Change flags are not moved by an insertion.
  void Add(const Variant& index = Variant::Missing());

 protected:
  MultiRecordSet(VectorPtr records, ChangeFlagPtr flag) : records_(std::move(records)), flag_(std::move(flag)) {}
  // The dictionary at index (an empty slot receives a new empty dictionary
  // first) and the change flag of that position.
  std::pair<DictionaryPtr, ChangeFlagPtr> RecordAt(int32_t index);
  const VectorPtr& records() const { return records_; }
  const ChangeFlagPtr& flag() const { return flag_; }

 private:
  VectorPtr records_;
  ChangeFlagPtr flag_;
};

// The columns of one ledger.
class MultiColumnSet : public MultiRecordSet {
 public:
  // Works on the ledger's _Columns vector and its "_Columns" change flag
  // themselves.
  MultiColumnSet(VectorPtr columns, ChangeFlagPtr flag) : MultiRecordSet(std::move(columns), std::move(flag)) {}
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // A new view over the column at index with the change flag of that
  // position. 9 outside the vector.
  std::shared_ptr<MultiColumn> get_Item(int32_t index);
  // Walks the columns with a 16-bit position; each column reports to its
  // position's change flag.
  ObjectPtr NewEnum() const;

  // Exchange sort, ascending by FAccountNumber (VB comparison of the stored
  // values: text against text case-sensitively, so "10" before "9");
  // columns with equal numbers may change their order. Only the
  // dictionaries move: change flags stay with their positions and the set
  // is not marked changed. Nothing happens for at most one column.
  void SortByAccountNumber();
  // Puts every debit column (FDC = 1) ahead of every credit column
  // (FDC = 0) by swapping each credit column with the first debit column
  // after it, stopping once a swap used the last position; their order is
  // not kept. Columns with any other FDC never move (an absent FDC counts
  // as 0, as Empty = 0 does). Flags and the change mark as for the other
  // sort. Both sorts raise 424 when a slot they compare holds no
  // dictionary.
  void SortByDC();
};

// The sub-columns of one ledger.
class MultiSubColumnSet : public MultiRecordSet {
 public:
  // Works on the ledger's _SubColumns vector and its "_SubColumns" change
  // flag themselves.
  MultiSubColumnSet(VectorPtr sub_columns, ChangeFlagPtr flag)
      : MultiRecordSet(std::move(sub_columns), std::move(flag)) {}
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  std::shared_ptr<MultiSubColumn> get_Item(int32_t index);
  ObjectPtr NewEnum() const;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_MULTI_COLUMN_H_
