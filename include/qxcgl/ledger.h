// The suite's ledger operations outside the library: creating a ledger file,
// logging in to one, and filling the local offline copy from it.
#ifndef QXCGL_LEDGER_H_
#define QXCGL_LEDGER_H_

#include <memory>
#include <string>

#pragma GCC visibility push(default)
namespace qxcgl {

// Creates a new ledger at path: its schema and system defaults
// (currencies, unit groups, the system profile). catalog names the account
// set ("" takes the file name without its extension); sample adds a small
// realistic chart of accounts; year is the ledger's current year (0: this
// year; else 1900 to 9998) and company its company name; user (unless "")
// becomes the ledger's first user. Refuses an existing file or a year
// outside that range (error 5, nothing touched).
//
// path may instead name a database on a PostgreSQL server as
// postgresql://USER@HOST[:PORT]/DATABASE; libpq finds the password in
// PGPASSWORD or ~/.pgpass. The server's login (the address's user, else
// `user`) is who works on the ledger there, so a ledger user acts as the
// login of the same name, and the first user (unless user is "") is the
// login; "" for catalog takes the database's name. The database must be
// empty; one the server does not have is created when the login may create
// databases. A failure leaves the database as it was.
void CreateLedger(const std::string& path, const std::string& catalog = "", bool sample = false,
                  int year = 0, const std::string& company = "", const std::string& user = "");

// The props string of a ledger file for a user and a session language:
// Provider=SQLite;Data Source=<absolute path>;Initial catalog=<account set>;
// User ID=<user>;Language=<word>. The language is given as users type it
// (CHS, CHT or ENG, any case) and published as the word the suite's records
// name their language columns with (chs, Cht, en). Raises a clear error for
// a file that is missing, not a ledger, or the local offline database.
// For a postgresql:// address (see CreateLedger) it is
// Provider=PostgreSQL;Data Source=HOST:PORT;Initial catalog=DATABASE;
// User ID=<the login>;Language=<word>, without a password; raises when the
// server cannot be reached, refuses the login or holds no ledger there.
std::string LedgerPropsString(const std::string& path, const std::string& user, const std::string& language);

// Logs in to a ledger: publishes its props string and the user name (on a
// server, the login's) as the session of the calling process.
void LoginToLedger(const std::string& path, const std::string& user, const std::string& language = "CHS");

// Copies the offline-capable tables of the session's ledger into the local
// offline database in one transaction and marks them offline there.
void SyncOfflineCopy();

// Raises error 5 saying why when the local offline database holds no usable
// copy of the session's ledger (none made yet, or made from another ledger),
// so that switching offline can tell the user to synchronize first.
void CheckOfflineCopy();

// Marks (or unmarks) this host as working offline in the session's ledger:
// from then on every program's start-up on this host finds it offline.
void SetHostOffline(bool offline);

// A batch of writes to the session's ledger, stored all together or not at
// all: from construction to Commit, every data component this thread calls
// on that ledger works inside one transaction of the ledger. Destroying the
// batch without Commit (an error was raised, say) undoes every write made in
// it, and a process that dies before Commit (a signal, a crash, a file-size
// limit) leaves the ledger as it was. Other writers wait for the batch.
// Reads in the batch see its writes.
class LedgerBatch {
 public:
  // Opens the batch. Raises as opening the ledger does, and 5 when this
  // thread has a batch open on the ledger already.
  LedgerBatch();
  ~LedgerBatch();
  LedgerBatch(const LedgerBatch&) = delete;
  LedgerBatch& operator=(const LedgerBatch&) = delete;

  // Stores every write of the batch. REQUIRES: not yet committed.
  void Commit();

 private:
  struct Open;
  std::unique_ptr<Open> open_;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_LEDGER_H_
