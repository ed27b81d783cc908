/*
 * Converts one column of the current SQLite row into a Variant, chosen by the column's storage
 * type.
 */
#include "raw_column.h"

#include <limits>
#include <string>

namespace qxcgl::bench {

Variant RawColumn(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: {
      const int64_t v = sqlite3_column_int64(stmt, i);
      // Integers that fit in 32 bits become a Long; wider ones, such as 5,000,000,000, become a
      // Decimal.
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return Variant(static_cast<int32_t>(v));
      return Variant(Decimal{v, 0});
    }
    case SQLITE_FLOAT:
      return Variant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
      // The byte count is passed, so the text is not cut short at an embedded NUL.
      return Variant(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                 sqlite3_column_bytes(stmt, i)));
    // NULL and blob columns both become Null.
    default:
      return Variant::Null();
  }
}

}  // namespace qxcgl::bench
