#include "suite/data/profile_components.h"

namespace qxcgl::data {

void RegisterProfileComponents() {}

}  // namespace qxcgl::data
