#include "suite/data/currency_components.h"

namespace qxcgl::data {

void RegisterCurrencyComponents() {}

}  // namespace qxcgl::data
