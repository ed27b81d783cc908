// JSON input (RFC 8259): the files qxcgl imports, read strictly by
// nlohmann-json into a tree that keeps what the imports need: the line each
// value starts on, and each number as written, so that amounts reach their
// exact decimal reading without passing through floating point.
#ifndef QXCGL_TOOLS_QXCGL_JSON_INPUT_H_
#define QXCGL_TOOLS_QXCGL_JSON_INPUT_H_

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qxcgl::cli {

struct JsonMember;

struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  int line = 1;  // the line the value starts on, from 1
  bool boolean = false;
  std::string text;  // a string's value, or a number as written
  std::vector<JsonValue> items;
  std::vector<JsonMember> members;  // in document order

  // The member named key (the first when it repeats); nullptr when there
  // is none or this is no object.
  const JsonValue* Find(std::string_view key) const;
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

// Malformed JSON: where it was found (line and byte column, from 1) and
// what is wrong.
class JsonInputError : public std::runtime_error {
 public:
  JsonInputError(int line, int column, const std::string& problem)
      : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                           problem),
        line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// The one value text holds (blanks around it allowed; a UTF-8 byte-order
// mark at the start is passed over). Raises JsonInputError for anything
// else, strings that are not valid UTF-8, numbers beyond the range of a
// double and nesting deeper than 200 levels included.
JsonValue ParseJsonInput(std::string_view text);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_JSON_INPUT_H_
