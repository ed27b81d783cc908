// The data components of the chart of accounts:
//   QXSGLAccount.AccountInfo     GetList(props, ListOptions, Filter, Sort,
//                                  Extra, DataAuthority, Parameters),
//                                GetDetail(props, ID), GetDetailByNumber(props,
//                                  Number), ExistenceCheck(props, ID |
//                                  Number:= | HelperCode:=), GetFullName(props,
//                                  ID, Separator), CheckAccountInVoucher(props, ID)
//   QXSGLAccount.AccountUpdate   Create, Update, Delete
//   QXSGLAccount.AccountItemInfo GetListByAccount(props, AccountID)
//   QXCGLLocal.QXCGLAccount      GetList(props, ListOptions, Filter, Sort,
//                                  DataAuthority, Parameters), GetDetail,
//                                  GetDetailByNumber, from the offline copy
// ListOptions, DataAuthority and Parameters are accepted and do not narrow
// the list: every user of a ledger sees its whole chart of accounts.
#ifndef QXCGL_SUITE_DATA_ACCOUNT_COMPONENTS_H_
#define QXCGL_SUITE_DATA_ACCOUNT_COMPONENTS_H_

#include "suite/data/record_kind.h"

namespace qxcgl::data {

// Accounts: stored in t_Account, listed from v_Account (which adds the
// names of the currency and unit group), numbered by FNumber, kept in a
// tree by number (code_tree.h).
const RecordKind& AccountKind();

// The item classes of an account: rows of t_AccountItem.
const RecordKind& AccountItemKind();

void RegisterAccountComponents();

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_ACCOUNT_COMPONENTS_H_
