// How qxcgl shows records (accounts, currencies): an aligned table of the
// columns that matter for a list, every key of one record for `show`, and
// JSON objects keyed by the record keys for --json.
#ifndef QXCGL_TOOLS_QXCGL_RECORD_OUTPUT_H_
#define QXCGL_TOOLS_QXCGL_RECORD_OUTPUT_H_

#include <ostream>
#include <string>
#include <vector>

#include "qxcgl/dictionary.h"
#include "table.h"

namespace qxcgl::cli {

// A column of a list table: its header and the record key it shows.
struct ListColumn {
  std::string header;
  std::string key;
  Align align = Align::Left;
};

// A value as text for a table or a CSV field: "" for Null, Empty and values
// without a text form (objects, error values, byte arrays), dates as yyyy-mm-dd, Boolean
// as True/False, numbers as CStr gives them.
std::string CellText(const Variant& v);

// The cells of one record's line, a CellText per column.
std::vector<std::string> RecordCells(const std::vector<ListColumn>& columns, const Dictionary& record);

// One line per row of cells (RecordCells) under the columns' headers.
void PrintCellTable(std::ostream& out, const std::vector<ListColumn>& columns,
                    const std::vector<std::vector<std::string>>& rows);

// One line per record with a cell per column.
void PrintRecordTable(std::ostream& out, const std::vector<ListColumn>& columns,
                      const std::vector<DictionaryPtr>& records);

// Every key of the record with its value; a nested list (such as _Items)
// as its row count followed by one indented line per row.
void PrintRecord(std::ostream& out, const Dictionary& record);

// One record as a JSON object.
void PrintRecordJson(std::ostream& out, const Dictionary& record);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_RECORD_OUTPUT_H_
