/*
 * Turns the values an item record gives for its class's custom properties into typed values.
 * ClassProperties reads the descriptions in FPosition order. CustomValue looks up each property by
 * its column key, maps the ADO type number to a Shape and converts the value, reporting any
 * failure as a broken rule naming the item and property. StoredCustomValue reshapes what
 * t_ItemValue returns for money, dates and flags.
 */
#include "suite/refdata/custom_values.h"

#include <cmath>
#include <memory>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "suite/data/record_checks.h"
#include "suite/data/record_kind.h"

namespace qxcgl::refdata {
namespace {

enum class Shape { kText, kWhole, kNumber, kMoney, kDate, kFlag };

// The shape of an ADO data type number; text for numbers it does not know.
Shape ShapeOf(int32_t data_type) {
  // Type numbers are ADO DataTypeEnum values: 3 (adInteger) is whole, 131 (adNumeric) a number, 6
  // (adCurrency) money, 135 (adDBTimeStamp) a date and 11 (adBoolean) a flag; 200, the default in
  // CustomProperty, falls to text.
  switch (data_type) {
    case 2: case 3: case 16: case 17: case 18: case 19: case 20: case 21:
      return Shape::kWhole;
    case 4: case 5: case 14: case 131:
      return Shape::kNumber;
    case 6:
      return Shape::kMoney;
    case 7: case 133: case 135:
      return Shape::kDate;
    case 11:
      return Shape::kFlag;
    default:
      return Shape::kText;
  }
}

const char* ShapeWords(Shape shape) {
  switch (shape) {
    case Shape::kWhole:
      return "a whole number";
    case Shape::kNumber:
      return "a number";
    case Shape::kMoney:
      return "an amount";
    case Shape::kDate:
      return "a date";
    case Shape::kFlag:
      return "True or False";
    case Shape::kText:
      break;
  }
  return "text";
}

Variant Converted(Shape shape, const Variant& value) {
  switch (shape) {
    case Shape::kWhole: {
      const double number = CDbl(value);
      // CDbl runs first so that 2.5 is refused before CLng sees it; 2.0 passes and becomes 2.
      if (number != std::floor(number)) Raise(err::kTypeMismatch, "not whole");
      return Variant(CLng(value));
    }
    case Shape::kNumber:
      return Variant(CDbl(value));
    case Shape::kMoney:
      return Variant(CCur(value));
    case Shape::kDate:
      return Variant(CDate(value));
    case Shape::kFlag:
      return Variant(CBool(value));
    case Shape::kText:
      break;
  }
  return Variant(CStr(value));
}

size_t Characters(const std::string& text) {
  size_t count = 0;
  // Counts UTF-8 characters by skipping continuation bytes, so "地区" counts 2, not its 6 bytes.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace

std::vector<CustomProperty> ClassProperties(store::Connection& connection, int32_t class_id) {
  std::unique_ptr<store::Statement> stmt = connection.Prepare(
      "SELECT FPropID, FName, FSQLColumnName, FDataType, FPrecision FROM t_ItemPropDesc WHERE FItemClassID = ? "
      "ORDER BY FPosition");
  stmt->Bind(1, Variant(class_id));
  std::vector<CustomProperty> properties;
  while (stmt->Step()) {
    properties.push_back({CLng(stmt->Column(0)), CStr(stmt->Column(1)), CStr(stmt->Column(2)),
                          CLng(stmt->Column(3)), CLng(stmt->Column(4))});
  }
  return properties;
}

Variant CustomValue(const CustomProperty& property, const Dictionary& record, const std::string& item) {
  Variant given;
  if (!record.Lookup(property.key, &given)) return Variant::Null();
  given = ValueOf(given);
  // An absent, Empty, Null or empty-text value stores nothing rather than failing conversion.
  if (given.IsEmptyOrNull() || (given.IsString() && given.AsString().empty())) return Variant::Null();
  const Shape shape = ShapeOf(property.data_type);
  const std::string what = item + ": custom property " + property.name;
  Variant value;
  try {
    value = Converted(shape, given);
  } catch (const AutomationError&) {
    Raise(store::kRuleBroken, what + " takes " + ShapeWords(shape) + ", not " + CStr(given));
  }
  if (shape == Shape::kText) data::CheckText(what, value.AsString());
  if (shape == Shape::kText && property.precision > 0 &&
      Characters(value.AsString()) > static_cast<size_t>(property.precision)) {
    Raise(store::kRuleBroken, what + " takes at most " + std::to_string(property.precision) + " characters");
  }
  return value;
}

Variant StoredCustomValue(const CustomProperty& property, const Variant& stored) {
  // Null passes through unconverted; whole, number and text values come back as stored.
  if (stored.IsNull()) return stored;
  switch (ShapeOf(property.data_type)) {
    case Shape::kMoney:
      return Variant(store::StoredAmount(stored));
    case Shape::kDate:
    case Shape::kFlag:
      return Converted(ShapeOf(property.data_type), stored);
    case Shape::kText:
    case Shape::kWhole:
    case Shape::kNumber:
      break;
  }
  return stored;
}

}  // namespace qxcgl::refdata
