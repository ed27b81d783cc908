// What a voucher line is analysed by: the details of the item classes its
// account lists (t_AccountItem), and the unit of an account that keeps
// quantities.
//
// A detail names its class by FItemClassID or FItemClassNumber and its item
// by FItemID or FItemNumber (within the class); the item must be a detail
// item of that class that is not marked deleted. The server fills the
// numbers and names of both. A line on an account that lists item classes
// carries one detail per listed class and none for another class; a line
// on an account with quantities names a unit of the account's unit group.
#ifndef QXCGL_SUITE_BOOKS_LINE_ANALYSIS_H_
#define QXCGL_SUITE_BOOKS_LINE_ANALYSIS_H_

#include <cstdint>
#include <string>

#include "qxcgl/dictionary.h"
#include "store/connection.h"
#include "store/rows.h"
#include "suite/data/record_kind.h"

namespace qxcgl::books {

// Checks the details a line record carries (raising store::kBrokenReference
// or kMissingValue naming `line`, "line 2", and the class).
void CheckLineDetails(store::Connection& ledger, const Dictionary& line_record, const std::string& line);

// The rules of a detail row: completes its values from its class and item.
class DetailRules final : public data::KindRules {
 public:
  void BeforeStore(store::Connection& connection, const data::WriteEvent& event, const Dictionary& record,
                   store::ColumnValues& values) const override;
};

// Raises store::kRuleBroken, naming the line, its account and the class or
// unit group, unless every line of voucher `id` carries the details its
// account asks for (and no others) and the unit it needs.
void CheckLineAnalysis(store::Connection& ledger, int32_t id);

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_LINE_ANALYSIS_H_
