// Reading and writing the rows of one table: the generic statements that
// the data components build their list, create, update and delete calls
// from. Table and column names come from the program's description of a
// record kind; column names in written rows come from callers and are
// checked against the kind's list. Run them inside a Transaction so that a
// call stores everything or nothing.
#ifndef QXCGL_STORE_ROWS_H_
#define QXCGL_STORE_ROWS_H_

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qxcgl/recordset.h"
#include "store/column_list.h"
#include "store/connection.h"
#include "store/filter.h"

namespace qxcgl::store {

// Column values of one row to write, in the order given.
using ColumnValues = std::vector<std::pair<std::string, Variant>>;

// The value of column in values (compared exactly); nullptr when absent.
Variant* FindValue(ColumnValues& values, std::string_view column);
const Variant* FindValue(const ColumnValues& values, std::string_view column);

// The amount a Currency column holds as the store returns it: the integer
// count of ten-thousandths (see connection.h).
Currency StoredAmount(const Variant& stored);

// A value read from a column that values of `type` were written to, back in
// that type (a Boolean from its integer, an amount from its count of
// ten-thousandths); Null stays Null, and VT::Variant keeps the value as read.
Variant ReadAs(Variant stored, VT type);

// SELECT columns FROM table [WHERE where] [ORDER BY order_by], every row
// read. The field names are the columns' canonical names. `types` is empty,
// or gives per column the type to read it as (see ReadAs).
// REQUIRES: order_by comes from CompileSort (or is empty).
RecordsetData SelectRows(Connection& connection, std::string_view table, const ColumnList& columns,
                         const CompiledFilter& where, std::string_view order_by,
                         std::span<const VT> types = {});

// As SelectRows, but the rows are read from the database as readers of the
// result first reach them, on `connection`, which `owner` (a pool's lease,
// say) keeps open for this reading alone until the last row has been read
// or the result is dropped. REQUIRES: no transaction of the connection is
// open, so that nothing else can change what the reading sees.
RecordsetData SelectRowsAsReached(std::shared_ptr<void> owner, Connection& connection, std::string_view table,
                                  const ColumnList& columns, const CompiledFilter& where,
                                  std::string_view order_by, std::span<const VT> types = {});

// Inserts a row. Raises 5 for a column that `allowed` lacks or that
// appears twice.
void InsertRow(Connection& connection, std::string_view table, const ColumnList& allowed,
               const ColumnValues& values);

// Updates the rows that where selects and returns how many there were (0
// without values to write). Raises 5 for a column that `allowed` lacks or that appears twice, and
// for an empty condition (a slip that would change every row).
int64_t UpdateRows(Connection& connection, std::string_view table, const ColumnList& allowed,
                   const ColumnValues& values, const CompiledFilter& where);

// Deletes the rows that where selects and returns how many there were.
// Raises 5 for an empty condition.
int64_t DeleteRows(Connection& connection, std::string_view table, const CompiledFilter& where);

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_ROWS_H_
