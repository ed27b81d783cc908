// Voucher values as people type and read them: amounts with up to four
// decimals, read exactly (no floating point on the way); the debit/credit
// side; a voucher line "ACCOUNT D|C AMOUNT [EXPLANATION]"; and the key of a
// voucher, its identifier or YEAR/PERIOD/GROUP/NUMBER.
#ifndef QXCGL_TOOLS_QXCGL_VOUCHER_TEXT_H_
#define QXCGL_TOOLS_QXCGL_VOUCHER_TEXT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qxcgl/variant.h"

namespace qxcgl::cli {

// An amount: an optional '-', digits, and optionally '.' with one to four
// digits ("1200", "0.5", "-3.1416"). nullopt for anything else (blanks,
// '+', exponents, thousands separators, a fifth decimal) and for amounts
// outside the Currency range.
std::optional<Currency> ParseAmount(std::string_view text);

// The amount with at least `min_decimals` decimals and no trailing zeros
// beyond them: FormatAmount({12345000}, 2) is "1234.50", FormatAmount(
// {12345678}, 2) "1234.5678", FormatAmount({50000}, 0) "5".
std::string FormatAmount(Currency amount, int min_decimals = 2);

// The decimals the amount needs, 0 to 4: 2 for 1234.5, 3 for 0.125.
int DecimalsOf(Currency amount);
// FormatAmount, or "" for an amount of 0.
std::string AmountOrBlank(Currency amount, int decimals);
// A balance signed on the debit side as its size and side: 借 (debit), 贷
// (credit) or 平 (nil).
std::pair<std::string, std::string> BalanceText(Currency amount, int decimals);

// A decimal number: an optional '-', digits with at most one '.' among
// them ("12", "-0.5", "7.215"), read as the nearest Double; nullopt for
// anything else (blanks, '+', exponents) and beyond a Double.
std::optional<double> ParseDecimal(std::string_view text);
// The shortest decimal text ParseDecimal reads back as exactly value.
std::string DecimalText(double value);

// The side of a line: 1 for a debit (D, Dr or 借, any case), 0 for a
// credit (C, Cr or 贷); nullopt otherwise.
std::optional<int32_t> ParseSide(std::string_view text);
// "D" or "C" for a side as ParseSide gives it.
std::string SideText(int32_t dc);

// An item detail of a line as typed: CLASS=ITEM, the codes of an item
// class and of an item of that class.
struct DetailText {
  std::string item_class;
  std::string item;
};

// The quantity of a line as typed: QUANTITY*UNIT or QUANTITY*UNIT@PRICE
// ("12*BOX", "2.5*KG@40"), the quantity and price as ParseDecimal reads
// them and the unit by its code.
struct QuantityText {
  double quantity = 0;
  std::string unit;
  std::optional<double> unit_price{};
};

// nullopt unless text is a quantity as QuantityText describes.
std::optional<QuantityText> ParseQuantity(std::string_view text);

// The foreign amount of a line as typed: CODE:AMOUNT or CODE:AMOUNT@RATE
// ("USD:100", "USD:100@7.2"), the currency by its code (letters), the
// amount as ParseAmount reads it and the rate as ParseDecimal does.
struct ForeignText {
  std::string currency;
  Currency amount;
  std::optional<double> rate{};
};

// nullopt unless text is a foreign amount as ForeignText describes.
std::optional<ForeignText> ParseForeign(std::string_view text);

// One line of a voucher as typed.
struct LineText {
  std::string account;   // the account number
  int32_t dc = 1;        // 1 debit, 0 credit
  Currency amount;
  std::string explanation;
  std::optional<QuantityText> quantity{};
  std::optional<ForeignText> foreign{};
  std::vector<DetailText> details{};
};

// "ACCOUNT D|C AMOUNT [EXPLANATION] [QUANTITY*UNIT[@PRICE]]
// [CODE:AMOUNT[@RATE]] [CLASS=ITEM ...]": words separated by blanks; the
// explanation is the rest of the text, blanks inside it kept, but for the
// words at its end that are CLASS=ITEM details, (one) quantity or (one)
// foreign amount, in any order. On failure returns nullopt and sets
// *problem to what is wrong.
std::optional<LineText> ParseLineText(std::string_view text, std::string* problem);

// Details separated by blanks or ';' ("01=C001;02=S01"); nullopt when a
// part is no CLASS=ITEM (an empty text gives none).
std::optional<std::vector<DetailText>> ParseDetails(std::string_view text);
// The details as ParseDetails reads them: "01=C001;02=S01".
std::string DetailsText(const std::vector<DetailText>& details);

// A voucher named on the command line: by identifier ("7") or by its key
// ("2026/1/记/3"; the group is the group's word).
struct VoucherKey {
  int32_t id = 0;  // 0: by key
  int32_t year = 0;
  int32_t period = 0;
  std::string group{};
  int32_t number = 0;
};

// nullopt unless text is a positive whole number or YEAR/PERIOD/GROUP/NUMBER
// with positive whole numbers and a non-empty group.
std::optional<VoucherKey> ParseVoucherKey(std::string_view text);

// "2026/1/记/3".
std::string KeyText(int32_t year, int32_t period, std::string_view group, int32_t number);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_VOUCHER_TEXT_H_
