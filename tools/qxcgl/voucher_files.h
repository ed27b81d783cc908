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
// voucher, date, account, dc and amount must be there. A voucher's date,
// group, number, reference and attachments are given on its first row;
// later rows leave them empty or repeat them. A text field may begin with
// a quote that the export put before a formula's first character
// (CsvText): the reader takes it off.
//
// JSON: one voucher object as `vouchers show --json` prints it, or an array
// of them as `vouchers export --json` prints; from each it reads FDate,
// FGroup and FGroupID (which must name the same group when both are
// given), FNumber, FReference, FAttachments and the lines under _Entries
// (FAccountNumber, FDC, FAmount, FExplanation, FCurrencyNumber, FAmountFor,
// FExchangeRate, FMeasureUnitID, FQuantity, FUnitPrice, FSettleTypeID,
// FSettleNo, FTransNo, FCashFlowItem, and the details under _Details by
// FItemClassNumber and FItemNumber). The other keys are what the ledger
// fills in and are passed over.
#ifndef QXCGL_TOOLS_QXCGL_VOUCHER_FILES_H_
#define QXCGL_TOOLS_QXCGL_VOUCHER_FILES_H_

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "voucher_draft.h"

namespace qxcgl::cli {

namespace voucher_csv {

// The columns of the CSV form, in the order the export writes them.
enum Column : size_t {
  kVoucher,
  kDate,
  kGroup,
  kNumber,
  kReference,
  kAttachments,
  kAccount,
  kDc,
  kAmount,
  kExplanation,
  kCurrency,
  kAmountFor,
  kRate,
  kUnit,
  kQuantity,
  kUnitPrice,
  kSettleType,
  kSettleNo,
  kTransNo,
  kCashFlow,
  kDetails,
  kColumnCount
};

inline constexpr std::array<const char*, kColumnCount> kColumnNames = {
    "voucher",  "date",       "group",    "number",    "reference", "attachments", "account",
    "dc",       "amount",     "explanation", "currency", "amount_for", "rate",      "unit",
    "quantity", "unit_price", "settle_type", "settle_no", "trans_no",  "cash_flow",  "details"};

// Whether the column holds text (CsvText), rather than a number or a date.
inline constexpr bool IsTextColumn(Column column) {
  switch (column) {
    case kDate: case kNumber: case kAttachments: case kDc: case kAmount: case kAmountFor: case kRate:
    case kQuantity: case kUnitPrice: case kCashFlow: case kColumnCount:
      return false;
    default:
      return true;
  }
}

}  // namespace voucher_csv

// The vouchers of a CSV text. Raises error 5 naming the line for malformed
// CSV, a missing or unknown column, and a field that is not of its kind.
std::vector<VoucherDraft> ReadVoucherCsv(std::string_view text);

// The vouchers of a JSON text. Raises error 5 naming the line for malformed
// JSON and for a value that is not of its kind.
std::vector<VoucherDraft> ReadVoucherJson(std::string_view text);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_VOUCHER_FILES_H_
