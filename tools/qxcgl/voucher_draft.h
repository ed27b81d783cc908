// A voucher to be entered, as the user typed it or a file gave it: plain
// values, before any ledger is involved.
#ifndef QXCGL_TOOLS_QXCGL_VOUCHER_DRAFT_H_
#define QXCGL_TOOLS_QXCGL_VOUCHER_DRAFT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qxcgl/variant.h"
#include "voucher_text.h"

namespace qxcgl::cli {

// A record that a draft names: by its code where a person or a CSV file
// names it, by its identifier where a JSON record does, or both, which
// must then name the same record. Neither names none.
struct RecordRef {
  std::string code{};
  int32_t id = 0;

  bool empty() const { return code.empty() && id == 0; }
};

// One line of a voucher to be entered. An empty currency leaves the line
// in the base currency; the optional values are written only when given.
struct DraftLine {
  int source_line = 0;  // where it was given (a CSV line, a JSON line, a --line position)
  std::string account;
  int32_t dc = 1;
  Currency amount;
  std::string explanation;
  std::string currency{};  // a currency code
  std::optional<Currency> amount_for{};
  std::optional<double> rate{};
  RecordRef unit{};  // a measure unit, by its code
  std::optional<double> quantity{};
  std::optional<double> unit_price{};
  RecordRef settle_type{};  // a settlement type, by its number
  std::string settle_no{};
  std::string trans_no{};
  int32_t cash_flow = 0;  // the cash-flow item; 0 for none
  std::vector<DetailText> details{};  // by class and item code
};

// A voucher to be entered. No group takes the ledger's default group and
// number 0 the next free number; the year and period follow from the date.
struct VoucherDraft {
  int source_line = 0;
  std::string label;  // how the source names it: a CSV voucher label, "voucher 3"
  Date date;
  RecordRef group;  // a voucher group, by its word
  int32_t number = 0;
  std::string reference;
  int32_t attachments = 0;
  std::vector<DraftLine> lines;
};

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_VOUCHER_DRAFT_H_
