// Carrying profit and loss forward (see qxcgl::CarryProfitAndLoss and
// qxcgl::CarryEarnings): vouchers the ledger makes itself from the posted
// balances of a period.
#ifndef QXCGL_SUITE_BOOKS_CARRY_FORWARD_H_
#define QXCGL_SUITE_BOOKS_CARRY_FORWARD_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxcgl/books.h"
#include "store/connection.h"
#include "suite/data/record_writer.h"

namespace qxcgl::books {

// The class of the profit and loss accounts (FGroupID).
inline constexpr int32_t kProfitAndLossClass = 6;

// The vouchers of period `period` of `year` that are not posted, as
// "YEAR/PERIOD/GROUP/NUMBER", in group and number order.
std::vector<std::string> UnpostedVouchers(store::Connection& ledger, int32_t year, int32_t period);

// The detail account that the profile's GL/`key` names by identifier, as
// "NUMBER NAME" and identifier; raises store::kMissingValue saying what to
// set when it names none. `role` says what the account is for.
struct ProfileAccount {
  int32_t id = 0;
  std::string text;
};
ProfileAccount ProfileDetailAccount(store::Connection& ledger, const char* key, const std::string& role);

// REQUIRES: inside a write transaction of `ledger`; the period exists.
CarryForward CarryProfitAndLoss(store::Connection& ledger, int32_t year, int32_t period, const std::string& group,
                                bool post, const data::WriteContext& caller);
// REQUIRES: inside a write transaction of `ledger`; the year has periods.
CarryForward CarryEarnings(store::Connection& ledger, int32_t year, const std::string& group, bool post,
                           const data::WriteContext& caller);

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_CARRY_FORWARD_H_
