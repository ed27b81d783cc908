// Filling the local offline copy from a server ledger.
#ifndef QXCGL_SUITE_DATA_OFFLINE_COPY_H_
#define QXCGL_SUITE_DATA_OFFLINE_COPY_H_

#include <string_view>

namespace qxcgl::data {

// Replaces the local copy of the offline-capable tables by the rows of the
// ledger that props names, records its account set (Initial catalog) as
// the one the copy holds and marks the tables offline (accounts: 105,
// currencies: 120); all in one transaction of the local database, from one
// consistent read of the ledger. Creates the local database when there is
// none.
void SyncLocalCopy(std::string_view props);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_OFFLINE_COPY_H_
