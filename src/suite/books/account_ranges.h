// The account rules of a voucher group: six range texts, each a list of
// account numbers and number ranges ("1001,1002", "1001-1012"), that its
// vouchers keep when they are saved:
//   DRange   some debit line must name a listed account
//   CRange   some credit line must
//   DCRange  some line must
//   NDRange  no debit line may
//   NCRange  no credit line may
//   NDCRange no line may
// An account is listed when its number, or the number of one of its
// parent accounts, is in the list or within one of its ranges (ranges
// compare numbers as text: 1001-1012 holds 1005 and 100501).
#ifndef QXCGL_SUITE_BOOKS_ACCOUNT_RANGES_H_
#define QXCGL_SUITE_BOOKS_ACCOUNT_RANGES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/connection.h"

namespace qxcgl::books {

// A parsed range text.
class AccountRange {
 public:
  // Raises store::kRuleBroken naming `what` (the rule) and the fault for
  // a malformed text: an empty item, a blank inside a number, a range
  // whose start lies after its end.
  static AccountRange Parse(std::string_view text, const std::string& what);

  bool empty() const { return items_.empty(); }
  // Whether one of numbers (an account's and its parents') is listed.
  bool Holds(const std::vector<std::string>& numbers) const;

 private:
  std::vector<std::pair<std::string, std::string>> items_;  // first..last
};

// The range columns of t_VoucherGroup, in the order of the rules above.
inline constexpr const char* kRangeColumns[] = {"FDRange", "FCRange", "FDCRange",
                                                "FNDRange", "FNCRange", "FNDCRange"};

// Raises store::kRuleBroken, naming the group, the rule and the line,
// unless the lines of voucher `id` keep the rules of its group.
void CheckGroupRules(store::Connection& ledger, int32_t id);

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_ACCOUNT_RANGES_H_
