// The SQL store interface: a connection to one ledger database, its prepared
// statements and transactions. SQLite implements it (sqlite_connection.h);
// the interface keeps to what any SQL engine offers so that another engine
// can stand behind it.
//
// Values travel as Variants. Binding: Byte, Integer, Long and Boolean are
// stored as integers (True as 1, False as 0); Currency as the integer count
// of its ten-thousandths, so that amounts and their sums stay exact;
// Single, Double and Decimal as reals; Date as a real number of days;
// String as text; Null and Empty as NULL; a byte array as a blob. Objects
// and error values raise 13.
// Reading: an integer comes back as Long when it fits in 32 bits, otherwise
// as a Decimal of scale 0 (exact); a real as Double; text as String; NULL as
// Null; a blob as a byte array. A Boolean, Date or Currency column therefore
// reads back as Long, Double or Decimal; the component that knows the
// column's meaning converts it.
//
// Errors raise AutomationError with the numbers of store/errors.h.
#ifndef QXCGL_STORE_CONNECTION_H_
#define QXCGL_STORE_CONNECTION_H_

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "qxcgl/recordset.h"
#include "qxcgl/variant.h"

namespace qxcgl::store {

// A prepared statement. Parameters are `?` placeholders, numbered from 1.
// REQUIRES: the connection that prepared it outlives it.
class Statement {
 public:
  virtual ~Statement() = default;

  virtual void Bind(int index, const Variant& value) = 0;
  // Binds values to parameters 1, 2, ... in order.
  void BindAll(std::span<const Variant> values);

  // Runs the statement up to the next row: true when a row is ready for
  // the Column calls, false when the statement has finished.
  virtual bool Step() = 0;
  // Makes the statement ready to run again; bindings are kept.
  virtual void Reset() = 0;

  virtual int ColumnCount() const = 0;
  virtual std::string ColumnName(int index) const = 0;  // index from 0
  // REQUIRES: the last Step returned true.
  virtual Variant Column(int index) const = 0;
  // Appends Column(index) to the row being built in `rows`.
  virtual void AppendColumn(int index, RecordsetData& rows) const;
};

enum class TransactionMode {
  kRead,   // a consistent snapshot; takes the write lock only when it writes
  kWrite,  // takes the write lock at the start, waiting for other writers
};

// The SQL dialect of the engine a connection runs on, for the few
// statements whose text must differ between them.
enum class SqlDialect { kSqlite, kPostgres };

// One connection. It serves one thread at a time.
class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  virtual ~Connection() = default;

  // A statement for sql (one SQL statement). Statements are cached by text,
  // so preparing the same text again is cheap.
  virtual std::unique_ptr<Statement> Prepare(std::string_view sql) = 0;
  // Runs SQL text that may hold several statements (schema text).
  virtual void Exec(std::string_view sql) = 0;

  // The row id that the last successful INSERT gave.
  virtual int64_t LastInsertId() const = 0;
  // The number of rows that the last INSERT, UPDATE or DELETE changed.
  virtual int64_t Changes() const = 0;

  // The schema version of the ledger (0 for a new database).
  virtual int SchemaVersion() = 0;
  virtual void SetSchemaVersion(int version) = 0;

  // What the user should read for this database in messages (the file name).
  virtual const std::string& name() const = 0;

  // True when the connection only reads: every write raises kStoreFailure.
  virtual bool ReadOnly() const = 0;

  virtual SqlDialect dialect() const = 0;

  // True while a Transaction of the connection is open.
  bool InTransaction() const { return depth_ > 0; }

 protected:
  virtual void BeginOuter(TransactionMode mode) = 0;
  virtual void CommitOuter() = 0;
  virtual void RollbackOuter() noexcept = 0;

 private:
  friend class Transaction;
  // Transactions nest: inner ones are savepoints of the outermost one,
  // whose mode governs.
  void Begin(TransactionMode mode);
  void Commit();
  void Rollback() noexcept;

  int depth_ = 0;
};

// A transaction (or, inside another one, a savepoint). Unless Commit is
// called, the destructor rolls back everything done since construction.
class Transaction {
 public:
  explicit Transaction(Connection& connection, TransactionMode mode = TransactionMode::kWrite);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // REQUIRES: not yet committed. When Commit raises, the transaction is
  // still open and the destructor rolls it back.
  void Commit();

 private:
  Connection& connection_;
  bool open_ = true;
};

// name as an SQL identifier: in double quotes, inner quotes doubled.
std::string QuoteIdentifier(std::string_view name);

// How a key is held: many transactions hold a key shared at once, one
// alone holds it exclusively, waiting until no other holds it either way.
enum class KeyHold { kExclusive, kShared };

// Holds `key` until the connection's transaction ends: another
// transaction that asks for the same key in a conflicting way waits until
// then. A read that decides a write (the next free number) asks for the
// key first, so no two writers decide alike. A ledger file's write
// transaction holds the whole ledger already, so there it does nothing.
// A transaction may ask again for a key it holds; it does not wait then.
// REQUIRES: inside a write transaction.
void HoldKey(Connection& connection, std::string_view key, KeyHold hold = KeyHold::kExclusive);

// `sql`, a SELECT of rows the transaction goes on to change, made to lock
// those rows until the transaction ends: a concurrent writer of the same
// rows waits, and then reads them as that writer left them. A ledger
// file's write transaction holds the whole ledger already, so there the
// text stays as it is. REQUIRES: inside a write transaction.
std::string LockingRows(const Connection& connection, std::string sql);

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_CONNECTION_H_
