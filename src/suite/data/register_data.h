// Registration of the data components under their ProgIDs.
#ifndef QXCGL_SUITE_DATA_REGISTER_DATA_H_
#define QXCGL_SUITE_DATA_REGISTER_DATA_H_

namespace qxcgl::data {

// Registers (or re-registers) every data component: QXSGLAccount.AccountInfo,
// QXSGLAccount.AccountUpdate, QXSGLAccount.AccountItemInfo and
// QXCGLLocal.QXCGLAccount. Safe to call more than once.
void RegisterDataComponents();

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_REGISTER_DATA_H_
