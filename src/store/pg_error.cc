#include "store/pg_error.h"

#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/pg_client.h"

namespace qxcgl::store {

namespace {

std::string Field(const PGresult* result, int code) {
  const char* value = result != nullptr ? Pq().resultErrorField(result, code) : nullptr;
  return value != nullptr ? value : "";
}

// The column list of a unique violation's detail, "a, b" from
// "Key (a, b)=(1, 2) already exists."; empty when the detail has another
// form. The values are left out: they are the caller's data, not the rule.
std::string KeyColumns(std::string_view detail) {
  constexpr std::string_view kOpen = "Key (";
  const size_t start = detail.find(kOpen);
  if (start == std::string_view::npos) return {};
  const size_t end = detail.find(")=(", start);
  if (end == std::string_view::npos) return {};
  return std::string(detail.substr(start + kOpen.size(), end - start - kOpen.size()));
}

std::string InTable(std::string what, const std::string& table) {
  return table.empty() ? what : what + " in " + table;
}

// libpq ends its messages with a newline.
std::string FirstLine(std::string_view message) {
  const size_t end = message.find('\n');
  return std::string(message.substr(0, end));
}

}  // namespace

bool IsConnectionLostState(std::string_view sqlstate) {
  return sqlstate.starts_with("08") || sqlstate == "57P01" || sqlstate == "57P02" ||
         sqlstate == "57P03";
}

void RaiseConnectionLost(const std::string& name, bool in_transaction) {
  Raise(kStoreFailure, std::string("the connection to the ledger server was lost") +
                           (in_transaction ? "; the transaction was rolled back: " : ": ") + name);
}

void RaisePgError(const PGresult* result, std::string_view fallback_message,
                  const std::string& name) {
  const std::string state = Field(result, PG_DIAG_SQLSTATE);
  const std::string table = Field(result, PG_DIAG_TABLE_NAME);
  const std::string constraint = Field(result, PG_DIAG_CONSTRAINT_NAME);
  std::string message = Field(result, PG_DIAG_MESSAGE_PRIMARY);
  if (message.empty()) message = FirstLine(fallback_message);

  if (state == "23505") {
    std::string columns = KeyColumns(Field(result, PG_DIAG_MESSAGE_DETAIL));
    if (columns.empty()) columns = constraint;
    Raise(kDuplicateValue, "duplicate value: another record has the same " +
                               InTable(columns, table));
  }
  if (state == "23503") {
    Raise(kBrokenReference,
          "broken reference: the record names a record that does not exist, or other "
          "records still name it");
  }
  if (state == "23502") {
    Raise(kMissingValue, "missing value: " + InTable(Field(result, PG_DIAG_COLUMN_NAME), table) +
                             " must have a value");
  }
  if (state == "23514") {
    if (!constraint.empty()) {
      Raise(kRuleBroken, "invalid value: the rule " + constraint + " does not hold");
    }
    Raise(kRuleBroken, "invalid value: a value breaks a rule of the ledger");
  }
  if (state == "P0001") {
    // RAISE EXCEPTION in one of the ledger's own rules; its text is written
    // for users.
    Raise(kRuleBroken, "invalid value: " + message);
  }
  if (state == "40001" || state == "40P01") {
    // The failed statement is undone; the work of the transaction before
    // it rests on data another writer has changed, so the caller rolls
    // the transaction back and runs it again.
    Raise(kStoreBusy, "another writer changed the same records at the same time; roll the "
                      "transaction back and run it again: " + name);
  }
  if (state == "55P03") Raise(kStoreBusy, "the ledger is in use by another writer: " + name);
  if (state == "25006") Raise(kStoreFailure, "the ledger is read-only: " + name);
  if (state == "25P02") {
    Raise(kStoreFailure,
          "an earlier error ended the transaction; it must be rolled back: " + name);
  }
  if (state == "53100") Raise(kStoreFailure, "the server's disk is full: " + name);
  Raise(kStoreFailure, "store error in " + name + ": " + message);
}

}  // namespace qxcgl::store
