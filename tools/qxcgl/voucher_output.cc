/*
 * Turns voucher data into text for the terminal: list rows become an aligned table or a JSON
 * array, and one voucher becomes header pairs followed by a table of its lines. Each list row is
 * first copied into a dictionary keyed by its column names, so the table cells, the status words
 * and the JSON all read fields by name. Amount columns get a shared number of decimals, found in a
 * first pass over the rows and never fewer than two, so that the amounts line up. Layout is left
 * to PrintTable and PrintPairs, and JSON to JsonWriter.
 */
#include "voucher_output.h"

#include <algorithm>
#include <vector>

#include "json.h"
#include "qxcgl/convert.h"
#include "qxcgl/dictionary.h"
#include "record_output.h"
#include "table.h"
#include "voucher_text.h"

namespace qxcgl::cli {
namespace {

// The row's values keyed by the column names.
DictionaryPtr RowRecord(const RecordsetData& data, int64_t row) {
  // Pairs the i-th value with the i-th field name. Row returns its values by value, so they can be
  // moved into the dictionary.
  DictionaryPtr record = Dictionary::New();
  std::vector<Variant> values = data.Row(row);
  for (size_t i = 0; i < values.size(); ++i) record->Put(data.fields()[i], std::move(values[i]));
  return record;
}

// An empty or null field counts as false and never reaches CBool.
bool IsTrue(const Dictionary& record, std::string_view key) {
  const Variant v = record.Item(key);
  return !v.IsEmptyOrNull() && CBool(v);
}

// FApproveID and FCashierID hold a user's ID: zero, a negative number, empty or null all mean that
// nobody has signed.
bool IsPositive(const Dictionary& record, std::string_view key) {
  const Variant v = record.Item(key);
  return !v.IsEmptyOrNull() && CLng(v) > 0;
}

// An empty or null amount reads as a zero Currency, so a row without a total still formats as 0.
Currency AmountOf(const Variant& v) { return v.IsEmptyOrNull() ? Currency{} : CCur(v); }

// An empty or null date gives an empty cell rather than a formatted day.
std::string DayText(const Variant& v) { return v.IsEmptyOrNull() ? "" : FormatDate(CDate(v), "yyyy-mm-dd"); }

}  // namespace

// The words come in a fixed order whatever the record holds: a checked and posted record gives
// "checked, posted", and a deleted record with no other flag gives "deleted", not "unchecked".
std::string StatusWords(const Dictionary& record) {
  std::string words;
  const auto add = [&](bool applies, const char* word) {
    if (applies) words += (words.empty() ? "" : ", ") + std::string(word);
  };
  add(IsTrue(record, "FDeleted"), "deleted");
  add(IsTrue(record, "FChecked"), "checked");
  add(IsPositive(record, "FApproveID"), "approved");
  add(IsPositive(record, "FCashierID"), "cashed");
  add(IsTrue(record, "FPosted"), "posted");
  return words.empty() ? "unchecked" : words;
}

void PrintVoucherTable(std::ostream& out, const Recordset& rows) {
  const RecordsetData& data = rows.data();
  // Amounts of a column share their number of decimals, so that they line up.
  int decimals = 2;
  // First pass over the rows: a debit total of 12.345 needs 3 decimals, so every amount in the
  // column prints with three, such as 800.000.
  for (int64_t i = 0; data.HasRow(i); ++i)
    decimals = std::max(decimals, DecimalsOf(AmountOf(RowRecord(data, i)->Item("FDebitTotal"))));
  std::vector<std::vector<std::string>> cells;
  for (int64_t i = 0; data.HasRow(i); ++i) {
    const DictionaryPtr record = RowRecord(data, i);
    cells.push_back({
        CellText(record->Item("FVoucherID")),
        CellText(record->Item("FYear")) + "/" + CellText(record->Item("FPeriod")),
        CellText(record->Item("FGroup")) + "-" + CellText(record->Item("FNumber")),
        DayText(record->Item("FDate")),
        CellText(record->Item("FReference")),
        FormatAmount(AmountOf(record->Item("FDebitTotal")), decimals),
        StatusWords(*record),
    });
  }
  // ID and Amount are right-aligned so that their digits line up; the other columns use the Column
  // default.
  PrintTable(out,
             {{"ID", Align::Right},
              {"Period"},
              {"Voucher"},
              {"Date"},
              {"Reference"},
              {"Amount", Align::Right},
              {"Status"}},
             cells);
}

void PrintVoucherRowsJson(std::ostream& out, const Recordset& rows) {
  const RecordsetData& data = rows.data();
  JsonWriter json(out);
  json.BeginArray();
  // One JSON object per row, keyed exactly as RowRecord keys it.
  for (int64_t i = 0; data.HasRow(i); ++i) json.Record(*RowRecord(data, i));
  json.EndArray();
}

void PrintVoucher(std::ostream& out, Voucher& voucher) {
  // The status is read from the voucher's property dictionary, which uses the same F-keys as the
  // list rows.
  const DictionaryPtr record = voucher.get_Properties()->get_Dictionary();
  std::vector<std::pair<std::string, std::string>> header = {
      {"Voucher", KeyText(voucher.get_Year(), voucher.get_Period(), voucher.get_Group(), voucher.get_Number()) +
                      "  (ID " + std::to_string(voucher.get_VoucherID()) + ")"},
      {"Date", FormatDate(voucher.get_VoucherDate(), "yyyy-mm-dd")},
      {"Status", StatusWords(*record)},
  };
  // Optional header lines are left out when empty; an attachment count of 0 is turned into "" so
  // that it is left out too.
  const auto add = [&](const char* name, const std::string& value) {
    if (!value.empty()) header.emplace_back(name, value);
  };
  add("Reference", voucher.get_Reference());
  add("Attachments", voucher.get_Attachments() == 0 ? "" : std::to_string(voucher.get_Attachments()));
  add("Preparer", voucher.get_Preparer());
  add("Checker", voucher.get_Checker());
  add("Approver", voucher.get_Approver());
  add("Cashier", voucher.get_Cashier());
  add("Poster", voucher.get_Poster());
  PrintPairs(out, header);
  out << "\n";
  PrintEntryTable(out, *voucher.get_Entries());
}

void PrintEntryTable(std::ostream& out, VoucherEntrySet& entries) {
  int decimals = 2;
  // The entry set is indexed from 1 to get_Count inclusive, here and in the loop below.
  for (int32_t i = 1; i <= entries.get_Count(); ++i)
    decimals = std::max(decimals, DecimalsOf(entries.get_Item(i)->get_Amount()));
  std::vector<std::vector<std::string>> rows;
  Currency debit, credit;
  bool foreign = false;
  for (int32_t i = 1; i <= entries.get_Count(); ++i) {
    std::shared_ptr<VoucherEntry> line = entries.get_Item(i);
    // The amount in the line's own currency, where it differs.
    std::string amount_for;
    // A line shows a foreign amount only when it has one and it differs from the booked amount:
    // USD 100 at a rate of 7.2 books 720, and the cell reads "USD 100.00".
    if (line->get_AmountFor().scaled != 0 && line->get_AmountFor() != line->get_Amount()) {
      amount_for = line->get_CurrencyNumber() + " " + FormatAmount(line->get_AmountFor());
      foreign = true;
    }
    rows.push_back({std::to_string(i), line->get_AccountNumber(), line->get_AccountName(), line->get_Explanation(),
                    amount_for, AmountOrBlank(line->get_Debit(), decimals),
                    AmountOrBlank(line->get_Credit(), decimals)});
    // The totals are summed on the scaled integers, so no rounding enters them.
    debit.scaled += line->get_Debit().scaled;
    credit.scaled += line->get_Credit().scaled;
  }
  // The totals row leaves the foreign column blank, since amounts in different currencies cannot
  // be added together.
  rows.push_back({"", "", "", "Total", "", FormatAmount(debit, decimals), FormatAmount(credit, decimals)});
  std::vector<Column> columns = {{"#", Align::Right}, {"Account"},         {"Name"},
                                 {"Explanation"},     {"Foreign", Align::Right}, {"Debit", Align::Right},
                                 {"Credit", Align::Right}};
  // With no foreign amount on any line, column 4 is erased from the header and from every row,
  // totals included, so that cells stay under their headings.
  if (!foreign) {
    columns.erase(columns.begin() + 4);
    for (std::vector<std::string>& row : rows) row.erase(row.begin() + 4);
  }
  PrintTable(out, columns, rows);
}

void PrintVoucherJson(std::ostream& out, const Voucher& voucher) {
  JsonWriter json(out);
  // The whole property dictionary is written, lines and details included.
  json.Record(*voucher.get_Properties()->get_Dictionary());
}

}  // namespace qxcgl::cli
