// The criterion of Recordset.Find: one column, one operator, one literal.
#ifndef QXCGL_AUTOMATION_RECORDSET_FIND_H_
#define QXCGL_AUTOMATION_RECORDSET_FIND_H_

#include <string_view>

#include "qxcgl/recordset.h"

namespace qxcgl {

struct FindCriterion {
  enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };
  int field = 0;
  Op op = Op::Eq;
  Variant literal;
  bool match_start = false;  // LIKE 'x*': text starts with x
  bool match_end = false;    // LIKE '*x': text ends with x

  // Whether the value of the criterion's field passes it.
  bool Matches(const Variant& value) const;
};

// Parses `Field op literal`: strings in single quotes (a quote doubled),
// dates in #...#, numbers bare; LIKE with * (or %) at the end or both ends.
// Raises 3001 for a malformed criterion and 3265 for an unknown field.
FindCriterion ParseFindCriterion(std::string_view text, const RecordsetData& data);

}  // namespace qxcgl

#endif  // QXCGL_AUTOMATION_RECORDSET_FIND_H_
