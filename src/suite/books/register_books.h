// Registers the components of the books: QXSGLVoucher.VoucherInfo and
// VoucherUpdate, QXSGLVoucherGroup.VoucherGroupInfo and VoucherGroupUpdate,
// QXSGLVoucherTemp.VoucherTempInfo and VoucherTempUpdate.
#ifndef QXCGL_SUITE_BOOKS_REGISTER_BOOKS_H_
#define QXCGL_SUITE_BOOKS_REGISTER_BOOKS_H_

namespace qxcgl::books {

void RegisterBookComponents();

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_REGISTER_BOOKS_H_
