#include "csv.h"

namespace qxcgl::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Reads records one by one, counting lines.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {
    if (text_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  int line() const { return line_; }

  // Passes over line breaks between records; true when one was passed.
  bool SkipLineBreak() {
    if (Peek() == '\r' && Peek(1) == '\n') {
      pos_ += 2;
    } else if (Peek() == '\n') {
      pos_ += 1;
    } else {
      return false;
    }
    ++line_;
    return true;
  }

  // REQUIRES: !AtEnd() and not at a line break.
  CsvRecord Record() {
    CsvRecord record{line_, {}};
    while (true) {
      record.fields.push_back(Peek() == '"' ? QuotedField() : PlainField());
      if (Peek() != ',') break;
      ++pos_;
    }
    SkipLineBreak();
    return record;
  }

 private:
  char Peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

  bool AtFieldEnd() const {
    return AtEnd() || Peek() == ',' || Peek() == '\n' || (Peek() == '\r' && Peek(1) == '\n');
  }

  std::string PlainField() {
    const size_t start = pos_;
    while (!AtFieldEnd()) {
      if (Peek() == '"') throw CsvError(line_, "a quote inside an unquoted field");
      ++pos_;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  std::string QuotedField() {
    const int opened_on = line_;
    std::string field;
    ++pos_;
    while (true) {
      if (AtEnd()) throw CsvError(opened_on, "a quoted field is not closed");
      const char c = text_[pos_++];
      if (c == '"') {
        if (Peek() != '"') break;
        ++pos_;
      } else if (c == '\n') {
        ++line_;
      }
      field += c;
    }
    if (!AtFieldEnd()) throw CsvError(line_, "text after a closing quote");
    return field;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
};

// Whether the field must be quoted to be read back as it is: for what it
// holds, or, when it begins with a byte-order mark, because at the start of
// a text the reader would pass over it.
bool NeedsQuotes(std::string_view field) {
  return field.find_first_of(",\"\r\n") != std::string_view::npos ||
         (!field.empty() && (field.front() == ' ' || field.back() == ' ')) || field.starts_with(kByteOrderMark);
}

// Whether the field, after the quotes it begins with, begins with what a
// spreadsheet takes for the start of a formula.
bool StartsLikeAFormula(std::string_view field) {
  const size_t first = field.find_first_not_of('\'');
  return first != std::string_view::npos && std::string_view("=+-@\t\r").find(field[first]) != std::string_view::npos;
}

}  // namespace

std::string CsvText(std::string text) {
  if (StartsLikeAFormula(text)) text.insert(0, 1, '\'');
  return text;
}

void TakeOffFormulaQuotes(std::vector<CsvRecord>& records) {
  for (CsvRecord& record : records) {
    for (std::string& field : record.fields) {
      if (field.starts_with('\'') && StartsLikeAFormula(field)) field.erase(0, 1);
    }
  }
}

std::vector<CsvRecord> ParseCsv(std::string_view text) {
  std::vector<CsvRecord> records;
  CsvReader reader(text);
  while (!reader.AtEnd()) {
    if (reader.SkipLineBreak()) continue;
    CsvRecord record = reader.Record();
    if (!records.empty() && record.fields.size() != records.front().fields.size()) {
      throw CsvError(record.line, std::to_string(record.fields.size()) + " fields where the header has " +
                                      std::to_string(records.front().fields.size()));
    }
    records.push_back(std::move(record));
  }
  return records;
}

void WriteCsvRecord(std::ostream& out, const std::vector<std::string>& fields) {
  // A lone empty field would make an empty line, which the reader passes over.
  const bool lone_empty = fields.size() == 1 && fields[0].empty();
  // The line is made whole and handed to the stream at once.
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& field = fields[i];
    if (!NeedsQuotes(field) && !lone_empty) {
      line += field;
      continue;
    }
    line += '"';
    for (char c : field) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += "\r\n";
  out << line;
}

}  // namespace qxcgl::cli
