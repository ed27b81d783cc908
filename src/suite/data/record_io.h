// Reading and writing records of a described kind on one connection: lists
// as recordsets, single records as dictionaries with their child lists, and
// the child rows that travel inside a parent's record.
#ifndef QXCGL_SUITE_DATA_RECORD_IO_H_
#define QXCGL_SUITE_DATA_RECORD_IO_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qxcgl/dictionary.h"
#include "qxcgl/recordset.h"
#include "store/connection.h"
#include "store/filter.h"
#include "store/rows.h"
#include "suite/data/record_kind.h"

namespace qxcgl::data {

// The records that `where` selects from the kind's read source, ordered by
// order_by (from store::CompileSort), as an open recordset whose fields are
// the kind's columns in their record types. Child lists are not listed.
RecordsetPtr ListRecords(store::Connection& connection, const RecordKind& kind,
                         const store::CompiledFilter& where, std::string_view order_by);

// As ListRecords, as a forward-only recordset (see
// Recordset::MakeForwardOnly) that reads its rows from the ledger as it
// reaches them, so that a walk holds one row at a time. The connection that
// `owner` keeps open serves the reading alone until its last row; inside a
// transaction the rows are read at once instead.
RecordsetPtr ListRecordsForwardOnly(std::shared_ptr<void> owner, store::Connection& connection,
                                    const RecordKind& kind, const store::CompiledFilter& where,
                                    std::string_view order_by);

// The first record that `where` selects, with its child lists; nullptr when
// none does.
DictionaryPtr ReadRecord(store::Connection& connection, const RecordKind& kind,
                         const store::CompiledFilter& where);

// The identifier of the first stored record that `where` selects; 0 when
// none does.
int32_t FindRecordId(store::Connection& connection, const RecordKind& kind,
                     const store::CompiledFilter& where);

// The number of the first stored record that `where` selects; "" when none
// does. REQUIRES: the kind has numbers.
std::string FindRecordNumber(store::Connection& connection, const RecordKind& kind,
                             const store::CompiledFilter& where);

// `"column" = ?` compared without regard to the case of ASCII letters.
store::CompiledFilter SameText(const std::string& column, const std::string& text);

// The text a record gives under key, blanks trimmed; "" when the key is
// absent, Empty or Null.
std::string RecordText(const Dictionary& record, std::string_view key);

// `where`, narrowed to records not marked deleted unless with_deleted (or
// the kind keeps no deleted records).
store::CompiledFilter OnlyLive(const RecordKind& kind, store::CompiledFilter where, bool with_deleted);

// `"id" <> ?` for the kind's identifier: every record but one.
store::CompiledFilter AllBut(const RecordKind& kind, int32_t id);

// The records of a child list as the parent's record carries them; none
// when it lacks the list. Raises 13 for a list that is not a Vector of
// Dictionaries.
std::vector<DictionaryPtr> ChildRecords(const Dictionary& record, const ChildList& list);

// Replaces the child rows of record `id` by the child lists that `record`
// carries (a missing list stores none, unless the list is kept when
// absent). Raises 13 for a list that is not a
// Vector of Dictionaries. REQUIRES: inside a transaction.
void WriteChildren(store::Connection& connection, const RecordKind& kind, int32_t id,
                   const Dictionary& record);

// Deletes the child rows of record `id`, grandchildren first.
// REQUIRES: inside a transaction.
void DeleteChildren(store::Connection& connection, const RecordKind& kind, int32_t id);

// Inserts a record's row and returns its identifier: for a kind with an
// identifier column, `id` when given (one reserved with ReserveRecordIds),
// else a new one from the table's counter (never one a deleted record
// had); 0 for a kind without, whose rows are child rows that no row
// names. REQUIRES: inside a transaction.
int32_t InsertRecord(store::Connection& connection, const RecordKind& kind,
                     store::ColumnValues values, int32_t id = 0);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_RECORD_IO_H_
