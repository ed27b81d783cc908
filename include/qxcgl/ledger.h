// The suite's ledger operations outside the library: creating a ledger file,
// logging in to one, and filling the local offline copy from it.
#ifndef QXCGL_LEDGER_H_
#define QXCGL_LEDGER_H_

#include <string>

namespace qxcgl {

// Creates a new embedded ledger at path: its schema and system defaults
// (currencies, unit groups). catalog names the account set ("" takes the
// file name without its extension); sample adds a small realistic chart of
// accounts. Refuses an existing file (error 5, nothing touched).
void CreateLedger(const std::string& path, const std::string& catalog = "", bool sample = false);

// The props string of a ledger file for a user and a session language:
// Provider=SQLite;Data Source=<absolute path>;Initial catalog=<account set>;
// User ID=<user>;Language=<language>. Raises a clear error for a file that is
// missing or not a ledger.
std::string LedgerPropsString(const std::string& path, const std::string& user, const std::string& language);

// Logs in to a ledger: publishes its props string and the user name as the
// session of the calling process.
void LoginToLedger(const std::string& path, const std::string& user, const std::string& language = "CHS");

// Copies the offline-capable tables of the session's ledger into the local
// offline database in one transaction and marks them offline there.
void SyncOfflineCopy();

// Marks (or unmarks) this host as working offline in the session's ledger:
// from then on every program's start-up on this host finds it offline.
void SetHostOffline(bool offline);

}  // namespace qxcgl

#endif  // QXCGL_LEDGER_H_
