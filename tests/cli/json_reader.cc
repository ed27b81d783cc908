#include "cli/json_reader.h"

#include <cstdlib>
#include <stdexcept>

namespace qxcgl::testing {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  Json Document() {
    Json value = Value();
    SkipBlanks();
    if (pos_ != text_.size()) Fail("text after the document");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("bad JSON at offset " + std::to_string(pos_) + ": " + what);
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' ||
                                   text_[pos_] == '\t'))
      ++pos_;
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

  Json Value() {
    SkipBlanks();
    Json v;
    const char c = Peek();
    if (c == '{') return Object();
    if (c == '[') return Array();
    if (c == '"') {
      v.type = Json::Type::String;
      v.text = String();
    } else if (Literal("true")) {
      v.type = Json::Type::Bool;
      v.boolean = true;
    } else if (Literal("false")) {
      v.type = Json::Type::Bool;
    } else if (Literal("null")) {
      v.type = Json::Type::Null;
    } else {
      v = Number();
    }
    return v;
  }

  Json Number() {
    const size_t start = pos_;
    const auto digits = [&] {
      const size_t from = pos_;
      while (Peek() >= '0' && Peek() <= '9') ++pos_;
      return pos_ - from;
    };
    if (Peek() == '-') ++pos_;
    if (Peek() == '0') {
      ++pos_;
    } else if (digits() == 0) {
      Fail("expected a value");
    }
    if (Peek() == '.') {
      ++pos_;
      if (digits() == 0) Fail("expected digits after '.'");
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++pos_;
      if (Peek() == '+' || Peek() == '-') ++pos_;
      if (digits() == 0) Fail("expected exponent digits");
    }
    Json v;
    v.type = Json::Type::Number;
    v.text = std::string(text_.substr(start, pos_ - start));
    v.number = std::strtod(v.text.c_str(), nullptr);
    return v;
  }

  static void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  std::string String() {
    Expect('"');
    std::string out;
    while (true) {
      if (pos_ >= text_.size()) Fail("unterminated string");
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) Fail("raw control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      const char e = text_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          if (pos_ + 4 > text_.size()) Fail("short \\u escape");
          AppendUtf8(out, static_cast<unsigned>(std::stoul(std::string(text_.substr(pos_, 4)), nullptr, 16)));
          pos_ += 4;
          break;
        }
        default: Fail("bad escape");
      }
    }
  }

  // True (and past it) when the next character closes the container.
  bool Closes(char bracket) {
    SkipBlanks();
    if (Peek() != bracket) return false;
    ++pos_;
    return true;
  }

  Json Array() {
    Expect('[');
    Json v;
    v.type = Json::Type::Array;
    if (Closes(']')) return v;
    while (true) {
      v.items.push_back(Value());
      if (Closes(']')) return v;
      Expect(',');
    }
  }

  Json Object() {
    Expect('{');
    Json v;
    v.type = Json::Type::Object;
    if (Closes('}')) return v;
    while (true) {
      SkipBlanks();
      std::string key = String();
      SkipBlanks();
      Expect(':');
      v.members.emplace_back(std::move(key), Value());
      if (Closes('}')) return v;
      Expect(',');
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

bool Json::Has(std::string_view key) const {
  for (const auto& [k, v] : members) {
    if (k == key) return true;
  }
  return false;
}

const Json& Json::operator[](std::string_view key) const {
  for (const auto& [k, v] : members) {
    if (k == key) return v;
  }
  throw std::out_of_range("no member " + std::string(key));
}

Json ParseJson(std::string_view text) { return Reader(text).Document(); }

}  // namespace qxcgl::testing
