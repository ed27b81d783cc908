// The columns a record kind lets callers name: in filters, sort orders and
// the values of a written row. Names match without regard to case and come
// out in their canonical spelling.
#ifndef QXCGL_STORE_COLUMN_LIST_H_
#define QXCGL_STORE_COLUMN_LIST_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qxcgl/variant.h"

namespace qxcgl::store {

class ColumnList {
 public:
  ColumnList(std::initializer_list<std::string_view> names);
  explicit ColumnList(std::vector<std::string> names);

  // The canonical spelling of name, or nullptr when the list lacks it.
  const std::string* Find(std::string_view name) const;
  const std::vector<std::string>& names() const { return names_; }

  // Marks the columns (canonical spellings) that hold values of `type`
  // where the store keeps them as plain numbers: Currency amounts as
  // ten-thousandths, Dates as days since 1899-12-30. A filter converts the
  // literals it compares with them to that type.
  void MarkType(VT type, const std::vector<std::string>& columns);
  // The type marked for column; VT::Variant when none is.
  VT TypeOf(const std::string& column) const;

 private:
  std::vector<std::string> names_;
  std::vector<std::pair<std::string, VT>> typed_;
};

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_COLUMN_LIST_H_
