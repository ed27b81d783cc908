// The voucher import, all vouchers or none, and the CSV form of the export
// (voucher_files.h describes both forms).
#ifndef QXCGL_TOOLS_QXCGL_VOUCHER_IMPORT_H_
#define QXCGL_TOOLS_QXCGL_VOUCHER_IMPORT_H_

#include <ostream>
#include <vector>

#include "voucher_access.h"
#include "voucher_files.h"

namespace qxcgl::cli {

// Builds every voucher, then saves them in file order in one batch of the
// ledger (qxcgl::LedgerBatch): when a save fails, or the process is killed
// before the end, nothing of the import is stored. A progress bar shows on
// a terminal. Errors keep their automation number and name the line of the
// voucher. Returns the number of vouchers imported.
size_t ImportVouchers(VoucherSet& set, const std::vector<VoucherDraft>& drafts);

// The CSV header the export writes.
void WriteVoucherCsvHeader(std::ostream& out);
// One row per line of the voucher, its texts as CsvText writes them.
void WriteVoucherCsv(std::ostream& out, Voucher& voucher, VoucherCodes& codes);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_VOUCHER_IMPORT_H_
