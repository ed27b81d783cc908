// Vouchers in files: the CSV and JSON forms that `vouchers export` writes
// and `vouchers import` reads, read into drafts without a ledger.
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
//   attachments  the number of documents attached to it; empty: 0
//   trans_date   the day of its business, YYYY-MM-DD; empty: none
//   handler      who handled it
//   foot_note    its foot note
//   account      the line's account number
//   dc           D (debit) or C (credit)
//   amount       the amount, up to 4 decimals
//   explanation  the line's explanation
//   currency     the line's currency code; empty: the base currency
//   amount_for   the amount in that currency
//   rate         the exchange rate
//   unit         the code of the line's measure unit
//   quantity     the quantity in that unit
//   unit_price   the price of one unit
//   settle_type  the number of the line's settlement type
//   settle_no    the settlement's number (a cheque's, say)
//   trans_no     the number of the line's transaction
//   cash_flow    the line's cash-flow item; empty: none
//   details      the line's item details, CLASS=ITEM separated by ';'
//
// voucher, date, account, dc and amount must be there. A voucher's fields
// (date to foot_note) are given on its first row; later rows leave them
// empty or repeat them. A text field may begin with a quote that the export
// put before a formula's first character (CsvText): the reader takes it
// off.
//
// JSON: one voucher object as `vouchers show --json` prints it, or an array
// of them as `vouchers export --json` prints; from each it reads FDate,
// FGroup and FGroupID (which must name the same group when both are
// given), FNumber, the keys of the fields that travel as they are
// (voucher_csv::kColumns: FReference, FAttachments, FTransDate, ...) and
// the lines under _Entries (FAccountNumber, FDC, FAmount, FCurrencyNumber,
// FAmountFor, FExchangeRate, FMeasureUnitID, FSettleTypeID, the keys of
// their fields, and the details under _Details by FItemClassNumber and
// FItemNumber). The other keys are what the ledger fills in and are passed
// over.
#ifndef QXCGL_TOOLS_QXCGL_VOUCHER_FILES_H_
#define QXCGL_TOOLS_QXCGL_VOUCHER_FILES_H_

#include <string_view>
#include <vector>

#include "voucher_draft.h"

namespace qxcgl::cli {

// The vouchers of a CSV text. Raises error 5 naming the line for malformed
// CSV, a missing or unknown column, and a field that is not of its kind.
std::vector<VoucherDraft> ReadVoucherCsv(std::string_view text);

// The vouchers of a JSON text. Raises error 5 naming the line for malformed
// JSON and for a value that is not of its kind.
std::vector<VoucherDraft> ReadVoucherJson(std::string_view text);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_VOUCHER_FILES_H_
