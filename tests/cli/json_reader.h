// What qxcgl prints, read back as JSON for the tests' checks: the command's
// own strict reader, with numbers also as doubles and members found by
// name. Anything that is not well-formed JSON raises std::runtime_error.
#ifndef QXCGL_TESTS_CLI_JSON_READER_H_
#define QXCGL_TESTS_CLI_JSON_READER_H_

#include <string>
#include <string_view>
#include <vector>

namespace qxcgl::testing {

struct JsonMember;

struct Json {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string text;  // a string's value, or a number as written
  std::vector<Json> items;
  std::vector<JsonMember> members;  // in document order

  bool Has(std::string_view key) const;
  // The member's value; raises std::out_of_range when there is none.
  const Json& operator[](std::string_view key) const;
  const Json& operator[](size_t index) const { return items.at(index); }
};

// A member of an object. A named type rather than a pair, which cannot be
// instantiated while Json is still incomplete.
struct JsonMember {
  std::string name;
  Json value;
};

Json ParseJson(std::string_view text);

}  // namespace qxcgl::testing

#endif  // QXCGL_TESTS_CLI_JSON_READER_H_
