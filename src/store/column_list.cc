#include "store/column_list.h"

#include "qxcgl/convert.h"

namespace qxcgl::store {

ColumnList::ColumnList(std::initializer_list<std::string_view> names)
    : names_(names.begin(), names.end()) {}

ColumnList::ColumnList(std::vector<std::string> names) : names_(std::move(names)) {}

const std::string* ColumnList::Find(std::string_view name) const {
  // Most names arrive in their canonical spelling (written rows, sort
  // orders the components make): an exact pass first.
  for (const std::string& candidate : names_) {
    if (candidate == name) return &candidate;
  }
  for (const std::string& candidate : names_) {
    if (EqualsNoCase(candidate, name)) return &candidate;
  }
  return nullptr;
}

bool ColumnList::IsCurrency(const std::string& column) const {
  for (const std::string& candidate : currency_) {
    if (candidate == column) return true;
  }
  return false;
}

}  // namespace qxcgl::store
