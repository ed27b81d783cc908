/*
 * Registers the account, currency and profile data components by calling each group's registration
 * function in turn.
 */
#include "suite/data/register_data.h"

#include "suite/data/account_components.h"
#include "suite/data/currency_components.h"
#include "suite/data/profile_components.h"

namespace qxcgl::data {

void RegisterDataComponents() {
  RegisterAccountComponents();
  RegisterCurrencyComponents();
  RegisterProfileComponents();
}

}  // namespace qxcgl::data
