/*
 * Converts between voucher values and the text people type. Amounts are read digit by digit into
 * Currency's integer scaled by 10^4, so "12.5" becomes 125000, with overflow checked at each
 * digit, and they are written back from that integer without floating point. A voucher line is
 * split into at most four words, and the fourth is then peeled from its end, word by word, into
 * details, a quantity and a foreign amount, leaving the explanation. Decimals for quantities,
 * prices and rates go through a shape check and then std::from_chars; voucher keys are an ID or
 * four slash-separated parts.
 */
#include "voucher_text.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "arguments.h"
#include "qxcgl/convert.h"

namespace qxcgl::cli {
namespace {

// Currency keeps four decimals; the 10000 in FormatAmount and DecimalsOf is the same scale.
constexpr int kDecimals = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends digit to *value (a magnitude); false on overflow.
bool AppendDigit(uint64_t* value, char digit) {
  const uint64_t d = static_cast<uint64_t>(digit - '0');
  // (UINT64_MAX - d) / 10 is the largest value for which value * 10 + d still fits, so the check
  // runs before the multiplication and cannot itself overflow.
  if (*value > (UINT64_MAX - d) / 10) return false;
  *value = *value * 10 + d;
  return true;
}

// text split at runs of blanks and tabs, at most `parts` pieces; the last
// piece keeps the rest of the text (its inner blanks) without blanks at
// either end.
std::vector<std::string> SplitWords(std::string_view text, size_t parts) {
  std::vector<std::string> words;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  size_t i = 0;
  // SplitWords("A  D 5 pay  rent ", 4) gives "A", "D", "5" and "pay  rent": inner blanks survive
  // only in the last piece.
  while (words.size() < parts) {
    while (i < text.size() && blank(text[i])) ++i;
    if (i == text.size()) break;
    // The last allowed piece takes everything left; trailing blanks are trimmed from the end here,
    // and leading ones were skipped above.
    if (words.size() + 1 == parts) {
      size_t end = text.size();
      while (end > i && blank(text[end - 1])) --end;
      words.emplace_back(text.substr(i, end - i));
      break;
    }
    const size_t start = i;
    while (i < text.size() && !blank(text[i])) ++i;
    words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

std::optional<int32_t> PositiveWhole(std::string_view text) {
  // Requiring a digit first refuses texts such as "+3", "-3" or " 3" here, whatever ParseWhole
  // would make of them.
  if (text.empty() || !IsDigit(text.front())) return std::nullopt;
  const std::optional<int32_t> value = ParseWhole(text);
  // A key part or ID of 0 is refused, as is a text ParseWhole cannot read.
  if (!value || *value <= 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Currency> ParseAmount(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  // The sign is taken off before the split, so "-" alone leaves an empty whole part and fails
  // below.
  if (negative) text.remove_prefix(1);
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // Refuses "", ".5" (no whole digits), "5." (a point with no decimals) and "1.23456" (a fifth
  // decimal).
  if (whole.empty() || (point != std::string_view::npos && (fraction.empty() || fraction.size() > kDecimals)))
    return std::nullopt;
  uint64_t magnitude = 0;
  for (char c : whole) {
    if (!IsDigit(c) || !AppendDigit(&magnitude, c)) return std::nullopt;
  }
  // The fraction is padded with '0' to four digits, so every digit lands in one integer: "12.5"
  // accumulates 1, 2, 5, 0, 0, 0 into 125000.
  for (size_t i = 0; i < kDecimals; ++i) {
    const char c = i < fraction.size() ? fraction[i] : '0';
    if (!IsDigit(c) || !AppendDigit(&magnitude, c)) return std::nullopt;
  }
  // The most negative Currency has no positive counterpart.
  const uint64_t limit = static_cast<uint64_t>(INT64_MAX) + (negative ? 1 : 0);
  if (magnitude > limit) return std::nullopt;
  if (!negative) return Currency{static_cast<int64_t>(magnitude)};
  // Negating a magnitude of INT64_MAX + 1 as int64_t would overflow, so that one case is given
  // INT64_MIN directly.
  return Currency{magnitude == limit ? INT64_MIN : -static_cast<int64_t>(magnitude)};
}

std::string AmountOrBlank(Currency amount, int decimals) {
  // Used for debit and credit cells, so that a line shows its amount on one side only.
  return amount.scaled == 0 ? "" : FormatAmount(amount, decimals);
}

std::pair<std::string, std::string> BalanceText(Currency amount, int decimals) {
  // A positive balance is a debit; a credit balance is shown by its size with the side word
  // carrying the sign.
  if (amount.scaled == 0) return {FormatAmount(amount, decimals), "平"};
  if (amount.scaled > 0) return {FormatAmount(amount, decimals), "借"};
  return {FormatAmount(Currency{-amount.scaled}, decimals), "贷"};
}

std::string FormatAmount(Currency amount, int min_decimals) {
  const bool negative = amount.scaled < 0;
  // The magnitude of INT64_MIN fits an unsigned 64-bit value.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(amount.scaled) : static_cast<uint64_t>(amount.scaled);
  // FormatAmount({12345000}, 2): 12345000 % 10000 is 5000, giving "5000", which is trimmed to
  // "50"; the whole part 1234 then makes "1234.50".
  std::string fraction = std::to_string(magnitude % 10000);
  fraction.insert(0, kDecimals - fraction.size(), '0');
  while (static_cast<int>(fraction.size()) > min_decimals && fraction.back() == '0') fraction.pop_back();
  std::string text = negative ? "-" : "";
  text += std::to_string(magnitude / 10000);
  if (!fraction.empty()) text.append(".").append(fraction);
  return text;
}

int DecimalsOf(Currency amount) {
  // For a negative amount the remainder is negative too, but % 10 == 0 still tests its trailing
  // zeros: 0.125 gives 1250, one zero comes off, and the result is 3.
  int64_t fraction = amount.scaled % 10000;
  if (fraction == 0) return 0;
  int decimals = kDecimals;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --decimals;
  }
  return decimals;
}

std::optional<double> ParseDecimal(std::string_view text) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  const size_t point = digits.find('.');
  // The shape check runs first because from_chars alone would accept exponents such as "1e5": only
  // digits and one optional point, with at least one digit, may follow the sign.
  if (digits.find_first_not_of("0123456789.") != std::string_view::npos || digits.find_first_of("0123456789") ==
      std::string_view::npos || (point != std::string_view::npos && digits.find('.', point + 1) != std::string_view::npos))
    return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must consume the whole text; a value beyond a double's range fails through the
  // error code, or through the finiteness test.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string DecimalText(double value) {
  // Room for the longest of these texts: a sign and 309 whole digits, or
  // "-0." with up to 323 zeros and 17 digits.
  char text[400];
  // std::to_chars with chars_format::fixed and no precision writes the shortest fixed text that
  // reads back to the same double.
  return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr);
}

std::optional<int32_t> ParseSide(std::string_view text) {
  // Upper-casing lets "d", "dr" and "Dr" match as well as "D".
  const std::string upper = ToUpper(text);
  if (upper == "D" || upper == "DR" || upper == "借") return 1;
  if (upper == "C" || upper == "CR" || upper == "贷") return 0;
  return std::nullopt;
}

// Any side other than 1 prints as "C".
std::string SideText(int32_t dc) { return dc == 1 ? "D" : "C"; }

std::optional<LineText> ParseLineText(std::string_view text, std::string* problem) {
  // At most four words, so the explanation and any words at its end stay together in words[3].
  const std::vector<std::string> words = SplitWords(text, 4);
  if (words.size() < 3) {
    *problem = "expected ACCOUNT D|C AMOUNT [EXPLANATION], not '" + std::string(text) + "'";
    return std::nullopt;
  }
  LineText line;
  line.account = words[0];
  const std::optional<int32_t> side = ParseSide(words[1]);
  if (!side) {
    *problem = "the side must be D (debit) or C (credit), not '" + words[1] + "'";
    return std::nullopt;
  }
  line.dc = *side;
  const std::optional<Currency> amount = ParseAmount(words[2]);
  if (!amount) {
    *problem = "the amount must be a number with at most 4 decimals, such as 1200.50, not '" + words[2] + "'";
    return std::nullopt;
  }
  line.amount = *amount;
  if (words.size() == 4) {
    // Details and the quantity are the words at the end.
    std::string rest = words[3];
    // Each pass tests the last remaining word: a single CLASS=ITEM detail is put in front of those
    // already found, keeping them in typed order; a quantity and a foreign amount are each taken
    // once; the first word that fits none of these ends the loop and stays in the explanation.
    // "pay rent 01=C001 USD:100" gives foreign USD 100, detail 01=C001 and the explanation "pay
    // rent".
    for (;;) {
      const size_t blank = rest.find_last_of(" \t");
      const std::string last = blank == std::string::npos ? rest : rest.substr(blank + 1);
      const std::optional<std::vector<DetailText>> detail = ParseDetails(last);
      std::optional<QuantityText> quantity;
      std::optional<ForeignText> foreign;
      // A word joining several details with ';' yields more than one detail, so it is not taken as
      // details here.
      if (detail && detail->size() == 1) {
        line.details.insert(line.details.begin(), detail->front());
      } else if (!line.quantity && (quantity = ParseQuantity(last))) {
        line.quantity = std::move(quantity);
      } else if (!line.foreign && (foreign = ParseForeign(last))) {
        line.foreign = std::move(foreign);
      } else {
        break;
      }
      // The rest is cut just before the run of blanks in front of the word taken; when the word
      // was the whole rest, the explanation ends up empty.
      rest = blank == std::string::npos ? std::string() : rest.substr(0, rest.find_last_not_of(" \t", blank) + 1);
      if (rest.empty()) break;
    }
    line.explanation = rest;
  }
  return line;
}

std::optional<QuantityText> ParseQuantity(std::string_view text) {
  // '@' is searched for only after the '*', and the unit is the text between them, or to the end
  // when there is no '@'.
  const size_t times = text.find('*');
  if (times == std::string_view::npos) return std::nullopt;
  const size_t at = text.find('@', times);
  QuantityText quantity;
  const std::optional<double> count = ParseDecimal(text.substr(0, times));
  quantity.unit = std::string(text.substr(times + 1, at == std::string_view::npos ? at : at - times - 1));
  // "12*" (no unit) and "x*BOX" (no number) are both refused.
  if (!count || quantity.unit.empty()) return std::nullopt;
  quantity.quantity = *count;
  if (at != std::string_view::npos) {
    quantity.unit_price = ParseDecimal(text.substr(at + 1));
    if (!quantity.unit_price) return std::nullopt;
  }
  return quantity;
}

std::optional<ForeignText> ParseForeign(std::string_view text) {
  const size_t colon = text.find(':');
  // A colon is required and may not come first, so ":100" has no currency code.
  if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
  ForeignText foreign{std::string(text.substr(0, colon)), Currency{}};
  // Only ASCII letters may form the currency code.
  for (char c : foreign.currency) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return std::nullopt;
  }
  const size_t at = text.find('@', colon);
  // The amount lies between the colon and the '@', or runs to the end when there is no '@'.
  const std::optional<Currency> amount =
      ParseAmount(text.substr(colon + 1, at == std::string_view::npos ? at : at - colon - 1));
  if (!amount) return std::nullopt;
  foreign.amount = *amount;
  if (at != std::string_view::npos) {
    foreign.rate = ParseDecimal(text.substr(at + 1));
    if (!foreign.rate) return std::nullopt;
  }
  return foreign;
}

std::optional<std::vector<DetailText>> ParseDetails(std::string_view text) {
  std::vector<DetailText> details;
  size_t start = 0;
  while (start < text.size()) {
    // Blanks, tabs and ';' all separate details; the empty parts that repeated separators leave
    // are skipped.
    const size_t end = text.find_first_of(" \t;", start);
    const std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? text.size() : end + 1;
    if (part.empty()) continue;
    const size_t equals = part.find('=');
    // A part needs exactly one '=' with text on both sides: "=X", "A=" and "A=B=C" are refused.
    if (equals == 0 || equals == std::string_view::npos || equals + 1 == part.size() ||
        part.find('=', equals + 1) != std::string_view::npos) {
      return std::nullopt;
    }
    details.push_back({std::string(part.substr(0, equals)), std::string(part.substr(equals + 1))});
  }
  return details;
}

std::string DetailsText(const std::vector<DetailText>& details) {
  std::string text;
  for (const DetailText& detail : details) {
    // Joined with ';', which ParseDetails accepts as a separator, so the text reads back as the
    // same details.
    if (!text.empty()) text += ';';
    text.append(detail.item_class).append("=").append(detail.item);
  }
  return text;
}

std::optional<VoucherKey> ParseVoucherKey(std::string_view text) {
  // A text with no slash can only be an ID.
  if (text.find('/') == std::string_view::npos) {
    const std::optional<int32_t> id = PositiveWhole(text);
    if (!id) return std::nullopt;
    return VoucherKey{.id = *id};
  }
  std::vector<std::string_view> parts;
  // The text is split at every slash, keeping empty parts, so "2026//记/3" has an empty period that
  // PositiveWhole refuses.
  for (size_t start = 0;;) {
    const size_t slash = text.find('/', start);
    parts.push_back(text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // Exactly four parts are needed; the group must not be empty but is otherwise taken as typed.
  if (parts.size() != 4 || parts[2].empty()) return std::nullopt;
  const std::optional<int32_t> year = PositiveWhole(parts[0]), period = PositiveWhole(parts[1]),
                               number = PositiveWhole(parts[3]);
  if (!year || !period || !number) return std::nullopt;
  return VoucherKey{.year = *year, .period = *period, .group = std::string(parts[2]), .number = *number};
}

std::string KeyText(int32_t year, int32_t period, std::string_view group, int32_t number) {
  // The same form ParseVoucherKey reads, so a printed key can be passed back on the command line.
  return std::to_string(year) + "/" + std::to_string(period) + "/" + std::string(group) + "/" +
         std::to_string(number);
}

}  // namespace qxcgl::cli
