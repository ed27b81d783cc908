// Voucher values typed on the command line and read from files: amounts,
// sides, lines, voucher keys, the repeatable --line option and the JSON
// reader behind vouchers import.
#include "voucher_text.h"

#include <gtest/gtest.h>

#include "command_line.h"
#include "json_input.h"

namespace qxcgl::cli {
namespace {

// Each case pairs decimal text with its value in ten-thousandths, so "130.065" becomes 130.065 ×
// 10000 = 1300650 and "0.0001" becomes 1. The last two cases are exactly the int64 limits, so the
// widest decimal text that fits must still be read to the last digit.
TEST(AmountTest, ReadsDecimalTextExactly) {
  const struct {
    const char* text;
    int64_t scaled;
  } cases[] = {
      {"0", 0},
      {"1200", 12000000},
      {"0.5", 5000},
      {"130.065", 1300650},
      {"-3.1416", -31416},
      {"0.0001", 1},
      // 0.1 + 0.2 in binary floating point is not 0.3; here every digit counts.
      {"0.3", 3000},
      {"922337203685477.5807", INT64_MAX},
      {"-922337203685477.5808", INT64_MIN},
  };
  for (const auto& c : cases) {
    const std::optional<Currency> amount = ParseAmount(c.text);
    ASSERT_TRUE(amount) << c.text;
    EXPECT_EQ(amount->scaled, c.scaled) << c.text;
  }
}

// The refused texts cover a missing digit on either side of the point, a fifth decimal,
// separators, exponents, a sign other than a leading minus, blanks around the number, hex,
// full-width digits, and the first values one step beyond each int64 limit.
TEST(AmountTest, RefusesAnythingButPlainDecimals) {
  for (const char* text : {"", "-", ".5", "5.", "1.23456", "1,000", "1e3", "+5", " 5", "5 ", "0x10", "１２",
                           "922337203685477.5808", "-922337203685477.5809", "99999999999999999999"})
    EXPECT_FALSE(ParseAmount(text)) << text;
}

// Without a count of decimals, FormatAmount pads to two decimals and goes further only when the
// value needs it: 12345000 is 1234.5 and prints "1234.50", while 12345678 needs all four.
// DecimalsOf counts the fractional digits a value needs, so 1300650 (130.065) gives 3 and -10000
// (-1) gives 0.
TEST(AmountTest, FormatsWithTheDecimalsAskedAndNoMoreThanNeeded) {
  EXPECT_EQ(FormatAmount({12345000}), "1234.50");
  EXPECT_EQ(FormatAmount({12345678}), "1234.5678");
  EXPECT_EQ(FormatAmount({50000}, 0), "5");
  EXPECT_EQ(FormatAmount({1300650}, 4), "130.0650");
  EXPECT_EQ(FormatAmount({-5}), "-0.0005");
  // INT64_MIN has no positive counterpart in int64, so this case checks that its sign and all of
  // its digits still come out whole.
  EXPECT_EQ(FormatAmount({INT64_MIN}), "-922337203685477.5808");
  EXPECT_EQ(DecimalsOf({12345000}), 1);
  EXPECT_EQ(DecimalsOf({1300650}), 3);
  EXPECT_EQ(DecimalsOf({-10000}), 0);
}

// Blanks around and between the first three fields are dropped, while the explanation keeps its
// inner blank. A lower-case d reads as debit (dc 1) and 贷 reads as credit (dc 0). The amount
// 50000.5 is stored as 500005000 ten-thousandths.
TEST(LineTextTest, SplitsAccountSideAmountAndTheRestAsExplanation) {
  std::string problem;
  const std::optional<LineText> line = ParseLineText("  1002  d 50000.5  收到 投资款 ", &problem);
  ASSERT_TRUE(line) << problem;
  EXPECT_EQ(line->account, "1002");
  EXPECT_EQ(line->dc, 1);
  EXPECT_EQ(line->amount.scaled, 500005000);
  EXPECT_EQ(line->explanation, "收到 投资款");

  const std::optional<LineText> credit = ParseLineText("4001 贷 1", &problem);
  ASSERT_TRUE(credit) << problem;
  EXPECT_EQ(credit->dc, 0);
  EXPECT_EQ(credit->explanation, "");
}

// The words at the end of a line are its details and its quantity, in any
// order; a word that is neither ends them, and the rest is explanation.
TEST(LineTextTest, EndsInDetailsAndAQuantity) {
  // Each trailing word is read as a detail, such as "01=C001", or as a quantity, such as
  // "10*PCS@12" (quantity 10, unit PCS, price 12). In "x 1*A 2*B" only 2*B is taken, so a second
  // quantity also ends the tail. Malformed forms such as "1*", "*PCS", "1*PCS@" and an exponent
  // stay in the explanation rather than being refused.
  const struct {
    const char* text;
    const char* explanation;
    std::optional<double> quantity;
    const char* unit;
    std::optional<double> unit_price;
    size_t details;
  } cases[] = {
      {"1405 D 120 进货 10*PCS@12", "进货", 10, "PCS", 12, 0},
      {"1405 D 120 进货 2.5*箱", "进货", 2.5, "箱", std::nullopt, 0},
      {"1405 D 120 -3*KG@0.125 01=C001", "", -3, "KG", 0.125, 1},
      {"1405 D 120 买 01=C001 4*G 03=D01", "买", 4, "G", std::nullopt, 2},
      {"1405 D 120 3*4 is twelve", "3*4 is twelve", std::nullopt, "", std::nullopt, 0},
      {"1405 D 120 x 1*A 2*B", "x 1*A", 2, "B", std::nullopt, 0},
      {"1405 D 120 x *PCS", "x *PCS", std::nullopt, "", std::nullopt, 0},
      {"1405 D 120 x 1*", "x 1*", std::nullopt, "", std::nullopt, 0},
      {"1405 D 120 x 1*PCS@", "x 1*PCS@", std::nullopt, "", std::nullopt, 0},
      {"1405 D 120 x 1e3*PCS", "x 1e3*PCS", std::nullopt, "", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string problem;
    const std::optional<LineText> line = ParseLineText(c.text, &problem);
    ASSERT_TRUE(line) << problem;
    EXPECT_EQ(line->explanation, c.explanation);
    EXPECT_EQ(line->details.size(), c.details);
    // This is asserted rather than expected, so the dereferences below run only when a quantity
    // was both expected and found.
    ASSERT_EQ(line->quantity.has_value(), c.quantity.has_value());
    if (!c.quantity) continue;
    EXPECT_EQ(line->quantity->quantity, *c.quantity);
    EXPECT_EQ(line->quantity->unit, c.unit);
    EXPECT_EQ(line->quantity->unit_price, c.unit_price);
  }
}

// A CODE:AMOUNT word gives a foreign amount in ten-thousandths, with an optional @rate, and the
// code keeps the case it was written in ("usd"). It may sit among details and after a quantity. A
// code containing a digit, a trailing @, a non-letter code or a fifth decimal leaves the whole
// word in the explanation.
TEST(LineTextTest, EndsInAForeignAmount) {
  const struct {
    const char* text;
    const char* explanation;
    const char* currency;  // "" when the line has no foreign amount
    int64_t amount;  // ten-thousandths
    std::optional<double> rate;
  } cases[] = {
      {"100203 D 720 收美元 USD:100@7.2", "收美元", "USD", 1000000, 7.2},
      {"100203 D 720 usd:-0.5 01=C001", "", "usd", -5000, std::nullopt},
      {"100203 D 720 x 2*KG USD:1", "x", "USD", 10000, std::nullopt},
      {"100203 D 720 备注:收款", "备注:收款", "", 0, std::nullopt},
      {"100203 D 720 x US1:5", "x US1:5", "", 0, std::nullopt},
      {"100203 D 720 x USD:1@", "x USD:1@", "", 0, std::nullopt},
      {"100203 D 720 x USD:1.23456", "x USD:1.23456", "", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string problem;
    const std::optional<LineText> line = ParseLineText(c.text, &problem);
    ASSERT_TRUE(line) << problem;
    EXPECT_EQ(line->explanation, c.explanation);
    // An empty currency in the table stands for "no foreign amount", so presence is compared with
    // its first character.
    ASSERT_EQ(line->foreign.has_value(), *c.currency != '\0');
    if (!line->foreign) continue;
    EXPECT_EQ(line->foreign->currency, c.currency);
    EXPECT_EQ(line->foreign->amount.scaled, c.amount);
    EXPECT_EQ(line->foreign->rate, c.rate);
  }
}

// Every value, including the smallest negative subnormal and the largest double, must read back
// equal from DecimalText. The literal checks show positional text without an exponent, even for
// 1e20. Unlike ParseAmount, ParseDecimal takes ".5", but it refuses exponents, a plus sign,
// blanks, commas, hex and nan.
TEST(DecimalTest, ReadsPlainDecimalsAndWritesTheShortestTextThatReadsBack) {
  for (const double value : {0.0, 12.0, -0.5, 7.215, 1.0 / 3, 0.1 + 0.2, 1e20, -5e-324, 1.7976931348623157e308}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(ParseDecimal(DecimalText(value)), value);
  }
  EXPECT_EQ(DecimalText(7.215), "7.215");
  EXPECT_EQ(DecimalText(1e20), "100000000000000000000");
  for (const char* text : {"", "-", ".", "1.2.3", "1e3", "+1", " 1", "1,5", "0x10", "nan"}) {
    EXPECT_FALSE(ParseDecimal(text)) << text;
  }
  EXPECT_EQ(ParseDecimal(".5"), 0.5);
}

// Each expected problem is matched as a substring, so the real message may carry more text around
// it.
TEST(LineTextTest, SaysWhatIsWrong) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"1002 D", "expected ACCOUNT D|C AMOUNT"},
      {"", "expected ACCOUNT D|C AMOUNT"},
      {"1002 X 5", "the side must be D (debit) or C (credit), not 'X'"},
      {"1002 D 5.00001", "at most 4 decimals"},
      {"1002 D five", "not 'five'"},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(ParseLineText(c.text, &problem)) << c.text;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text << ": " << problem;
  }
}

// A bare positive integer is a voucher ID. Four parts, year/period/group/number, make a key that
// leaves id at 0, and KeyText writes the same form back. Zero, negatives, three or five parts, an
// empty group, period 0, a negative number and a non-numeric period are all refused.
TEST(VoucherKeyTest, IsAnIdOrYearPeriodGroupNumber) {
  const std::optional<VoucherKey> id = ParseVoucherKey("7");
  ASSERT_TRUE(id);
  EXPECT_EQ(id->id, 7);

  const std::optional<VoucherKey> key = ParseVoucherKey("2026/1/记/3");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->id, 0);
  EXPECT_EQ(key->year, 2026);
  EXPECT_EQ(key->period, 1);
  EXPECT_EQ(key->group, "记");
  EXPECT_EQ(key->number, 3);
  EXPECT_EQ(KeyText(2026, 1, "记", 3), "2026/1/记/3");

  for (const char* text : {"", "0", "-1", "x", "2026/1/记", "2026/1//3", "2026/0/记/3", "2026/1/记/3/4",
                           "2026/1/记/-3", "2026/a/记/3"})
    EXPECT_FALSE(ParseVoucherKey(text)) << text;
}

// The verb table declares --line as both repeatable and required. Values given as "--line x" and
// as "--line=x" are kept in order. The usage text marks a repeat with "..." and an optional option
// with brackets.
TEST(OptionDeclTest, ARepeatableOptionKeepsEveryValueAndARequiredOneMustBeGiven) {
  static const std::vector<Verb> commands = {
      {.name = "new",
       .options = {{.name = "--line", .value_name = "TEXT", .repeatable = true, .required = true},
                   {"--ref", "TEXT"}},
       .run = [](const GlobalOptions&, const Args&) {}},
  };
  const std::vector<std::string> words = {"new", "--line", "a b", "--ref", "r", "--line=c"};
  const CommandLine line = ParseCommandLine(commands, words);
  EXPECT_EQ(line.args.Values("--line"), (std::vector<std::string>{"a b", "c"}));
  EXPECT_EQ(line.args.usage(), "qxcgl new --line TEXT ... [--ref TEXT]");

  const struct {
    std::vector<std::string> words;
    const char* problem;
  } bad[] = {
      {{"new", "--line", "a", "--ref", "r", "--ref", "s"}, "option --ref given twice"},
      {{"new", "--ref", "r"}, "missing --line"},
  };
  // ParseCommandLine reports a bad command line by throwing UsageError, whose message must match
  // whole. Reaching ADD_FAILURE means nothing was thrown.
  for (const auto& c : bad) {
    try {
      ParseCommandLine(commands, c.words);
      ADD_FAILURE() << c.problem << ": no error";
    } catch (const UsageError& e) {
      EXPECT_STREQ(e.what(), c.problem);
    }
  }
  // Help is given without the required option.
  const std::vector<std::string> help = {"new", "--help"};
  // A null verb is how the parse signals that help was asked for instead of a verb to run, so the
  // missing --line is not an error here.
  EXPECT_EQ(ParseCommandLine(commands, help).verb, nullptr);
}

TEST(JsonInputTest, ReadsNumbersAsWrittenAndNamesLines) {
  const JsonValue doc = ParseJsonInput("\xEF\xBB\xBF[\n {\"a\": 130.065,\n  \"b\": \"\\u8bb0\\ud83d\\ude00\"},\n null]");
  ASSERT_EQ(doc.type, JsonValue::Type::Array);
  ASSERT_EQ(doc.items.size(), 2u);
  const JsonValue& object = doc.items[0];
  EXPECT_EQ(object.line, 2);
  ASSERT_NE(object.Find("a"), nullptr);
  EXPECT_EQ(object.Find("a")->text, "130.065");
  EXPECT_EQ(object.Find("b")->text, "记😀");
  EXPECT_EQ(object.Find("b")->line, 3);
  EXPECT_EQ(object.Find("c"), nullptr);
  EXPECT_EQ(doc.items[1].type, JsonValue::Type::Null);
}

// Each place names the line and column expected at the start of the message. For example, "{\"a\":
// 1,}" fails at column 9, the brace after the trailing comma. Two hundred levels of nesting are
// accepted and the 201st is refused. An empty place means the text must parse.
TEST(JsonInputTest, RefusesMalformedTextNamingLineAndColumn) {
  const struct {
    std::string text;
    std::string place;  // how the message begins
  } cases[] = {
      {"{\"a\": 1,}", "line 1, column 9: "},
      {"[1,\n2\n", "line 3, column 1: "},
      {"{\"a\": 01}", "line 1, column 8: "},
      {"\"\\ud800\"", "line 1, column 8: "},
      {"\"tab\there\"", "line 1, column 5: "},
      {"\"\xFF\"", "line 1, column 2: "},
      {"\"\xED\xA0\x80\"", "line 1, column 3: "},  // an encoded surrogate
      {"[1] [2]", "line 1, column 5: "},
      {"\n\ntru", "line 3, column 4: "},
      {"[1e400]", "line 1, column 6: number overflow"},
      {std::string(200, '[') + std::string(200, ']'), ""},
      {std::string(201, '['), "line 1, column 201: the document is nested too deeply"},
  };
  for (const auto& c : cases) {
    try {
      ParseJsonInput(c.text);
      EXPECT_EQ(c.place, "") << c.text << ": no error";
    } catch (const JsonInputError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(c.place)) << c.text << ": " << e.what();
      // substr(5) drops "line " so that stoi reads the line number up to the comma. The catch is
      // reached only for cases with a place, because the case with an empty place must parse
      // without error.
      EXPECT_EQ(e.line(), std::stoi(c.place.substr(5))) << c.text;
    }
  }
}

// After the place, the whole message says what was found and what was expected instead.
TEST(JsonInputTest, MessagesSayWhatIsWrong) {
  try {
    ParseJsonInput("{\"a\": 1,\n}");
    ADD_FAILURE() << "no error";
  } catch (const JsonInputError& e) {
    EXPECT_STREQ(e.what(),
                 "line 2, column 1: syntax error while parsing object key - unexpected '}'; expected string literal");
  }
}

}  // namespace
}  // namespace qxcgl::cli
