// JSON input (RFC 8259): a strict reader for the files qxcgl imports. A
// number keeps the text it was written with, so that amounts reach their
// exact decimal reading without passing through floating point.
#ifndef QXCGL_TOOLS_QXCGL_JSON_INPUT_H_
#define QXCGL_TOOLS_QXCGL_JSON_INPUT_H_

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qxcgl::cli {

struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  int line = 1;  // the line the value starts on, from 1
  bool boolean = false;
  std::string text;  // a string's value, or a number as written
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;  // in document order

  // The member named key (the first when it repeats); nullptr when there
  // is none or this is no object.
  const JsonValue* Find(std::string_view key) const;
};

// Malformed JSON: the line it was found on and what is wrong.
class JsonInputError : public std::runtime_error {
 public:
  JsonInputError(int line, const std::string& problem)
      : std::runtime_error("line " + std::to_string(line) + ": " + problem), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// The one value text holds (blanks around it allowed; a UTF-8 byte-order
// mark at the start is passed over). Raises JsonInputError for anything
// else, strings that are not valid UTF-8 included.
JsonValue ParseJsonInput(std::string_view text);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_JSON_INPUT_H_
