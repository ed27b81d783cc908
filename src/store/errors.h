// Error numbers the store raises. Bad caller input (a filter or sort outside
// the grammar, a malformed connection text, a file that is not a ledger)
// raises 5; a value that cannot be stored raises 13. The numbers below are
// the store's own; every one carries a description that names the problem
// and never the connection text or any SQL.
#ifndef QXCGL_STORE_ERRORS_H_
#define QXCGL_STORE_ERRORS_H_

#include <cstdint>

namespace qxcgl::store {

// The store could not carry out the request (I/O error, full disk, a write
// to a read-only ledger, ...).
constexpr int32_t kStoreFailure = static_cast<int32_t>(0x80045000u);
// Another writer held the ledger longer than the busy timeout.
constexpr int32_t kStoreBusy = static_cast<int32_t>(0x80045001u);
// The ledger is damaged: its file cannot be read, is cut short, or its
// schema version is lost.
constexpr int32_t kStoreDamaged = static_cast<int32_t>(0x80045002u);

// A write broke one of the ledger's integrity rules; nothing was stored.
// Another record already has the same value in a unique column.
constexpr int32_t kDuplicateValue = static_cast<int32_t>(0x80045010u);
// The record names a record that does not exist, or is still named by others.
constexpr int32_t kBrokenReference = static_cast<int32_t>(0x80045011u);
// A required column has no value.
constexpr int32_t kMissingValue = static_cast<int32_t>(0x80045012u);
// A value breaks a rule of the ledger (a CHECK constraint).
constexpr int32_t kRuleBroken = static_cast<int32_t>(0x80045013u);
// The record was changed by another write since the caller read it.
constexpr int32_t kChangedSinceRead = static_cast<int32_t>(0x80045014u);

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_ERRORS_H_
