#include "suite/data/register_data.h"

#include "suite/data/account_components.h"

namespace qxcgl::data {

void RegisterDataComponents() { RegisterAccountComponents(); }

}  // namespace qxcgl::data
