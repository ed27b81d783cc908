// The columns a record kind lets callers name: in filters, sort orders and
// the values of a written row. Names match without regard to case and come
// out in their canonical spelling.
#ifndef QXCGL_STORE_COLUMN_LIST_H_
#define QXCGL_STORE_COLUMN_LIST_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qxcgl::store {

class ColumnList {
 public:
  ColumnList(std::initializer_list<std::string_view> names);
  explicit ColumnList(std::vector<std::string> names);

  // The canonical spelling of name, or nullptr when the list lacks it.
  const std::string* Find(std::string_view name) const;
  const std::vector<std::string>& names() const { return names_; }

  // Marks the columns (canonical spellings) that hold Currency amounts,
  // which the store keeps as ten-thousandths: a filter compares them with
  // its numbers converted to Currency.
  void MarkCurrency(std::vector<std::string> columns) { currency_ = std::move(columns); }
  bool IsCurrency(const std::string& column) const;

 private:
  std::vector<std::string> names_;
  std::vector<std::string> currency_;
};

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_COLUMN_LIST_H_
