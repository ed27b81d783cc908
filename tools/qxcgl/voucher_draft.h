// A voucher to be entered, as the user typed it or a file gave it: plain
// values, before any ledger is involved.
#ifndef QXCGL_TOOLS_QXCGL_VOUCHER_DRAFT_H_
#define QXCGL_TOOLS_QXCGL_VOUCHER_DRAFT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qxcgl/variant.h"
#include "voucher_text.h"

namespace qxcgl::cli {

namespace voucher_csv {

// Everything a voucher carries, as the columns of its CSV form in the
// order the export writes them (voucher_files.h): the voucher's own
// before kAccount, its lines' from kAccount on.
enum Column : size_t {
  kVoucher,
  kDate,
  kGroup,
  kNumber,
  kReference,
  kAttachments,
  kTransDate,
  kHandler,
  kFootNote,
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

// What the values of a column are.
enum class Shape : uint8_t {
  kCode,     // a code, a word or a label: blanks at either end are dropped
  kText,     // any one line of text, blanks kept
  kWhole,    // a whole number from 0; 0 is none
  kDecimal,  // as ParseDecimal reads it; 0 is none
  kAmount,   // as ParseAmount reads it
  kDay,      // YYYY-MM-DD
};

struct ColumnSpec {
  const char* name;
  Shape shape;
  // For a field that travels as it is: the member that writes it (so that
  // its own rules apply) and the record key that holds it, by which JSON
  // names it. Null for the columns that are read otherwise.
  const char* member = nullptr;
  const char* key = nullptr;
};

inline constexpr std::array<ColumnSpec, kColumnCount> kColumns = {{
    {"voucher", Shape::kCode},
    {"date", Shape::kDay},
    {"group", Shape::kCode},
    {"number", Shape::kWhole},
    {"reference", Shape::kText, "Reference", "FReference"},
    {"attachments", Shape::kWhole, "Attachments", "FAttachments"},
    {"trans_date", Shape::kDay, "TransDate", "FTransDate"},
    {"handler", Shape::kText, "Handler", "FHandler"},
    {"foot_note", Shape::kText, "FootNote", "FFootNote"},
    {"account", Shape::kCode},
    {"dc", Shape::kCode},
    {"amount", Shape::kAmount},
    {"explanation", Shape::kText, "Explanation", "FExplanation"},
    {"currency", Shape::kCode},
    {"amount_for", Shape::kAmount},
    {"rate", Shape::kDecimal},
    {"unit", Shape::kCode},
    {"quantity", Shape::kDecimal, "Quantity", "FQuantity"},
    {"unit_price", Shape::kDecimal, "UnitPrice", "FUnitPrice"},
    {"settle_type", Shape::kCode},
    {"settle_no", Shape::kText, "SettleNo", "FSettleNo"},
    {"trans_no", Shape::kText, "TransNo", "FTransNo"},
    {"cash_flow", Shape::kWhole, "CashFlowItem", "FCashFlowItem"},
    {"details", Shape::kCode},
}};

}  // namespace voucher_csv

// The fields a draft gives that travel as they are (the columns with a
// member), by column; a field it does not give is left as a new voucher
// has it.
using DraftFields = std::map<voucher_csv::Column, Variant>;

// A record that a draft names: by its code where a person or a CSV file
// names it, by its identifier where a JSON record does, or both, which
// must then name the same record. Neither names none.
struct RecordRef {
  std::string code{};
  int32_t id = 0;

  bool empty() const { return code.empty() && id == 0; }
};

// One line of a voucher to be entered. An empty currency leaves the line
// in the base currency; amount_for and rate are written only when given.
struct DraftLine {
  int source_line = 0;  // where it was given (a CSV line, a JSON line, a --line position)
  std::string account;
  int32_t dc = 1;
  Currency amount;
  std::string currency{};  // a currency code
  std::optional<Currency> amount_for{};
  std::optional<double> rate{};
  RecordRef unit{};         // a measure unit, by its code
  RecordRef settle_type{};  // a settlement type, by its number
  DraftFields fields{};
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
  DraftFields fields{};
  std::vector<DraftLine> lines;
};

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_VOUCHER_DRAFT_H_
