// Turning PostgreSQL errors (by SQLSTATE) into AutomationErrors with
// descriptions a user can act on.
#ifndef QXCGL_STORE_PG_ERROR_H_
#define QXCGL_STORE_PG_ERROR_H_

#include <libpq-fe.h>

#include <string>
#include <string_view>

namespace qxcgl::store {

// True for an SQLSTATE that means the session is gone: the connection
// class (08xxx) and the server ending the session (57P01..57P03).
bool IsConnectionLostState(std::string_view sqlstate);

// Raises the error that result (which failed) carries. name is the
// ledger's name for messages. A broken integrity rule raises
// kDuplicateValue, kBrokenReference, kMissingValue or kRuleBroken in the
// ledger's own terms (table, columns or the rule's name); a serialization
// failure or deadlock raises kStoreBusy, which the caller may retry by
// running the whole transaction again.
[[noreturn]] void RaisePgError(const PGresult* result, std::string_view fallback_message,
                               const std::string& name);

// The raise for a lost connection; in_transaction tells that a
// transaction was open and so was rolled back.
[[noreturn]] void RaiseConnectionLost(const std::string& name, bool in_transaction);

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_PG_ERROR_H_
