// Reading the values of a caller's voucher record the way the ledger rules
// count them: its lines, each line's side and amount, and exact sums.
#ifndef QXCGL_SUITE_BOOKS_VOUCHER_VALUES_H_
#define QXCGL_SUITE_BOOKS_VOUCHER_VALUES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qxcgl/dictionary.h"

namespace qxcgl::books {

// The line records under the record's _Entries, in order; none when it has
// no list. Raises 13 for a list that is not a Vector of Dictionaries.
std::vector<DictionaryPtr> LinesOf(const Dictionary& record);

// The line's FDC: 1 debit, 0 credit (0 when absent). Raises
// store::kRuleBroken naming line `position` for any other value.
int32_t LineSide(const Dictionary& line, int32_t position);

// The line's FAmount as Currency (0 when absent). Raises the conversion's
// error (6 beyond Currency's range, 13 for text that is no number) naming
// line `position`.
Currency LineAmount(const Dictionary& line, int32_t position);

// a + b. Raises 6 naming `what` beyond Currency's range.
Currency AddAmounts(Currency a, Currency b, std::string_view what);

// What a foreign amount comes to in the base currency at `rate`: amount
// times the rate for the operator "*", divided by it for "/", rounded to
// the cent, half away from zero. nullopt when the rate is not above 0 or
// the result is beyond Currency's range.
std::optional<Currency> BaseAmountOf(Currency foreign, double rate, std::string_view op);

// An amount as plain decimal text: "1234.5", "-0.01".
std::string AmountText(Currency amount);

// text as a whole number; fallback when it is none.
int32_t WholeOr(const std::string& text, int32_t fallback);

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_VOUCHER_VALUES_H_
