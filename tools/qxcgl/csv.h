// CSV as RFC 4180 has it: fields separated by commas, records by CRLF (LF
// alone is accepted too), a field in double quotes may hold commas, line
// breaks and doubled quotes standing for one quote.
#ifndef QXCGL_TOOLS_QXCGL_CSV_H_
#define QXCGL_TOOLS_QXCGL_CSV_H_

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qxcgl::cli {

struct CsvRecord {
  int line = 0;  // the line the record starts on, from 1
  std::vector<std::string> fields;
};

// Malformed CSV: the line it was found on and what is wrong.
class CsvError : public std::runtime_error {
 public:
  CsvError(int line, const std::string& problem)
      : std::runtime_error("line " + std::to_string(line) + ": " + problem), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// The records of text, in order. A UTF-8 byte-order mark at the start and
// empty lines are passed over. Raises CsvError for a quote inside an unquoted
// field, text after a closing quote, a quoted field left open, or a record
// whose field count differs from the first record's.
std::vector<CsvRecord> ParseCsv(std::string_view text);

// A text for a field of a CSV export that a spreadsheet opens: a text that
// begins with =, +, -, @, a tab or a carriage return, after any quotes ('),
// gets one quote more in front, so that no spreadsheet runs it as a
// formula. Numbers are written as they are: only texts take it.
std::string CsvText(std::string text);
// Takes off every field of the records the quote that CsvText put before
// it, for an import that reads what an export wrote.
void TakeOffFormulaQuotes(std::vector<CsvRecord>& records);

// Writes one record, ended by CRLF, so that ParseCsv reads it back as it
// is: fields that hold a comma, a quote or a line break, begin or end with
// a blank or begin with a byte-order mark are quoted, and so is the field
// of a record that holds one empty field.
void WriteCsvRecord(std::ostream& out, const std::vector<std::string>& fields);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_CSV_H_
