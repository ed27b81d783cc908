#include "store/connection_text.h"

#include <algorithm>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl::store {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

[[noreturn]] void Malformed(std::string_view problem) {
  Raise(err::kInvalidCall, "connection text: " + std::string(problem));
}

class ItemReader {
 public:
  explicit ItemReader(std::string_view text) : text_(text) {}

  ConnectionItems ReadAll() {
    ConnectionItems items;
    while (true) {
      while (pos_ < text_.size() && (IsBlank(text_[pos_]) || text_[pos_] == ';')) ++pos_;
      if (pos_ >= text_.size()) return items;
      std::string key = ReadKey();
      std::string value = ReadValue();
      items.insert_or_assign(std::move(key), std::move(value));
    }
  }

 private:
  std::string ReadKey() {
    const size_t end = text_.find_first_of("=;", pos_);
    if (end == std::string_view::npos || text_[end] != '=') Malformed("an item has no \"=\"");
    const std::string_view key = TrimBlanks(text_.substr(pos_, end - pos_));
    if (key.empty()) Malformed("an item has no name");
    pos_ = end + 1;
    return std::string(key);
  }

  std::string ReadValue() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '"') return ReadEnclosed('"', "quoted");
    if (pos_ < text_.size() && text_[pos_] == '{') return ReadEnclosed('}', "braced");
    const size_t end = std::min(text_.find(';', pos_), text_.size());
    const std::string_view value = TrimBlanks(text_.substr(pos_, end - pos_));
    pos_ = end;
    return std::string(value);
  }

  // A value up to the closing character; in quotes a doubled quote stands
  // for one. Only blanks may follow before the next ";".
  std::string ReadEnclosed(char close, std::string_view kind) {
    std::string value;
    ++pos_;
    while (true) {
      if (pos_ >= text_.size()) Malformed("unterminated " + std::string(kind) + " value");
      const char c = text_[pos_++];
      if (c != close) {
        value += c;
      } else if (close == '"' && pos_ < text_.size() && text_[pos_] == '"') {
        value += '"';
        ++pos_;
      } else {
        break;
      }
    }
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    if (pos_ < text_.size() && text_[pos_] != ';') {
      Malformed("text follows a " + std::string(kind) + " value");
    }
    return value;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

bool NoCaseLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

ConnectionItems ParseConnectionText(std::string_view text) {
  text = TrimBlanks(text);
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
    text = text.substr(1, text.size() - 2);
  }
  return ItemReader(text).ReadAll();
}

StoreLocation LocateStore(std::string_view text) {
  const ConnectionItems items = ParseConnectionText(text);
  if (auto it = items.find("Provider"); it != items.end() && !EqualsNoCase(it->second, "SQLite")) {
    Raise(err::kInvalidCall, "connection text: unsupported store provider (this build has SQLite)");
  }
  const auto source = items.find("Data Source");
  if (source == items.end() || source->second.empty()) {
    Raise(err::kInvalidCall, "connection text: no Data Source");
  }
  const auto catalog = items.find("Initial catalog");
  return {source->second, catalog != items.end() ? catalog->second : std::string()};
}

}  // namespace qxcgl::store
