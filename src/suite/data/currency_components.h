// The currency kind and its components: QXSGLCurrency.CurrencyInfo,
// QXSGLCurrency.CurrencyUpdate and QXCGLLocal.QXCGLCurrency.
#ifndef QXCGL_SUITE_DATA_CURRENCY_COMPONENTS_H_
#define QXCGL_SUITE_DATA_CURRENCY_COMPONENTS_H_

namespace qxcgl::data {

void RegisterCurrencyComponents();

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_CURRENCY_COMPONENTS_H_
