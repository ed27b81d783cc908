// The tokens of the filter and sort languages: words (column names and
// keywords), numbers, texts in single quotes, dates in #...#, parentheses,
// commas and comparison operators. The lexer reads one token ahead, so an
// error is reported at the first place where the text goes wrong.
#ifndef QXCGL_STORE_FILTER_LEXER_H_
#define QXCGL_STORE_FILTER_LEXER_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "qxcgl/variant.h"

namespace qxcgl::store {

enum class TokenKind { kEnd, kWord, kNumber, kText, kDate, kOpen, kClose, kComma, kCompare };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string_view source;  // as written
  size_t offset = 0;        // byte offset in the text
  Variant value;            // the value of a number, text or date
};

// "yyyy-m-d" (month and day of one or two digits), optionally followed by a
// time of day "hh:mm" or "hh:mm:ss" after a blank or 'T', as a Date;
// nullopt when the text is no such date or the date does not exist.
std::optional<Date> ReadDate(std::string_view text);

class FilterLexer {
 public:
  // language names the text in error messages ("Filter", "Sort").
  FilterLexer(std::string_view text, std::string_view language);

  const Token& current() const { return current_; }
  // Moves to the next token.
  void Advance();
  // True (and moves on) when the current token is the keyword, in any case.
  bool TakeKeyword(std::string_view keyword);
  // True when the current token is a reserved word of the languages.
  bool AtKeyword() const;

  // Raises 5: "<language>: <problem> at <position>", the position counted
  // in characters from 1.
  [[noreturn]] void Fail(std::string_view problem, size_t offset) const;
  // Raises 5 for the current token, which the grammar does not allow here.
  [[noreturn]] void FailUnexpected() const;

  // source in double quotes for a message, shortened when long.
  static std::string Quote(std::string_view source);

 private:
  Token Scan();
  Token ScanNumber(size_t start);
  Token ScanText(size_t start);
  Token ScanDate(size_t start);

  std::string_view text_;
  std::string_view language_;
  size_t pos_ = 0;
  Token current_;
};

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_FILTER_LEXER_H_
