// How qxcgl shows vouchers: a table of list rows, one voucher as header
// lines and a table of its lines, and the voucher's record tree as JSON
// (keys as the record's column names, lines under _Entries, details under
// _Details).
#ifndef QXCGL_TOOLS_QXCGL_VOUCHER_OUTPUT_H_
#define QXCGL_TOOLS_QXCGL_VOUCHER_OUTPUT_H_

#include <ostream>
#include <string>

#include "qxcgl/recordset.h"
#include "qxcgl/voucher.h"

namespace qxcgl::cli {

// The workflow state of a voucher record as words: "deleted", "checked",
// "approved", "cashed", "posted" as they apply, comma-separated;
// "unchecked" when none does.
std::string StatusWords(const Dictionary& record);

// One line per list row: ID, period, group-number, date, reference, debit
// total and status.
void PrintVoucherTable(std::ostream& out, const Recordset& rows);

// The list rows as a JSON array of objects keyed by the column names.
void PrintVoucherRowsJson(std::ostream& out, const Recordset& rows);

// The voucher's header as "name  value" lines, then its lines as a table
// with a totals row.
void PrintVoucher(std::ostream& out, Voucher& voucher);

// The lines of a voucher or template as a table with a totals row; an
// amount of 0 shows blank.
void PrintEntryTable(std::ostream& out, VoucherEntrySet& lines);

// The voucher's record tree as one JSON object.
void PrintVoucherJson(std::ostream& out, const Voucher& voucher);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_VOUCHER_OUTPUT_H_
