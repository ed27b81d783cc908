// The values items keep for the custom properties of their class
// (t_ItemValue): checked against each property's data type (the ADO type
// numbers the descriptions carry) and, for text, its length.
#ifndef QXCGL_SUITE_REFDATA_CUSTOM_VALUES_H_
#define QXCGL_SUITE_REFDATA_CUSTOM_VALUES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxcgl/dictionary.h"
#include "store/connection.h"

namespace qxcgl::refdata {

struct CustomProperty {
  int32_t id = 0;
  std::string name;
  std::string key;  // the key of its value in an item record (FSQLColumnName)
  int32_t data_type = 200;
  int32_t precision = 0;  // for text: the most characters; 0 for no limit
};

// The custom properties of item class `class_id`, in their order.
std::vector<CustomProperty> ClassProperties(store::Connection& connection, int32_t class_id);

// The value an item record gives for the property, converted to its data
// type; Null when the record gives none (no key, Empty, Null or ""). Raises
// store::kRuleBroken naming `item` and the property for a value of another
// type, out of the type's range, longer than the property allows, or text
// that data::CheckText refuses.
Variant CustomValue(const CustomProperty& property, const Dictionary& record, const std::string& item);

// A value as t_ItemValue holds it, in the property's data type.
Variant StoredCustomValue(const CustomProperty& property, const Variant& stored);

}  // namespace qxcgl::refdata

#endif  // QXCGL_SUITE_REFDATA_CUSTOM_VALUES_H_
