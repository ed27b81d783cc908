// Importing accounts from CSV: all rows or none.
#ifndef QXCGL_TOOLS_QXCGL_ACCOUNT_IMPORT_H_
#define QXCGL_TOOLS_QXCGL_ACCOUNT_IMPORT_H_

#include <string_view>

#include "qxcgl/collection.h"

namespace qxcgl::cli {

// Imports the accounts of csv_text into set (a QXCGL.AccountSet): a header
// row of Account member names (any case; Number required), then one account
// per row. An empty field leaves its member as a new account has it.
//
// Every row is checked before anything is stored: its account is built and
// every write applied, and its number must be new to the ledger and to the
// file. Then the accounts are saved in file order in one batch of the
// ledger (qxcgl::LedgerBatch): when a save fails, or the process is killed
// before the end, nothing of the import is stored. Errors keep their
// automation number and name the CSV line. Returns the number imported.
size_t ImportAccounts(Collection& set, std::string_view csv_text);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_ACCOUNT_IMPORT_H_
