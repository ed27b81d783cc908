/*
 * Reads and checks the side and amount of voucher lines taken from a record's children. It also
 * does the money arithmetic the rules need: checked addition, conversion from a foreign currency
 * to the base currency rounded to whole cents, amount text, and a strict whole-number parse with a
 * fallback. Line values pass through one helper that keeps Empty as Empty and adds the line's
 * position and key to conversion errors.
 */
#include "suite/books/voucher_values.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "suite/books/voucher_kinds.h"
#include "suite/data/record_io.h"

namespace qxcgl::books {
namespace {

// The line's value under key converted by convert; Empty stays Empty.
template <class Convert>
Variant LineValue(const Dictionary& line, std::string_view key, int32_t position, Convert convert) {
  Variant value;
  // An absent key, Empty or Null all give Empty, so each caller decides the default.
  if (!line.Lookup(key, &value) || value.IsEmptyOrNull()) return Variant();
  try {
    return Variant(convert(ValueOf(value)));
  } catch (const AutomationError& e) {
    // Keeps the conversion's error number and adds the line and key to its text.
    Raise(e.number(), "line " + std::to_string(position) + ": invalid " + std::string(key) + ": " + e.description());
  }
}

}  // namespace

std::vector<DictionaryPtr> LinesOf(const Dictionary& record) {
  // The first child kind of VoucherKind is taken as the voucher's lines.
  return data::ChildRecords(record, VoucherKind().children().front());
}

int32_t LineSide(const Dictionary& line, int32_t position) {
  const Variant side = LineValue(line, "FDC", position, [](const Variant& v) { return CLng(v); });
  // A missing side reads as 0, a credit.
  const int32_t dc = side.IsEmpty() ? 0 : side.AsLong();
  if (dc != 0 && dc != 1) {
    Raise(store::kRuleBroken, "line " + std::to_string(position) + ": the side (FDC) must be 1 (debit) or 0 (credit), not " +
                                  std::to_string(dc));
  }
  return dc;
}

Currency LineAmount(const Dictionary& line, int32_t position) {
  const Variant amount = LineValue(line, "FAmount", position, [](const Variant& v) { return CCur(v); });
  return amount.IsEmpty() ? Currency{} : amount.AsCurrency();
}

Currency AddAmounts(Currency a, Currency b, std::string_view what) {
  Currency sum;
  // Currency holds ten-thousandths in an int64; a sum beyond that range raises instead of
  // wrapping.
  if (__builtin_add_overflow(a.scaled, b.scaled, &sum.scaled)) {
    Raise(err::kOverflow, std::string(what) + " exceed the largest amount (922337203685477.5807)");
  }
  return sum;
}

std::optional<Currency> BaseAmountOf(Currency foreign, double rate, std::string_view op) {
  // A NaN rate fails rate > 0, so non-positive, NaN and infinite rates all give nothing.
  if (!(rate > 0) || !std::isfinite(rate)) return std::nullopt;
  // Ten-thousandths per cent.
  constexpr long double kCent = 100;
  const long double scaled = static_cast<long double>(foreign.scaled);
  // Any op other than "/" multiplies. E.g. 10.0000 (scaled 100000) at 6.5: "*" gives 6500 cents
  // (65.00), while "/" gives 153.85 cents, which rounds to 154 (1.54).
  const long double cents = std::round((op == "/" ? scaled / rate : scaled * rate) / kCent);
  const long double limit = static_cast<long double>(std::numeric_limits<int64_t>::max()) / kCent;
  // Keeps cents times 100 within int64.
  if (!(std::fabs(cents) < limit)) return std::nullopt;
  return Currency{static_cast<int64_t>(cents) * 100};
}

std::string AmountText(Currency amount) { return CStr(Variant(amount)); }

int32_t WholeOr(const std::string& text, int32_t fallback) {
  int32_t value = 0;
  const std::string trimmed = Trim(text);
  const auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  // Only a whole in-range int32 that fills the trimmed text counts: " 12 " gives 12, while "12a",
  // "" or a value beyond int32 gives fallback.
  return ec == std::errc() && end == trimmed.data() + trimmed.size() && !trimmed.empty() ? value : fallback;
}

}  // namespace qxcgl::books
