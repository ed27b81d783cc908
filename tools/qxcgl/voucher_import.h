// Vouchers in files: the CSV and JSON forms that `vouchers export` writes
// and `vouchers import` reads, and the import itself, all vouchers or none.
//
// CSV: a header row naming the columns (any order, any case), then one row
// per voucher line:
//
//   voucher      a label that holds the rows of one voucher together: its
//                rows follow each other, and a label is not used twice
//   date         the voucher's date, YYYY-MM-DD
//   group        its group word (记, 收, ...); empty: the default group
//   number       its number; empty or 0: the next free number
//   reference    its reference text
//   account      the line's account number
//   dc           D (debit) or C (credit)
//   amount       the amount, up to 4 decimals
//   explanation  the line's explanation
//   currency     the line's currency code; empty: the base currency
//   amount_for   the amount in that currency
//   rate         the exchange rate
//
// voucher, date, account, dc and amount must be there. A voucher's date,
// group, number and reference are given on its first row; later rows leave
// them empty or repeat them.
//
// JSON: one voucher object as `vouchers show --json` prints it, or an array
// of them as `vouchers export --json` prints; from each it reads FDate,
// FGroup, FNumber, FReference and the lines under _Entries (FAccountNumber,
// FDC, FAmount, FExplanation, FCurrencyNumber, FAmountFor, FExchangeRate).
// The other keys are what the ledger fills in and are passed over. Lines
// with item details (_Details) are refused: the import cannot carry them.
#ifndef QXCGL_TOOLS_QXCGL_VOUCHER_IMPORT_H_
#define QXCGL_TOOLS_QXCGL_VOUCHER_IMPORT_H_

#include <ostream>
#include <string_view>
#include <vector>

#include "voucher_access.h"

namespace qxcgl::cli {

// The vouchers of a CSV text. Raises error 5 naming the line for malformed
// CSV, a missing or unknown column, and a field that is not of its kind.
std::vector<VoucherDraft> ReadVoucherCsv(std::string_view text);

// The vouchers of a JSON text. Raises error 5 naming the line for malformed
// JSON and for a value that is not of its kind.
std::vector<VoucherDraft> ReadVoucherJson(std::string_view text);

// Builds every voucher, then saves them in file order in one batch of the
// ledger (qxcgl::LedgerBatch): when a save fails, or the process is killed
// before the end, nothing of the import is stored. A progress bar shows on
// a terminal. Errors keep their automation number and name the line of the
// voucher. Returns the number of vouchers imported.
size_t ImportVouchers(VoucherSet& set, const std::vector<VoucherDraft>& drafts);

// The CSV header the export writes.
void WriteVoucherCsvHeader(std::ostream& out);
// One row per line of the voucher. Raises 5 for a voucher whose lines
// carry item details, which CSV cannot hold.
void WriteVoucherCsv(std::ostream& out, Voucher& voucher, CurrencyCodes& currencies);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_VOUCHER_IMPORT_H_
