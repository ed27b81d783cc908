// Importing records of a kind from CSV: all rows or none.
#ifndef QXCGL_TOOLS_QXCGL_RECORD_IMPORT_H_
#define QXCGL_TOOLS_QXCGL_RECORD_IMPORT_H_

#include <string_view>

#include "record_access.h"

namespace qxcgl::cli {

// Imports the records of csv_text into records (of kind): a header row of
// columns the kind's records take (its writable members, pseudo-members
// and the scope's extra fields, any case; the key member required), then
// one record per row. An empty field leaves its member as a new record has
// it; a field loses the quote an export put before a formula (CsvText).
//
// Every row is checked before anything is stored: its record is built and
// every write applied, and its key must be new to the ledger and to the
// file. Then the records are saved in file order in one batch of the
// ledger (qxcgl::LedgerBatch): when a save fails, or the process is killed
// before the end, nothing of the import is stored. Errors keep their
// automation number and name the CSV line. Returns the number imported.
size_t ImportRecords(const RecordKind& kind, Records& records, std::string_view csv_text);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_RECORD_IMPORT_H_
