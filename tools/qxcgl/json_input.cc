#include "json_input.h"

#include "qxcgl/convert.h"

namespace qxcgl::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Deeper nesting is refused rather than followed down the stack.
constexpr int kMaxDepth = 200;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {
    if (text_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
  }

  JsonValue Document() {
    JsonValue value = Value(0);
    SkipBlanks();
    if (pos_ != text_.size()) Fail("text after the end of the document");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& problem) const { throw JsonInputError(line_, problem); }

  void SkipBlanks() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
      } else if (c != ' ' && c != '\r' && c != '\t') {
        return;
      }
      ++pos_;
    }
  }

  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  void Expect(char c) {
    if (Peek() != c) Fail(std::string("expected '") + c + "'");
    ++pos_;
  }

  bool Literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  JsonValue Value(int depth) {
    if (depth > kMaxDepth) Fail("the document is nested too deeply");
    SkipBlanks();
    JsonValue v;
    v.line = line_;
    const char c = Peek();
    if (c == '{') return Object(depth);
    if (c == '[') return Array(depth);
    if (c == '"') {
      v.type = JsonValue::Type::String;
      v.text = String();
    } else if (Literal("true")) {
      v.type = JsonValue::Type::Bool;
      v.boolean = true;
    } else if (Literal("false")) {
      v.type = JsonValue::Type::Bool;
    } else if (Literal("null")) {
      v.type = JsonValue::Type::Null;
    } else {
      v.type = JsonValue::Type::Number;
      v.text = Number();
    }
    return v;
  }

  size_t Digits() {
    const size_t from = pos_;
    while (Peek() >= '0' && Peek() <= '9') ++pos_;
    return pos_ - from;
  }

  std::string Number() {
    const size_t start = pos_;
    if (Peek() == '-') ++pos_;
    if (Peek() == '0') {
      ++pos_;
    } else if (Digits() == 0) {
      Fail("expected a value");
    }
    if (Peek() == '.') {
      ++pos_;
      if (Digits() == 0) Fail("expected digits after '.'");
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++pos_;
      if (Peek() == '+' || Peek() == '-') ++pos_;
      if (Digits() == 0) Fail("expected the digits of an exponent");
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  uint32_t Hex4() {
    if (pos_ + 4 > text_.size()) Fail("a \\u escape needs four hexadecimal digits");
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<uint32_t>(c - 'A' + 10);
      } else {
        Fail("a \\u escape needs four hexadecimal digits");
      }
    }
    return value;
  }

  // A \u escape, a surrogate pair taken together.
  uint32_t CodePoint() {
    const uint32_t first = Hex4();
    if (first >= 0xDC00 && first <= 0xDFFF) Fail("a lone low surrogate in a \\u escape");
    if (first < 0xD800 || first > 0xDBFF) return first;
    if (!Literal("\\u")) Fail("a high surrogate without its low surrogate");
    const uint32_t second = Hex4();
    if (second < 0xDC00 || second > 0xDFFF) Fail("a high surrogate without its low surrogate");
    return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
  }

  std::string String() {
    Expect('"');
    std::string out;
    while (true) {
      if (pos_ >= text_.size()) Fail("a string is not closed");
      const char c = text_[pos_++];
      if (c == '"') break;
      if (static_cast<unsigned char>(c) < 0x20) Fail("a control character inside a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      const char e = Peek();
      ++pos_;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': AppendUtf8(out, CodePoint()); break;
        default: Fail("an unknown escape in a string");
      }
    }
    if (!IsValidUtf8(out)) Fail("a string is not valid UTF-8");
    return out;
  }

  // True (and past it) when the next character closes the container.
  bool Closes(char bracket) {
    SkipBlanks();
    if (Peek() != bracket) return false;
    ++pos_;
    return true;
  }

  JsonValue Array(int depth) {
    JsonValue v;
    v.type = JsonValue::Type::Array;
    v.line = line_;
    Expect('[');
    if (Closes(']')) return v;
    while (true) {
      v.items.push_back(Value(depth + 1));
      if (Closes(']')) return v;
      Expect(',');
    }
  }

  JsonValue Object(int depth) {
    JsonValue v;
    v.type = JsonValue::Type::Object;
    v.line = line_;
    Expect('{');
    if (Closes('}')) return v;
    while (true) {
      SkipBlanks();
      std::string key = String();
      SkipBlanks();
      Expect(':');
      v.members.emplace_back(std::move(key), Value(depth + 1));
      if (Closes('}')) return v;
      Expect(',');
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

const JsonValue* JsonValue::Find(std::string_view key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

JsonValue ParseJsonInput(std::string_view text) { return Reader(text).Document(); }

}  // namespace qxcgl::cli
