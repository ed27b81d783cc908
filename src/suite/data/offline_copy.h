// Filling the local offline copy from a server ledger.
#ifndef QXCGL_SUITE_DATA_OFFLINE_COPY_H_
#define QXCGL_SUITE_DATA_OFFLINE_COPY_H_

#include <functional>
#include <string_view>

#include "store/connection.h"
#include "suite/data/record_kind.h"

namespace qxcgl::data {

// Marks what a kind's copy answers: by default the kind's offline table.
// Runs in the sync's transaction of the local database, with the ledger
// read in the sync's snapshot.
using OfflineMarker = std::function<void(store::Connection& ledger, store::Connection& local)>;

// Adds the kind that kind() gives to those the local copy holds (once;
// later calls for the same function change nothing); kind() is called when
// the copy is made. Kinds are copied in the order they were added, so a kind
// comes after the kinds whose tables it refers to.
void AddOfflineKind(const RecordKind& (*kind)(), OfflineMarker mark = nullptr);

// Replaces the local copy of the offline kinds' tables by the rows of the
// ledger that props names, records its account set (Initial catalog) as
// the one the copy holds and marks what the copy answers (accounts: table
// 105, currencies: 120, ...); all in one transaction of the local database,
// from one consistent read of the ledger. Creates the local database when
// there is none.
void SyncLocalCopy(std::string_view props);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_OFFLINE_COPY_H_
