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

// One line of a voucher to be entered. An empty currency leaves the line
// in the base currency; amount_for and rate are written only when given.
struct DraftLine {
  int source_line = 0;  // where it was given (a CSV line, a JSON line, a --line position)
  std::string account;
  int32_t dc = 1;
  Currency amount;
  std::string explanation;
  std::string currency{};  // a currency code
  std::optional<Currency> amount_for{};
  std::optional<double> rate{};
  std::vector<DetailText> details{};  // by class and item code
};

// A voucher to be entered. Group "" takes the ledger's default group and
// number 0 the next free number; the year and period follow from the date.
struct VoucherDraft {
  int source_line = 0;
  std::string label;  // how the source names it: a CSV voucher label, "voucher 3"
  Date date;
  std::string group;
  int32_t number = 0;
  std::string reference;
  std::vector<DraftLine> lines;
};

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_VOUCHER_DRAFT_H_
