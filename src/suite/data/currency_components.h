// The data components of the currency list:
//   QXSGLCurrency.CurrencyInfo    GetList(props, ListOptions, Filter, Sort),
//                                 GetDetail(props, ID), GetDetailByNumber(props,
//                                   Number), ExistenceCheck(props, ID | Number:=)
//   QXSGLCurrency.CurrencyUpdate  Create, Update, Delete
//   QXCGLLocal.QXCGLCurrency      GetList, GetDetail, GetDetailByNumber, from
//                                   the offline copy
// ListOptions is accepted and does not narrow the list.
#ifndef QXCGL_SUITE_DATA_CURRENCY_COMPONENTS_H_
#define QXCGL_SUITE_DATA_CURRENCY_COMPONENTS_H_

#include "suite/data/record_kind.h"

namespace qxcgl::data {

// Currencies: stored in t_Currency, numbered by a code of at most three
// characters A-Z, 0-9 and _. The base currency (FIsBase, which only the
// ledger sets) keeps the exchange rate 1 and cannot be deleted; neither can
// a currency that an account uses.
const RecordKind& CurrencyKind();

void RegisterCurrencyComponents();

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_CURRENCY_COMPONENTS_H_
