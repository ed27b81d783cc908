#include "os/profile.h"

#include <optional>

#include "os/ascii.h"

namespace qxcgl::os {
namespace {

// The trimmed value of the first `key` line in any section named `section`.
std::optional<std::string_view> FindValue(std::string_view text, std::string_view section,
                                          std::string_view key) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  bool in_section = false;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    const std::string_view line = Trim(text.substr(0, eol));
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      in_section = EqualsIgnoreCase(
          Trim(
              line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)),
          section);
      continue;
    }
    const size_t equals = line.find('=');
    if (in_section && equals != std::string_view::npos &&
        EqualsIgnoreCase(Trim(line.substr(0, equals)), key)) {
      return Trim(line.substr(equals + 1));
    }
  }
  return std::nullopt;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

// The integer the leading characters of `text` spell, once a pair of
// surrounding quotes is removed: an optional sign, an optional 0x / 0o / 0b
// prefix, then digits up to the first that does not belong. Wraps around on
// overflow as the Windows reader does. nullopt when there is no digit.
std::optional<int32_t> LeadingInteger(std::string_view text) {
  if (text.size() >= 2 && text.front() == text.back() &&
      (text.front() == '"' || text.front() == '\'')) {
    text = text.substr(1, text.size() - 2);
  }
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  uint32_t base = 10;
  bool has_digit = false;
  if (text.size() >= 2 && text[0] == '0') {
    switch (text[1]) {
      case 'x':
      case 'X':
        base = 16;
        break;
      case 'o':
      case 'O':
        base = 8;
        break;
      case 'b':
      case 'B':
        base = 2;
        break;
      default:
        break;
    }
    if (base != 10) {
      text.remove_prefix(2);
      has_digit = true;  // the leading zero
    }
  }
  uint32_t value = 0;
  for (char c : text) {
    const int digit = DigitValue(c);
    if (digit < 0 || static_cast<uint32_t>(digit) >= base) break;
    value = value * base + static_cast<uint32_t>(digit);
    has_digit = true;
  }
  if (!has_digit) return std::nullopt;
  return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace

int32_t ProfileIntFromText(std::string_view text, std::string_view section, std::string_view key,
                           int32_t fallback) {
  const auto value = FindValue(text, section, key);
  const auto number = value ? LeadingInteger(*value) : std::nullopt;
  return number.value_or(fallback);
}

}  // namespace qxcgl::os
