/*
 * Reads voucher files into VoucherDraft values without opening a ledger. The CSV path parses the
 * text, maps header names to Column positions once, then wraps each row in a CsvRow. It groups
 * consecutive rows with the same label into one draft through StartVoucher and ContinueVoucher,
 * and each row adds a DraftLine through LineOf. The JSON path takes one object or an array of
 * them, and builds a draft with JsonVoucher and its lines with JsonLine. Both paths share the *At
 * parsers, which raise err::kInvalidCall naming the source line. Fields that travel as they are
 * come from kColumns through FieldsOf or JsonFields.
 */
#include "voucher_files.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "arguments.h"
#include "csv.h"
#include "json_input.h"
#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl::cli {

using namespace voucher_csv;

namespace {

// The only columns HeaderColumns insists on. Any other column may be left out of the file, and it
// then reads as "" on every row.
constexpr std::array<Column, 5> kRequired = {kVoucher, kDate, kAccount, kDc, kAmount};

// Every problem in either file form goes through here, so each message starts "line N: " with the
// CSV record's or the JSON value's line.
[[noreturn]] void RaiseAt(int line, const std::string& problem) {
  Raise(err::kInvalidCall, "line " + std::to_string(line) + ": " + problem);
}

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  return quoted.append(text).append("'");
}

Currency AmountAt(int line, const std::string& what, std::string_view text) {
  const std::optional<Currency> amount = ParseAmount(text);
  if (!amount) RaiseAt(line, what + " must be a number with at most 4 decimals, not " + Quoted(text));
  return *amount;
}

// Unlike DecimalAt, zero and negative values are refused, because a rate of 0 or below cannot
// convert an amount.
double RateAt(int line, std::string_view text) {
  const std::optional<double> rate = ParseDecimal(text);
  if (!rate || *rate <= 0) RaiseAt(line, "the rate must be a positive number, not " + Quoted(text));
  return *rate;
}

double DecimalAt(int line, const std::string& what, std::string_view text) {
  const std::optional<double> value = ParseDecimal(text);
  if (!value) RaiseAt(line, what + " must be a decimal number, not " + Quoted(text));
  return *value;
}

Date DayAt(int line, const std::string& what, std::string_view text) {
  const std::optional<Date> day = ParseDay(text);
  if (!day) RaiseAt(line, what + " must be a day as YYYY-MM-DD, not " + Quoted(text));
  return *day;
}

// A negative result is refused, so "-1" raises while "0" passes; 0 is what kWhole columns take as
// none.
int32_t WholeAt(int line, const std::string& what, std::string_view text) {
  const std::optional<int32_t> number = ParseWhole(text);
  if (!number || *number < 0) RaiseAt(line, what + " must be a whole number, not " + Quoted(text));
  return *number;
}

// ---- CSV ----

// Where each column is in the file; kColumnCount entries, npos when absent.
using ColumnPositions = std::array<size_t, kColumnCount>;

// Each header cell is trimmed and lowercased before the search, so " Date " finds "date". An
// unknown name raises with the full list of names. The required columns are checked only after
// every cell has been placed, so an unknown column is reported before a missing one.
ColumnPositions HeaderColumns(const CsvRecord& header) {
  ColumnPositions positions;
  positions.fill(std::string::npos);
  for (size_t i = 0; i < header.fields.size(); ++i) {
    const std::string name = ToLower(Trim(header.fields[i]));
    size_t column = 0;
    while (column < kColumnCount && name != kColumns[column].name) ++column;
    if (column == kColumnCount) {
      std::string known;
      for (const ColumnSpec& c : kColumns) known += (known.empty() ? "" : ", ") + std::string(c.name);
      RaiseAt(header.line, "unknown column " + Quoted(header.fields[i]) + " (the columns are: " + known + ")");
    }
    // The normalized name is compared, so "Date" and "date" in one header count as the same column
    // twice.
    if (positions[column] != std::string::npos) RaiseAt(header.line, "column " + name + " is given twice");
    positions[column] = i;
  }
  for (Column column : kRequired) {
    if (positions[column] == std::string::npos)
      RaiseAt(header.line, std::string("the header has no ") + kColumns[column].name + " column");
  }
  return positions;
}

class CsvRow {
 public:
  // Holds references, not copies, so the record and the positions must outlive the row. The
  // temporaries in ReadVoucherCsv end with their full expression.
  CsvRow(const CsvRecord& record, const ColumnPositions& positions) : record_(record), positions_(positions) {}
  int line() const { return record_.line; }
  // The field of the column, "" when the file has no such column. Texts
  // keep their blanks, the others lose them at either end.
  std::string operator[](Column column) const {
    const size_t at = positions_[column];
    // A column the file lacks reads as empty, the same as a blank cell, so optional columns need
    // no special case.
    if (at == std::string::npos) return {};
    const std::string& field = record_.fields[at];
    // Only kText keeps its blanks; codes, numbers, amounts and days are trimmed before they are
    // parsed or compared.
    return kColumns[column].shape == Shape::kText ? field : Trim(field);
  }

 private:
  const CsvRecord& record_;
  const ColumnPositions& positions_;
};

// A later row of a voucher leaves a header field empty or repeats it.
void CheckSameHeader(const CsvRow& row, Column column, const std::string& first, const VoucherDraft& draft) {
  const std::string value = row[column];
  // Non-text fields are compared after trimming and text fields exactly, so " x" against "x"
  // passes for a code but raises for a handler.
  if (!value.empty() && value != first) {
    RaiseAt(row.line(), std::string("the ") + kColumns[column].name + " " + Quoted(value) + " differs from " +
                            Quoted(first) + " on line " + std::to_string(draft.source_line) + ", the first row of " +
                            draft.label);
  }
}

// The fields of the columns from `first` up to `end` that travel as they
// are, as the row gives them.
DraftFields FieldsOf(const CsvRow& row, Column first, Column end) {
  DraftFields fields;
  for (size_t c = first; c < end; ++c) {
    const Column column = static_cast<Column>(c);
    const ColumnSpec& column_spec = kColumns[column];
    const std::string text = row[column];
    // Columns without a member (date, group, account, dc, ...) are read by StartVoucher and LineOf
    // instead. An empty cell leaves the field out of the map, so the new voucher keeps its own
    // value.
    if (column_spec.member == nullptr || text.empty()) continue;
    switch (column_spec.shape) {
      // Numbers and days are parsed here so that a bad cell names its CSV line. Other shapes stay
      // text for the member to interpret.
      case Shape::kWhole:
        fields[column] = Variant(WholeAt(row.line(), column_spec.name, text));
        break;
      case Shape::kDecimal:
        fields[column] = Variant(DecimalAt(row.line(), column_spec.name, text));
        break;
      case Shape::kDay:
        fields[column] = Variant(DayAt(row.line(), column_spec.name, text));
        break;
      case Shape::kCode:
      case Shape::kText:
      case Shape::kAmount:
        fields[column] = Variant(text);
        break;
    }
  }
  return fields;
}

// Only the first row of a voucher reaches here. Its date is required, an empty group leaves the
// code empty for the default group, and an empty number leaves 0 for the next free number.
VoucherDraft StartVoucher(const CsvRow& row) {
  VoucherDraft draft;
  draft.source_line = row.line();
  draft.label = "voucher " + row[kVoucher];
  const std::string date = row[kDate];
  if (date.empty()) RaiseAt(row.line(), "the first row of " + draft.label + " has no date");
  draft.date = DayAt(row.line(), "the date", date);
  draft.group.code = row[kGroup];
  if (!row[kNumber].empty()) draft.number = WholeAt(row.line(), "the number", row[kNumber]);
  draft.fields = FieldsOf(row, kReference, kAccount);
  return draft;
}

// Checks each voucher column from date to foot_note against the first row. The label needs no
// check because the caller chose this path for an equal label.
void ContinueVoucher(const CsvRow& row, const VoucherDraft& draft, const CsvRow& first) {
  for (size_t column = kDate; column < kAccount; ++column) {
    CheckSameHeader(row, static_cast<Column>(column), first[static_cast<Column>(column)], draft);
  }
}

// The account, dc and amount are required on every row. The currency, amount_for and rate stay
// unset when blank. Unit and settlement type are named by code, as a CSV file gives them. The
// fields from account to the end include explanation, quantity and the other line columns with a
// member.
DraftLine LineOf(const CsvRow& row) {
  DraftLine line;
  line.source_line = row.line();
  line.account = row[kAccount];
  if (line.account.empty()) RaiseAt(row.line(), "the row has no account");
  const std::optional<int32_t> side = ParseSide(row[kDc]);
  if (!side) RaiseAt(row.line(), "dc must be D (debit) or C (credit), not " + Quoted(row[kDc]));
  line.dc = *side;
  line.amount = AmountAt(row.line(), "the amount", row[kAmount]);
  line.currency = row[kCurrency];
  if (!row[kAmountFor].empty()) line.amount_for = AmountAt(row.line(), "amount_for", row[kAmountFor]);
  if (!row[kRate].empty()) line.rate = RateAt(row.line(), row[kRate]);
  line.unit.code = row[kUnit];
  line.settle_type.code = row[kSettleType];
  line.fields = FieldsOf(row, kAccount, kColumnCount);
  const std::optional<std::vector<DetailText>> details = ParseDetails(row[kDetails]);
  if (!details) RaiseAt(row.line(), "details must be CLASS=ITEM codes separated by ';', not " + Quoted(row[kDetails]));
  line.details = *details;
  return line;
}

// ---- JSON ----

[[noreturn]] void RaiseJson(const JsonValue& at, const std::string& problem) { RaiseAt(at.line, problem); }

// A key set to JSON null is treated exactly as a missing key, so null never reaches a type check.
const JsonValue* Member(const JsonValue& object, std::string_view key) {
  const JsonValue* v = object.Find(key);
  return v == nullptr || v->type == JsonValue::Type::Null ? nullptr : v;
}

std::string TextMember(const JsonValue& object, std::string_view key) {
  const JsonValue* v = Member(object, key);
  if (v == nullptr) return {};
  // A number under a text key raises rather than being turned into text.
  if (v->type != JsonValue::Type::String) RaiseJson(*v, std::string(key) + " must be text");
  return v->text;
}

const JsonValue* NumberMember(const JsonValue& object, std::string_view key) {
  const JsonValue* v = Member(object, key);
  if (v != nullptr && v->type != JsonValue::Type::Number) RaiseJson(*v, std::string(key) + " must be a number");
  return v;
}

// The whole number under key, 0 when the object has none.
int32_t WholeMember(const JsonValue& object, std::string_view key) {
  const JsonValue* v = NumberMember(object, key);
  // The number's source text goes through WholeAt, so a JSON value meets the same rules as a CSV
  // cell; a missing key gives 0, which is none.
  return v == nullptr ? 0 : WholeAt(v->line, std::string(key), v->text);
}

// The number under key as the nearest Double (a JSON number of any form).
std::optional<double> DoubleMember(const JsonValue& object, std::string_view key) {
  const JsonValue* v = NumberMember(object, key);
  if (v == nullptr) return std::nullopt;
  double value = 0;
  // The whole text must be consumed. "1e400" overflows and returns an error, and any trailing
  // characters leave end short; either raises.
  const auto [end, error] = std::from_chars(v->text.data(), v->text.data() + v->text.size(), value);
  if (error != std::errc() || end != v->text.data() + v->text.size() || !std::isfinite(value))
    RaiseJson(*v, std::string(key) + " must be a number a Double holds, not " + v->text);
  return value;
}

// The day a JSON text names: YYYY-MM-DD, or with a time of day of
// midnight.
Date JsonDay(const JsonValue& v, const std::string& key) {
  if (v.type != JsonValue::Type::String) RaiseJson(v, key + " must be text");
  std::string day = v.text;
  // "YYYY-MM-DD 00:00:00" is 19 characters and is cut to its first 10. Any other time of day is
  // left on, and DayAt then refuses it.
  if (day.size() == 19 && day.ends_with(" 00:00:00")) day.resize(10);
  return DayAt(v.line, key, day);
}

// The fields of the columns from `first` up to `end` that travel as they
// are, as the object gives them under their keys.
DraftFields JsonFields(const JsonValue& object, Column first, Column end) {
  DraftFields fields;
  for (size_t c = first; c < end; ++c) {
    const Column column = static_cast<Column>(c);
    const ColumnSpec& column_spec = kColumns[column];
    // Unlike the CSV reader, an empty JSON string still yields a field; only a missing or null key
    // leaves it out.
    const JsonValue* v = column_spec.member == nullptr ? nullptr : Member(object, column_spec.key);
    if (v == nullptr) continue;
    Variant value;
    switch (column_spec.shape) {
      case Shape::kWhole:
        value = Variant(WholeMember(object, column_spec.key));
        break;
      case Shape::kDecimal:
        // v was found non-null just above, so DoubleMember returns a value or raises, and the
        // dereference always has a value.
        value = Variant(*DoubleMember(object, column_spec.key));
        break;
      case Shape::kDay:
        value = Variant(JsonDay(*v, column_spec.key));
        break;
      case Shape::kCode:
      case Shape::kText:
      case Shape::kAmount:
        value = Variant(TextMember(object, column_spec.key));
        break;
    }
    fields[column] = std::move(value);
  }
  return fields;
}

DraftLine JsonLine(const JsonValue& entry, const VoucherDraft& draft) {
  if (entry.type != JsonValue::Type::Object) RaiseJson(entry, "each line of _Entries must be an object");
  DraftLine line;
  line.source_line = entry.line;
  line.account = TextMember(entry, "FAccountNumber");
  if (line.account.empty()) RaiseJson(entry, "a line of " + draft.label + " has no FAccountNumber");
  const JsonValue* dc = NumberMember(entry, "FDC");
  // FDC is matched on its source text, so only the exact texts "0" and "1" pass; "1.0" or "1e0"
  // raise.
  if (dc == nullptr || (dc->text != "0" && dc->text != "1"))
    RaiseJson(dc ? *dc : entry, "FDC must be 1 (debit) or 0 (credit)");
  line.dc = dc->text == "1" ? 1 : 0;
  const JsonValue* amount = NumberMember(entry, "FAmount");
  if (amount == nullptr) RaiseJson(entry, "a line of " + draft.label + " has no FAmount");
  line.amount = AmountAt(amount->line, "FAmount", amount->text);
  line.currency = TextMember(entry, "FCurrencyNumber");
  if (const JsonValue* v = NumberMember(entry, "FAmountFor")) line.amount_for = AmountAt(v->line, "FAmountFor", v->text);
  if (const JsonValue* v = NumberMember(entry, "FExchangeRate")) line.rate = RateAt(v->line, v->text);
  // JSON names these records by identifier, so the RecordRef gets an id and an empty code. 0 means
  // none, and BuildVoucher resolves the reference later.
  line.unit.id = WholeMember(entry, "FMeasureUnitID");
  line.settle_type.id = WholeMember(entry, "FSettleTypeID");
  line.fields = JsonFields(entry, kAccount, kColumnCount);
  // _Details is optional. Each detail needs both codes, and the check runs on the element just
  // pushed; the raise abandons the whole line.
  if (const JsonValue* details = Member(entry, "_Details")) {
    if (details->type != JsonValue::Type::Array) RaiseJson(*details, "_Details must be an array");
    for (const JsonValue& detail : details->items) {
      if (detail.type != JsonValue::Type::Object) RaiseJson(detail, "each detail of _Details must be an object");
      line.details.push_back({TextMember(detail, "FItemClassNumber"), TextMember(detail, "FItemNumber")});
      if (line.details.back().item_class.empty() || line.details.back().item.empty())
        RaiseJson(detail, "a detail needs FItemClassNumber and FItemNumber");
    }
  }
  return line;
}

VoucherDraft JsonVoucher(const JsonValue& object, size_t index) {
  VoucherDraft draft;
  draft.source_line = object.line;
  // The label counts from 1 in the array, so the first object is "voucher 1". It is set before the
  // type check so that the message can name it.
  draft.label = "voucher " + std::to_string(index + 1);
  if (object.type != JsonValue::Type::Object) RaiseJson(object, draft.label + " is not an object");
  const JsonValue* date = Member(object, "FDate");
  if (date == nullptr) RaiseJson(object, draft.label + " has no FDate");
  draft.date = JsonDay(*date, "FDate");
  // Both the word and the identifier are kept; whether they name the same group is checked when
  // the voucher is built.
  draft.group = {TextMember(object, "FGroup"), WholeMember(object, "FGroupID")};
  draft.number = WholeMember(object, "FNumber");
  draft.fields = JsonFields(object, kReference, kAccount);
  const JsonValue* entries = Member(object, "_Entries");
  // _Entries must be an array, but an empty one is accepted here and gives a draft with no lines.
  if (entries == nullptr || entries->type != JsonValue::Type::Array)
    RaiseJson(entries ? *entries : object, draft.label + " has no _Entries array of lines");
  for (const JsonValue& entry : entries->items) draft.lines.push_back(JsonLine(entry, draft));
  return draft;
}

}  // namespace

std::vector<VoucherDraft> ReadVoucherCsv(std::string_view text) {
  std::vector<CsvRecord> records;
  try {
    records = ParseCsv(text);
  } catch (const CsvError& e) {
    Raise(err::kInvalidCall, e.what());
  }
  // A text with no records at all raises. A header with no data rows passes and returns no drafts.
  if (records.empty()) Raise(err::kInvalidCall, "the file has no header row");
  // Runs before HeaderColumns, so the header cells also lose a formula quote.
  TakeOffFormulaQuotes(records);
  const ColumnPositions positions = HeaderColumns(records.front());

  std::vector<VoucherDraft> drafts;
  std::map<std::string, int> labels;  // label -> its first line
  // A row starts a new draft when its label differs from that of the current voucher's first row.
  // labels remembers where each label began, so rows labelled A, A, B, A raise on the last A,
  // because A began earlier.
  size_t first_row = 0;               // the first row of the current voucher
  for (size_t r = 1; r < records.size(); ++r) {
    const CsvRow row(records[r], positions);
    const std::string label = row[kVoucher];
    if (label.empty()) RaiseAt(row.line(), "the row has no voucher label");
    if (drafts.empty() || label != CsvRow(records[first_row], positions)[kVoucher]) {
      if (auto [it, fresh] = labels.emplace(label, row.line()); !fresh) {
        RaiseAt(row.line(), "voucher " + label + " was given on line " + std::to_string(it->second) +
                                " already; the rows of a voucher follow each other");
      }
      drafts.push_back(StartVoucher(row));
      first_row = r;
    } else {
      ContinueVoucher(row, drafts.back(), CsvRow(records[first_row], positions));
    }
    // Every data row, the first of a voucher included, becomes one line of the current draft.
    drafts.back().lines.push_back(LineOf(row));
  }
  return drafts;
}

std::vector<VoucherDraft> ReadVoucherJson(std::string_view text) {
  JsonValue document;
  try {
    document = ParseJsonInput(text);
  } catch (const JsonInputError& e) {
    Raise(err::kInvalidCall, e.what());
  }
  std::vector<VoucherDraft> drafts;
  // Any top-level value that is not an array is taken as a single voucher, and JsonVoucher raises
  // if it is not an object; an empty array yields no drafts.
  if (document.type == JsonValue::Type::Array) {
    for (size_t i = 0; i < document.items.size(); ++i) drafts.push_back(JsonVoucher(document.items[i], i));
  } else {
    drafts.push_back(JsonVoucher(document, 0));
  }
  return drafts;
}

}  // namespace qxcgl::cli
