// The multi-column ledger layouts (t_MultiLedger with t_MultiColumn and
// t_MultiSubColumn) as a record kind with two child lists, and their
// components QXSGLMCLedger.MultiColumnLedgerInfo / MultiColumnLedgerUpdate.
// A layout names an account; each column names an account under it and a
// side (1 debit, 0 credit); each sub-column names a currency. The server
// fills the account and currency numbers, names and rates the records
// carry. A layout name is unique without regard to case.
#ifndef QXCGL_SUITE_BOOKS_LEDGER_LAYOUTS_H_
#define QXCGL_SUITE_BOOKS_LEDGER_LAYOUTS_H_

#include "suite/data/record_kind.h"

namespace qxcgl::books {

const data::RecordKind& LedgerLayoutKind();

void RegisterLedgerLayoutComponents();

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_LEDGER_LAYOUTS_H_
