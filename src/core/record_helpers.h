// Record helpers shared by entities and collections: turning recordset rows
// into field dictionaries, deep copies of record trees, and insertion into a
// list of records.
#ifndef QXCGL_SRC_CORE_RECORD_HELPERS_H_
#define QXCGL_SRC_CORE_RECORD_HELPERS_H_

#include <cstdint>

#include "qxcgl/dictionary.h"
#include "qxcgl/recordset.h"
#include "qxcgl/vector.h"

namespace qxcgl {

// A new dictionary with one key per field of the current row, in field
// order. The recordset does not move. Raises 3021 without a current row.
DictionaryPtr RowToDictionary(const Recordset& rs);

// Reads successive rows of one recordset. The field names are laid out once;
// each row then costs one copy of that layout and one store per field, which
// matters where a collection builds an entity per row.
class RowReader {
 public:
  RowReader() = default;
  // Lays out the fields of rs. Raises 3704 for a closed rs.
  explicit RowReader(const Recordset& rs);
  // The same dictionary as RowToDictionary(rs).
  // REQUIRES: rs has the fields this reader was made from.
  DictionaryPtr Read(const Recordset& rs) const;

 private:
  DictionaryPtr layout_;
};

// A new vector (lower bound left at its default) of RowToDictionary of every
// row from the current one on; leaves the recordset at end of file.
VectorPtr RecordsetToVector(Recordset& rs);

// A copy that shares no Dictionary or Vector with dict at any depth; other
// objects are replaced by the result of their own late-bound Clone. The
// copy's modified mark is clear. nullptr gives nullptr.
DictionaryPtr DeepCopyDictionary(const DictionaryPtr& dict);

// A new vector with the same lower bound whose items are copied as the
// values of DeepCopyDictionary are.
VectorPtr DeepCopyVector(const Vector& vector);

// Appends a copy of the last item, moves the items from position on up by
// one and puts value at position; position may be one past the old upper
// bound. Raises 9 on an empty vector (it has no last item) and for a
// position outside the grown vector, keeping what was done before: the
// appended copy, and for a position below the lower bound the moves.
void InsertIntoVector(Vector& vector, int32_t position, Variant value);

}  // namespace qxcgl

#endif  // QXCGL_SRC_CORE_RECORD_HELPERS_H_
