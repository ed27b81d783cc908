// The auxiliary balances of an item class (see qxcgl::ItemBalances), read
// from the posted voucher lines and their details.
#ifndef QXCGL_SUITE_BOOKS_ITEM_BALANCES_H_
#define QXCGL_SUITE_BOOKS_ITEM_BALANCES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxcgl/books.h"
#include "store/connection.h"

namespace qxcgl::books {

// REQUIRES: inside one read transaction, for a period the calendar has.
std::vector<ItemBalanceLine> ReadItemBalances(store::Connection& ledger, const std::string& item_class, int32_t year,
                                              int32_t period);

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_ITEM_BALANCES_H_
