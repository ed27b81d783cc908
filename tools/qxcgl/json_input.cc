#include "json_input.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <nlohmann/json.hpp>
#include <utility>

namespace qxcgl::cli {
namespace {

using Json = nlohmann::json;

// Deeper nesting is refused: no import file comes near it, and the tree of
// a deeper document would be torn down recursively.
constexpr size_t kMaxDepth = 200;

// A position in the text that records, on each read through it, where the
// parser has read to: the parser reports values without their positions,
// and the tree wants each value's line and each number as written.
class TrackedChar {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackedChar() = default;
  TrackedChar(const char* at, const char** last_read) : at_(at), last_read_(last_read) {}

  const char& operator*() const {
    *last_read_ = at_;
    return *at_;
  }
  TrackedChar& operator++() {
    ++at_;
    return *this;
  }
  TrackedChar operator++(int) {
    TrackedChar before = *this;
    ++at_;
    return before;
  }
  bool operator==(const TrackedChar& other) const { return at_ == other.at_; }

 private:
  const char* at_ = nullptr;
  const char** last_read_ = nullptr;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNumberChar(char c) { return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// Builds the tree from the parser's events, in document order.
class TreeBuilder {
 public:
  explicit TreeBuilder(std::string_view text) : text_(text), last_read_(text.data()) {}

  const char** last_read() { return &last_read_; }
  JsonValue TakeRoot() { return std::move(root_); }

  bool null() {
    Add(Scalar(JsonValue::Type::Null));
    return true;
  }
  bool boolean(bool value) {
    JsonValue v = Scalar(JsonValue::Type::Bool);
    v.boolean = value;
    Add(std::move(v));
    return true;
  }
  bool number_integer(Json::number_integer_t) { return Number(); }
  bool number_unsigned(Json::number_unsigned_t) { return Number(); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return Number(); }
  bool string(Json::string_t& value) {
    JsonValue v = Scalar(JsonValue::Type::String);
    v.text = std::move(value);
    Add(std::move(v));
    return true;
  }
  // JSON text holds no binary values; only the binary formats report them.
  bool binary(Json::binary_t&) { return false; }
  bool start_object(size_t) { return Open(JsonValue::Type::Object); }
  bool key(Json::string_t& name) {
    key_ = std::move(name);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(size_t) { return Open(JsonValue::Type::Array); }
  bool end_array() { return Close(); }

  // position: the bytes read, the offending one last (one past the end of
  // the text when it ended too soon).
  bool parse_error(size_t position, const std::string&, const Json::exception& e) {
    // The library's message leads with its tag ("[json.exception...] ")
    // and, for syntax errors, "parse error at line L, column C: ", which the
    // error gives in its own words.
    std::string_view problem = e.what();
    if (const size_t tag_end = problem.find("] "); problem.starts_with('[') && tag_end != std::string_view::npos) {
      problem.remove_prefix(tag_end + 2);
    }
    if (const size_t lead = problem.find(": "); problem.starts_with("parse error") && lead != std::string_view::npos) {
      problem.remove_prefix(lead + 2);
    }
    Fail(position == 0 ? 0 : position - 1, std::string(problem));
  }

 private:
  size_t Offset(const char* at) const { return static_cast<size_t>(at - text_.data()); }

  // Line and column, from 1, of the byte at offset (the text's end when
  // offset is beyond it).
  std::pair<int, int> Place(size_t offset) const {
    offset = std::min(offset, text_.size());
    const std::string_view before = text_.substr(0, offset);
    const size_t line_start = before.rfind('\n') + 1;  // npos + 1 is 0
    const auto lines = std::count(before.begin(), before.end(), '\n');
    return {static_cast<int>(lines) + 1, static_cast<int>(offset - line_start) + 1};
  }

  [[noreturn]] void Fail(size_t offset, const std::string& problem) const {
    const auto [line, column] = Place(offset);
    throw JsonInputError(line, column, problem);
  }

  // The line of the byte at offset. Values come in document order, so the
  // count of lines moves forward only.
  int LineAt(size_t offset) {
    for (; counted_ < offset; ++counted_) line_ += text_[counted_] == '\n';
    return line_;
  }

  // A value whose last character the parser has just read.
  JsonValue Scalar(JsonValue::Type type) {
    JsonValue v;
    v.type = type;
    v.line = LineAt(Offset(last_read_));
    return v;
  }

  // A number ends in a digit; the parser has read the character after it,
  // unless the text ended there.
  bool Number() {
    size_t end = Offset(last_read_);
    if (IsDigit(text_[end])) ++end;
    size_t start = end;
    while (start > 0 && IsNumberChar(text_[start - 1])) --start;
    JsonValue v;
    v.type = JsonValue::Type::Number;
    v.line = LineAt(start);
    v.text = std::string(text_.substr(start, end - start));
    Add(std::move(v));
    return true;
  }

  // Adds a value to the open container, or makes it the document.
  JsonValue& Add(JsonValue value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return root_;
    }
    JsonValue& container = *open_.back();
    if (container.type == JsonValue::Type::Array) {
      container.items.push_back(std::move(value));
      return container.items.back();
    }
    container.members.push_back({std::move(key_), std::move(value)});
    return container.members.back().value;
  }

  // The parser has just read the opening bracket.
  bool Open(JsonValue::Type type) {
    const size_t offset = Offset(last_read_);
    if (open_.size() == kMaxDepth) Fail(offset, "the document is nested too deeply");
    JsonValue v;
    v.type = type;
    v.line = LineAt(offset);
    // A container's members are added only while it is the innermost open
    // one, so the pointers to the containers around it stay valid.
    open_.push_back(&Add(std::move(v)));
    return true;
  }

  bool Close() {
    open_.pop_back();
    return true;
  }

  std::string_view text_;
  const char* last_read_;
  size_t counted_ = 0;  // text_ before this offset has been counted into line_
  int line_ = 1;
  JsonValue root_;
  std::vector<JsonValue*> open_;
  std::string key_;
};

}  // namespace

const JsonValue* JsonValue::Find(std::string_view key) const {
  for (const JsonMember& member : members) {
    if (member.key == key) return &member.value;
  }
  return nullptr;
}

JsonValue ParseJsonInput(std::string_view text) {
  TreeBuilder builder(text);
  const TrackedChar begin(text.data(), builder.last_read());
  const TrackedChar end(text.data() + text.size(), builder.last_read());
  Json::sax_parse(begin, end, &builder);
  return builder.TakeRoot();
}

}  // namespace qxcgl::cli
