// What the line and detail sets share: a Vector of record dictionaries
// addressed from 1 together with the set's change flag, and the members of
// the views over one record.
#ifndef QXCGL_SRC_VOUCHERS_RECORD_LIST_H_
#define QXCGL_SRC_VOUCHERS_RECORD_LIST_H_

#include "core/change_flag.h"
#include "core/walkers.h"
#include "qxcgl/dictionary.h"
#include "qxcgl/vector.h"

namespace qxcgl::record_list {

// The dictionary at index. A slot holding Nothing or no object receives a
// new empty dictionary first. 9 outside the vector, 13 for an object that
// is no dictionary.
DictionaryPtr RecordAt(Vector& items, int32_t index);
// Drops the records at n+1..Count or appends empty ones up to n, then marks
// flag. With drop_flags the change-flag children of dropped positions go
// too. The vector's error passes for n below 0.
void Resize(Vector& items, ChangeFlag& flag, int32_t n, bool drop_flags);
// Removes the record at index and the change-flag child at that position.
void Remove(Vector& items, ChangeFlag& flag, int32_t index);
// How Add makes room at an index.
enum class Insertion {
  kShift,         // InsertIntoVector: append a copy of the last record, shift up
  kVectorInsert,  // the vector's own Insert
};
// Appends an empty record when index is missing; otherwise inserts one at
// index (an Integer, Long or Decimal, else 13), moving the records from
// there up by one. Marks flag.
void Add(Vector& items, ChangeFlag& flag, const Variant& index, Insertion how = Insertion::kShift);
// Walks the records with a 16-bit position; each element is built over its
// record and the change-flag child of its position.
ObjectPtr Enumerate(VectorPtr items, ChangeFlagPtr flag, ItemElementFactory make);

// The Modified (the view's change flag) and Properties (its bag) members of
// a view over one record.
void AddViewModified(TypeBuilder& b);
void AddViewProperties(TypeBuilder& b);

}  // namespace qxcgl::record_list

#endif  // QXCGL_SRC_VOUCHERS_RECORD_LIST_H_
