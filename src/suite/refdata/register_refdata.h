// Registers the components of the reference data: item classes, items,
// measure units and unit groups, stock places and their groups.
#ifndef QXCGL_SUITE_REFDATA_REGISTER_REFDATA_H_
#define QXCGL_SUITE_REFDATA_REGISTER_REFDATA_H_

namespace qxcgl::refdata {

void RegisterRefdataComponents();

}  // namespace qxcgl::refdata

#endif  // QXCGL_SUITE_REFDATA_REGISTER_REFDATA_H_
