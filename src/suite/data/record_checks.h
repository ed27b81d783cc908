// The checks every write of a described kind passes before anything is
// stored: a usable number, and references that name existing records.
#ifndef QXCGL_SUITE_DATA_RECORD_CHECKS_H_
#define QXCGL_SUITE_DATA_RECORD_CHECKS_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/connection.h"
#include "store/rows.h"
#include "suite/data/record_kind.h"

namespace qxcgl::data {

// Raises store::kRuleBroken, beginning with `what`, for text that is not
// valid UTF-8 or holds a control character (C0, DEL or C1; tabs and line
// breaks too): such text shows differently on every screen, and no CSV or
// JSON export can carry it back unchanged.
void CheckText(const std::string& what, std::string_view text);

// Raises store::kMissingValue for an empty number and store::kRuleBroken for
// one that CheckText refuses, begins or ends with a space, or is longer
// than the kind allows: such numbers cannot be told apart on screen or
// would place the record wrongly in a tree.
void CheckNumberText(const RecordKind& kind, std::string_view number);

// CheckText for the value of each writable text column, naming `where`
// ("voucher line 2") and the column.
void CheckTexts(const RecordKind& kind, const store::ColumnValues& values, const std::string& where);

// Raises store::kBrokenReference, naming the column, for a value of a
// referring column that names no record of the referred table.
void CheckReferences(store::Connection& connection, const RecordKind& kind,
                     const store::ColumnValues& values);

// The first value that sql (with the one parameter id) selects; Empty when
// it selects no row. For the questions a delete asks: who uses record id?
Variant FirstValue(store::Connection& connection, const std::string& sql, int32_t id);

// Runs one statement of a rule with its parameters (?1, ?2, ...).
void RunStatement(store::Connection& connection, const std::string& sql, const std::vector<Variant>& params);

// A question a delete asks: sql selects, for the identifier ?1, the name
// of the first record that uses it; `phrase` says how ("is used by
// voucher template").
struct UseQuery {
  const char* sql;
  const char* phrase;
};

// Raises store::kBrokenReference ("WHAT PHRASE NAME and cannot be
// deleted") for the first query that finds a user of record id.
void RefuseIfUsed(store::Connection& connection, std::span<const UseQuery> uses, int32_t id,
                  const std::string& what);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_RECORD_CHECKS_H_
