// JSON output: a streaming writer that places commas and indentation itself,
// and the mapping of record values (Variants) to JSON.
//
// Variant to JSON: numbers as numbers (non-finite ones as null), Boolean as
// true/false, Null and Empty as null, Date as "yyyy-mm-dd[ hh:mm:ss]" text,
// a Dictionary as an object, a Vector as an array (nested records such as
// _Items); other objects, byte arrays and error values have no JSON form.
#ifndef QXCGL_TOOLS_QXCGL_JSON_H_
#define QXCGL_TOOLS_QXCGL_JSON_H_

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "qxcgl/dictionary.h"
#include "qxcgl/variant.h"

namespace qxcgl::cli {

// text as a JSON string literal, quotes included. Quotes, backslashes and
// control characters are escaped; bytes that are not valid UTF-8 become
// U+FFFD, so the output is always valid UTF-8.
std::string JsonQuote(std::string_view text);

// Writes one JSON document, indented by two blanks per level.
// REQUIRES: calls form a well-nested document; Key only directly inside an
// object, and exactly one value after each Key.
class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out);
  // Ends the document with a newline.
  ~JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view key);
  void String(std::string_view text);
  void Bool(bool value);
  void Null();
  // A number already in JSON form.
  void RawNumber(std::string_view text);
  void Number(int64_t value);

  // Writes v; REQUIRES: HasJsonForm(v).
  void Value(const Variant& v);
  // Writes the record as an object of its keys in order, leaving out keys
  // whose values have no JSON form.
  void Record(const Dictionary& record);

 private:
  // Key for the column-th key of a record: records of one list share their
  // keys, so each is quoted once, not once per record.
  void QuotedKey(size_t column, std::string_view key);
  void BeforeValue();
  void NewLine();
  void Close(char bracket);
  // Output goes through a buffer that is handed to the stream in large pieces.
  void Put(std::string_view text);
  void Flush();

  static constexpr size_t kFlushSize = size_t{1} << 16;
  struct Level {
    bool object = false;
    int count = 0;
  };
  std::ostream& out_;
  std::string buffer_;
  std::vector<Level> levels_;
  struct QuotedName {
    std::string name;
    std::string quoted;  // "name": 
  };
  std::vector<QuotedName> keys_;
  bool after_key_ = false;
  bool wrote_any_ = false;
};

// Whether v has a JSON form (see above).
bool HasJsonForm(const Variant& v);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_JSON_H_
