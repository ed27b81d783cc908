// The system profile of a ledger (t_Profile): text values by category and
// profile ID, and the rules the server keeps for the values the ledger and
// the settlement centre read as years, periods, numbers, flags and dates.
#ifndef QXCGL_SUITE_DATA_PROFILE_STORE_H_
#define QXCGL_SUITE_DATA_PROFILE_STORE_H_

#include <string>
#include <string_view>

#include "qxcgl/dictionary.h"
#include "store/connection.h"
#include "suite/data/record_writer.h"

namespace qxcgl::data {

// The spelling of `category` among the profile's categories (Base, General,
// GL, SC, MG, GB, GR, PM, BM, CM, Bank, CN), compared without regard to
// case. Raises 0x80044000 naming it when there is none.
std::string KnownCategory(std::string_view category);

// Profile ID -> value (text) of every profile of `category`, by ID; empty
// for a category without values. Raises as KnownCategory.
DictionaryPtr ListProfileValues(store::Connection& ledger, std::string_view category);

// The stored text of a profile, its ID compared without regard to case;
// "" when there is none.
std::string ProfileValue(store::Connection& ledger, std::string_view category, std::string_view profile_id);

// Stores `value` for a profile (the stored spelling of its ID kept when
// one matches without regard to case) and records the write in the audit
// table. Raises 0x80044000 for an unknown category, 5 for an empty ID, and
// store::kRuleBroken, naming the profile and what it accepts, for a value
// the profile's rule refuses; nothing is stored then.
// REQUIRES: inside a store::Transaction of `ledger`.
void WriteProfile(store::Connection& ledger, std::string_view category, std::string_view profile_id,
                  std::string_view value, const WriteContext& context);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_PROFILE_STORE_H_
