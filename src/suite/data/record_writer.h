// The generic write path of the Update components: each write is one
// transaction that stores the record with its child lists, applies the
// kind's rules and records the write in the audit table, or changes nothing.
#ifndef QXCGL_SUITE_DATA_RECORD_WRITER_H_
#define QXCGL_SUITE_DATA_RECORD_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "qxcgl/dictionary.h"
#include "store/connection.h"
#include "suite/data/record_kind.h"

namespace qxcgl::data {

// Who writes, for the audit table.
struct WriteContext {
  std::string user;          // the User ID of the caller's props string
  std::string machine_name;  // the caller's machine
  std::string ip_address;
};

// Stores a new record and returns its identifier. Raises store::kMissingValue
// for a kind with numbers when the number is missing, store::kDuplicateValue
// when another record has it, and whatever the kind's rules raise.
int32_t CreateRecord(store::Connection& connection, const RecordKind& kind,
                     const Dictionary& record, const WriteContext& context);

// Replaces record `id` by `record`: a writable column whose key is missing
// takes its fallback, and the child lists replace the stored ones. Raises 5
// when there is no record `id` (or it is marked deleted), and as
// CreateRecord.
void UpdateRecord(store::Connection& connection, const RecordKind& kind, int32_t id,
                  const Dictionary& record, const WriteContext& context);

// Records a write of record `id` of the kind named `noun` in the audit
// table, in the caller's transaction.
void RecordAudit(store::Connection& connection, std::string_view noun, int32_t id, Operation operation,
                 const WriteContext& context);

// Deletes record `id` with its child rows, or, for a kind that keeps
// deleted records, marks it deleted. Raises 5 when there is none, and
// whatever the kind's rules raise.
void DeleteRecord(store::Connection& connection, const RecordKind& kind, int32_t id,
                  const WriteContext& context);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_RECORD_WRITER_H_
