/*
 * Hands out the ledger's counters from table t_Sequence, or, on a PostgreSQL connection, record
 * identifiers and row versions from server sequences. LastValue reads a counter's stored last
 * value, 0 when it has no row. Advance upserts a new value and refuses anything above the Long
 * range. Each file-ledger draw is therefore a read then a write, and both belong in the caller's
 * write transaction.
 */
#include "suite/data/sequences.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/errors.h"

namespace qxcgl::data {
namespace {

constexpr const char* kRowVersion = "row version";

int64_t LastValue(store::Connection& connection, const std::string& name) {
  std::unique_ptr<store::Statement> stmt =
      connection.Prepare("SELECT FLast FROM t_Sequence WHERE FName = ?");
  stmt->Bind(1, Variant(name));
  return stmt->Step() ? static_cast<int64_t>(CDbl(stmt->Column(0))) : 0;
}

// Stores `value` as the counter's last value and returns it as a Long.
int32_t Advance(store::Connection& connection, const std::string& name, int64_t value) {
  // This is checked before the narrowing cast below, so a counter past 2147483647 raises instead
  // of wrapping negative.
  if (value > std::numeric_limits<int32_t>::max()) {
    Raise(store::kStoreFailure, "the ledger's counter " + name + " has run out of values");
  }
  std::unique_ptr<store::Statement> stmt = connection.Prepare(
      "INSERT INTO t_Sequence (FName, FLast) VALUES (?, ?) "
      "ON CONFLICT (FName) DO UPDATE SET FLast = excluded.FLast");
  stmt->Bind(1, Variant(name));
  stmt->Bind(2, Variant(static_cast<int32_t>(value)));
  stmt->Step();
  return static_cast<int32_t>(value);
}

bool OnServer(const store::Connection& connection) {
  return connection.dialect() == store::SqlDialect::kPostgres;
}

// The server sequence that the identifiers of table's rows come from.
std::string IdSequence(const std::string& table) { return table + "_id"; }

}  // namespace

int32_t NextRecordId(store::Connection& connection, const std::string& table,
                     const std::string& id_column) {
  return ReserveRecordIds(connection, table, id_column, 1).front();
}

std::vector<int32_t> ReserveRecordIds(store::Connection& connection, const std::string& table,
                                      const std::string& id_column, int32_t count) {
  std::vector<int32_t> ids;
  ids.reserve(static_cast<size_t>(count));
  if (OnServer(connection)) {
    std::unique_ptr<store::Statement> draw =
        connection.Prepare("SELECT nextval(CAST(? AS regclass)) FROM generate_series(1, ?)");
    draw->BindAll(std::vector<Variant>{Variant(IdSequence(table)), Variant(count)});
    while (draw->Step()) ids.push_back(CLng(draw->Column(0)));
    return ids;
  }
  // A ledger file starts above the larger of the table's highest identifier and the counter's last
  // value, so identifiers of deleted rows are skipped too.
  std::unique_ptr<store::Statement> highest = connection.Prepare(
      "SELECT max(" + store::QuoteIdentifier(id_column) + ") FROM " + store::QuoteIdentifier(table));
  const Variant stored = highest->Step() ? highest->Column(0) : Variant::Null();
  const int64_t in_table = stored.IsNull() ? 0 : static_cast<int64_t>(CDbl(stored));
  // Advance stores the top of the block, and the first identifier is worked back from it. With
  // max(in_table, last) = 40 and count 3, the counter becomes 43 and the identifiers are 41, 42
  // and 43.
  const int32_t first = Advance(connection, table, std::max(in_table, LastValue(connection, table)) + count) -
                        count + 1;
  for (int32_t i = 0; i < count; ++i) ids.push_back(first + i);
  return ids;
}

int32_t NextCounterValue(store::Connection& connection, const std::string& name, int32_t floor) {
  // The key is held before the read so that two writers of one counter cannot both read the same
  // last value.
  store::HoldKey(connection, "counter " + name);
  return Advance(connection, name, std::max<int64_t>(floor, LastValue(connection, name)) + 1);
}

int32_t NextRowVersion(store::Connection& connection) {
  if (OnServer(connection)) {
    std::unique_ptr<store::Statement> draw = connection.Prepare("SELECT nextval('qxcgl_row_version')");
    draw->Step();
    return CLng(draw->Column(0));
  }
  return Advance(connection, kRowVersion, LastValue(connection, kRowVersion) + 1);
}

int32_t LastRowVersion(store::Connection& connection) {
  if (OnServer(connection)) {
    std::unique_ptr<store::Statement> last = connection.Prepare(
        "SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM qxcgl_row_version");
    last->Step();
    return CLng(last->Column(0));
  }
  return static_cast<int32_t>(LastValue(connection, kRowVersion));
}

}  // namespace qxcgl::data
