// The ledger's counters: identifiers that are never given out twice, and
// the ledger-wide row version that every write draws. A ledger file keeps
// them in table t_Sequence, which its one writer at a time advances; a
// server ledger draws identifiers and row versions from sequences of the
// server, which concurrent writers draw from without waiting for each
// other (a rolled-back write leaves a gap), and its other counters from
// t_Sequence under a held key.
#ifndef QXCGL_SUITE_DATA_SEQUENCES_H_
#define QXCGL_SUITE_DATA_SEQUENCES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "store/connection.h"

namespace qxcgl::data {

// A new identifier for a row of table: above every identifier the table
// holds and every one handed out before, so a deleted record's identifier
// is never reused. REQUIRES: inside a write transaction.
int32_t NextRecordId(store::Connection& connection, const std::string& table,
                     const std::string& id_column);

// Reserves `count` new identifiers for rows of table at once, as many calls
// of NextRecordId would, in ascending order (in a ledger file one block;
// on a server, where writers draw at the same time, perhaps with gaps).
// REQUIRES: count >= 1; inside a write transaction.
std::vector<int32_t> ReserveRecordIds(store::Connection& connection, const std::string& table,
                                      const std::string& id_column, int32_t count);

// The next value of the counter `name`: above `floor` and above every value
// it gave before. REQUIRES: inside a write transaction.
int32_t NextCounterValue(store::Connection& connection, const std::string& name, int32_t floor);

// Draws the next row version: the ledger's count of writes, one more than
// any version drawn before. REQUIRES: inside a write transaction.
int32_t NextRowVersion(store::Connection& connection);

// The last row version drawn; 0 for a ledger never written since it got
// row versions.
int32_t LastRowVersion(store::Connection& connection);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_SEQUENCES_H_
