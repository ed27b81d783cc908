// Vouchers the ledger makes itself (interest, carry-forward): their lines
// and their save, through the voucher rules as any voucher.
#ifndef QXCGL_SUITE_BOOKS_MADE_VOUCHERS_H_
#define QXCGL_SUITE_BOOKS_MADE_VOUCHERS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxcgl/dictionary.h"
#include "store/connection.h"
#include "suite/data/record_writer.h"

namespace qxcgl::books {

// A line record: `amount` in the base currency on `account`, on side `dc`
// (1 debit, 0 credit).
DictionaryPtr MadeLine(int32_t account, int32_t dc, Currency amount, const std::string& explanation);

// Saves a voucher of the lines dated `date`, in the group whose word is
// `group` (the default group when ""), prepared by `caller`; its
// identifier. REQUIRES: inside a write transaction of `ledger`.
int32_t SaveMadeVoucher(store::Connection& ledger, Date date, const std::string& explanation,
                        const std::string& group, const std::vector<DictionaryPtr>& lines,
                        const data::WriteContext& caller);

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_MADE_VOUCHERS_H_
