/*
 * Turns filter and sort text into tokens one at a time. The constructor scans the first token into
 * current_, and each Advance replaces it with the next one from Scan. Scan skips blanks and
 * chooses a word, number, quoted-text, #date# or operator scanner by the first character. pos_ is
 * the shared cursor: each scanner starts at the token's first byte and leaves pos_ just past the
 * token. Number, text and date tokens carry their parsed Variant, and errors go through Fail,
 * which turns a byte offset into a character position.
 */
#include "store/filter_lexer.h"

#include <array>
#include <charconv>
#include <limits>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl::store {

namespace {

// AtKeyword treats a word token as reserved when it matches any of these, ignoring case.
constexpr std::array<std::string_view, 11> kKeywords = {
    "AND", "OR", "NOT", "LIKE", "IN", "IS", "NULL", "TRUE", "FALSE", "ASC", "DESC"};

// Longest piece of caller text that an error message quotes.
constexpr size_t kMaxQuoted = 24;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// ASCII letters and underscore only: the lead byte of a UTF-8 character is no word start, so a
// name such as é stops Scan with "unexpected character".
bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsWordChar(char c) { return IsWordStart(c) || IsDigit(c); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Characters (not bytes) before offset, plus one.
size_t CharacterPosition(std::string_view text, size_t offset) {
  size_t position = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so a multi-byte character
    // counts once; for "é=1", offset 2 (the '=') gives position 1 + 1 = 2.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++position;
  }
  return position;
}

// Bytes of the UTF-8 character that starts at offset.
size_t CharacterSize(std::string_view text, size_t offset) {
  // Steps over the continuation bytes that follow, so an error message quotes the whole character
  // and not a lone lead byte.
  size_t end = offset + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - offset;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1..12, which ReadDate checks first; February has 29 days in 2024 and 2000, but
  // 28 in 1900.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads 1..max_digits digits of text at pos into value.
bool ReadField(std::string_view text, size_t& pos, size_t min_digits, size_t max_digits,
               int& value) {
  const size_t start = pos;
  value = 0;
  // Stops at max_digits, so in "20240-1-1" the year reads 2024 and the following '-' check fails
  // on the 0.
  while (pos < text.size() && IsDigit(text[pos]) && pos - start < max_digits) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  return pos - start >= min_digits;
}

}  // namespace

std::optional<Date> ReadDate(std::string_view text) {
  size_t pos = 0;
  int year = 0;
  int month = 0;
  int day = 0;
  // The chain short-circuits, and each pos < size test guards the text[pos++] read after it.
  // "2024-2-30" parses as 2024, 2, 30 and is refused below, since February 2024 has 29 days.
  const bool ok = ReadField(text, pos, 4, 4, year) && pos < text.size() && text[pos++] == '-' &&
                  ReadField(text, pos, 1, 2, month) && pos < text.size() && text[pos++] == '-' &&
                  ReadField(text, pos, 1, 2, day);
  // Years below 100 are refused even with four digits, as in "0099-1-1".
  if (!ok || year < 100 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return std::nullopt;
  }
  int hour = 0;
  int minute = 0;
  int second = 0;
  // Anything after the day must be a time; without one, the Date is at midnight.
  if (pos < text.size()) {
    // The ++pos inside the call skips the ' ' or 'T'. The seconds are optional, so
    // "2024-1-5T09:30" gives 9:30:00, while "2024-1-5 9:30" fails because the hour needs two
    // digits.
    const bool time = (text[pos] == ' ' || text[pos] == 'T') && ReadField(text, ++pos, 2, 2, hour) &&
                      pos < text.size() && text[pos++] == ':' && ReadField(text, pos, 2, 2, minute) &&
                      (pos == text.size() || (text[pos++] == ':' && ReadField(text, pos, 2, 2, second)));
    // pos != size refuses trailing text, such as a fraction after the seconds.
    if (!time || pos != text.size() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  }
  return MakeDate(year, month, day, hour, minute, second);
}

FilterLexer::FilterLexer(std::string_view text, std::string_view language)
    : text_(text), language_(language) {
  // The first token is read at once, so current() is usable right after construction, and a bad
  // first token raises from the constructor.
  Advance();
}

void FilterLexer::Advance() { current_ = Scan(); }

bool FilterLexer::TakeKeyword(std::string_view keyword) {
  // Only word tokens match, so a quoted 'AND' stays text and is never the keyword.
  if (current_.kind != TokenKind::kWord || !EqualsNoCase(current_.source, keyword)) return false;
  Advance();
  return true;
}

bool FilterLexer::AtKeyword() const {
  if (current_.kind != TokenKind::kWord) return false;
  for (std::string_view keyword : kKeywords) {
    if (EqualsNoCase(current_.source, keyword)) return true;
  }
  return false;
}

void FilterLexer::Fail(std::string_view problem, size_t offset) const {
  Raise(err::kInvalidCall, std::string(language_) + ": " + std::string(problem) + " at " +
                               std::to_string(CharacterPosition(text_, offset)));
}

void FilterLexer::FailUnexpected() const {
  // At the end of the text the token's source is empty, so the message quotes an empty pair of
  // double quotes.
  Fail("unexpected " + Quote(current_.source), current_.offset);
}

std::string FilterLexer::Quote(std::string_view source) {
  size_t cut = source.size();
  // Steps back while source[cut] is a continuation byte. If bytes 23 and 24 form one character,
  // cut becomes 23 and that character is dropped whole.
  if (cut > kMaxQuoted) {
    cut = kMaxQuoted;
    // Cut on a character boundary: source[cut] must begin a character.
    while (cut > 0 && (static_cast<unsigned char>(source[cut]) & 0xC0) == 0x80) --cut;
  }
  std::string quoted;
  // Two quotes plus a possible "...".
  quoted.reserve(cut + 5);
  quoted.push_back('"');
  quoted.append(source.substr(0, cut));
  if (cut < source.size()) quoted.append("...");
  quoted.push_back('"');
  return quoted;
}

Token FilterLexer::Scan() {
  while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  // Blanks are skipped before start is taken, so offsets point at the token itself; the end
  // token's offset is the text's length.
  const size_t start = pos_;
  if (pos_ >= text_.size()) return Token{TokenKind::kEnd, {}, start, {}};

  const char c = text_[pos_];
  const auto single = [&](TokenKind kind) {
    ++pos_;
    return Token{kind, text_.substr(start, 1), start, {}};
  };
  if (IsWordStart(c)) {
    while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
    return Token{TokenKind::kWord, text_.substr(start, pos_ - start), start, {}};
  }
  // A sign belongs to a number only when a digit or '.' follows at once: "-5" is one number token,
  // while "- 5" fails as an unexpected character.
  const bool signed_number = (c == '-' || c == '+') && pos_ + 1 < text_.size() &&
                             (IsDigit(text_[pos_ + 1]) || text_[pos_ + 1] == '.');
  if (IsDigit(c) || c == '.' || signed_number) return ScanNumber(start);
  switch (c) {
    case '\'':
      return ScanText(start);
    case '#':
      return ScanDate(start);
    case '(':
      return single(TokenKind::kOpen);
    case ')':
      return single(TokenKind::kClose);
    case ',':
      return single(TokenKind::kComma);
    case '=':
      return single(TokenKind::kCompare);
    case '<':
    case '>': {
      ++pos_;
      // "<=", ">=" and "<>" become one operator; "><" becomes two tokens.
      if (pos_ < text_.size() && (text_[pos_] == '=' || (c == '<' && text_[pos_] == '>'))) ++pos_;
      return Token{TokenKind::kCompare, text_.substr(start, pos_ - start), start, {}};
    }
    default:
      break;
  }
  // Control characters and DEL are reported without being quoted. Fail never returns, so the
  // second call is reached only for printable characters.
  const bool printable = static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
  if (!printable) Fail("unexpected character", start);
  Fail("unexpected character " + Quote(text_.substr(start, CharacterSize(text_, start))), start);
}

Token FilterLexer::ScanNumber(size_t start) {
  if (text_[pos_] == '-' || text_[pos_] == '+') ++pos_;
  // Digits are counted from after the sign, so the lone-'.' test below ignores the sign.
  const size_t digits_start = pos_;
  while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
  bool integral = true;
  if (pos_ < text_.size() && text_[pos_] == '.') {
    integral = false;
    ++pos_;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
  }
  const std::string_view source = text_.substr(start, pos_ - start);
  // A length of one with a decimal point means only the '.' was read, so "." and "-." are refused
  // while "5." and ".5" are accepted.
  if (pos_ - digits_start == 1 && !integral) Fail("invalid number", start);  // a lone "."

  // from_chars takes no leading "+".
  const std::string_view number = source.front() == '+' ? source.substr(1) : source;
  // Integers within the int32 range become an int32 Variant. A larger one, such as 3000000000, is
  // read again below as a double, and any number with a '.' is a double.
  if (integral) {
    int64_t whole = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), whole);
    if (ec == std::errc() && whole >= std::numeric_limits<int32_t>::min() &&
        whole <= std::numeric_limits<int32_t>::max()) {
      return Token{TokenKind::kNumber, source, start, Variant(static_cast<int32_t>(whole))};
    }
  }
  // Beyond a Double either way, from_chars leaves the value as it was: such
  // a number is refused rather than bound as 0.
  double value = 0;
  if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc()) {
    Fail("number out of range", start);
  }
  return Token{TokenKind::kNumber, source, start, Variant(value)};
}

Token FilterLexer::ScanText(size_t start) {
  std::string value;
  ++pos_;  // the opening quote
  while (true) {
    // The text ran out before a closing quote; the error points at the opening quote.
    if (pos_ >= text_.size()) Fail("unterminated text", start);
    const char c = text_[pos_++];
    // Bytes are copied as they are, blanks and newlines included. A doubled quote stands for one
    // quote: 'it''s' gives the value it's, while source keeps the quotes as written.
    if (c != '\'') {
      value += c;
    } else if (pos_ < text_.size() && text_[pos_] == '\'') {
      value += '\'';
      ++pos_;
    } else {
      break;
    }
  }
  return Token{TokenKind::kText, text_.substr(start, pos_ - start), start,
               Variant(std::move(value))};
}

Token FilterLexer::ScanDate(size_t start) {
  // The date runs to the next '#', so "#2024-1-5#" hands "2024-1-5" to ReadDate; a '#' cannot
  // occur inside a date.
  const size_t close = text_.find('#', start + 1);
  if (close == std::string_view::npos) Fail("unterminated date", start);
  const std::optional<Date> date = ReadDate(text_.substr(start + 1, close - start - 1));
  if (!date) Fail("invalid date", start);
  // pos_ moves only after the date is valid, and errors report the offset of the opening '#'.
  pos_ = close + 1;
  return Token{TokenKind::kDate, text_.substr(start, pos_ - start), start, Variant(*date)};
}

}  // namespace qxcgl::store
