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

}  // namespace

int32_t NextRecordId(store::Connection& connection, const std::string& table,
                     const std::string& id_column) {
  return ReserveRecordIds(connection, table, id_column, 1);
}

int32_t ReserveRecordIds(store::Connection& connection, const std::string& table,
                         const std::string& id_column, int32_t count) {
  std::unique_ptr<store::Statement> highest = connection.Prepare(
      "SELECT max(" + store::QuoteIdentifier(id_column) + ") FROM " + store::QuoteIdentifier(table));
  const Variant stored = highest->Step() ? highest->Column(0) : Variant::Null();
  const int64_t in_table = stored.IsNull() ? 0 : static_cast<int64_t>(CDbl(stored));
  const int64_t first = std::max(in_table, LastValue(connection, table)) + 1;
  Advance(connection, table, first + count - 1);
  return static_cast<int32_t>(first);
}

int32_t NextCounterValue(store::Connection& connection, const std::string& name, int32_t floor) {
  return Advance(connection, name, std::max<int64_t>(floor, LastValue(connection, name)) + 1);
}

int32_t NextRowVersion(store::Connection& connection) {
  return Advance(connection, kRowVersion, LastValue(connection, kRowVersion) + 1);
}

int32_t LastRowVersion(store::Connection& connection) {
  return static_cast<int32_t>(LastValue(connection, kRowVersion));
}

}  // namespace qxcgl::data
