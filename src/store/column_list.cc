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

void ColumnList::MarkType(VT type, const std::vector<std::string>& columns) {
  for (const std::string& column : columns) typed_.emplace_back(column, type);
}

VT ColumnList::TypeOf(const std::string& column) const {
  for (const auto& [candidate, type] : typed_) {
    if (candidate == column) return type;
  }
  return VT::Variant;
}

}  // namespace qxcgl::store
