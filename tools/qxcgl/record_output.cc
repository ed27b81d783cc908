/*
 * Renders record values as text for three outputs. CellText gives each Variant its text form.
 * RecordCells and PrintCellTable turn dictionaries into rows of a table aligned under the
 * ListColumn headers. PrintRecord lists one record as key and value pairs, expanding nested Vector
 * lists through InlineRecord. PrintRecordJson passes the record to JsonWriter.
 */
#include "record_output.h"

#include "json.h"
#include "qxcgl/convert.h"
#include "qxcgl/vector.h"
#include "table.h"

namespace qxcgl::cli {
namespace {

// "FKey=value  FKey=value ..." for one nested row.
std::string InlineRecord(const Variant& row) {
  // A nested row that is no Dictionary is shown as its plain cell text.
  auto dict = ObjectAs<Dictionary>(row);
  if (!dict) return CellText(row);
  std::string text;
  // Dictionary positions run from 1 to Count, not from 0.
  for (int32_t i = 1; i <= dict->Count(); ++i) {
    if (i > 1) text += "  ";
    text += dict->KeyAt(i) + "=" + CellText(dict->Item(dict->KeyAt(i)));
  }
  return text;
}

}  // namespace

std::string CellText(const Variant& v) {
  // Values with no text form give an empty cell instead of failing.
  switch (v.type()) {
    case VT::Empty:
    case VT::Null:
    case VT::Object:
    case VT::Error:
    case VT::ByteArray:
      return {};
    case VT::Date:
      return FormatDate(v.AsDate());
    default:
      return CStr(v);
  }
}

std::vector<std::string> RecordCells(const std::vector<ListColumn>& columns, const Dictionary& record) {
  std::vector<std::string> cells;
  cells.reserve(columns.size());
  for (const ListColumn& c : columns) cells.push_back(CellText(record.Item(c.key)));
  return cells;
}

void PrintCellTable(std::ostream& out, const std::vector<ListColumn>& columns,
                    const std::vector<std::vector<std::string>>& rows) {
  std::vector<Column> headers;
  for (const ListColumn& c : columns) headers.push_back({c.header, c.align});
  PrintTable(out, headers, rows);
}

void PrintRecordTable(std::ostream& out, const std::vector<ListColumn>& columns,
                      const std::vector<DictionaryPtr>& records) {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(records.size());
  for (const DictionaryPtr& record : records) rows.push_back(RecordCells(columns, *record));
  PrintCellTable(out, columns, rows);
}

void PrintRecord(std::ostream& out, const Dictionary& record) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int32_t i = 1; i <= record.Count(); ++i) {
    const std::string& key = record.KeyAt(i);
    const Variant value = record.Item(key);
    auto list = ObjectAs<Vector>(value);
    if (!list) {
      pairs.emplace_back(key, CellText(value));
      continue;
    }
    // The header line gives the count: "1 row", "3 rows".
    pairs.emplace_back(key, std::to_string(list->Count()) + (list->Count() == 1 ? " row" : " rows"));
    // Row labels start at 1 whatever the lower bound is: with a lower bound of 0, element 0 is
    // labelled "  1".
    for (int32_t r = list->LowerBound(); r <= list->UpperBound(); ++r)
      pairs.emplace_back("  " + std::to_string(r - list->LowerBound() + 1), InlineRecord(list->Item(r)));
  }
  PrintPairs(out, pairs);
}

void PrintRecordJson(std::ostream& out, const Dictionary& record) {
  JsonWriter json(out);
  json.Record(record);
}

}  // namespace qxcgl::cli
