#include "store/pg_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/pg_client.h"
#include "store/pg_error.h"

namespace qxcgl::store {

namespace {

// At most this many statements stay prepared on the server per connection.
constexpr size_t kMaxCachedStatements = 64;

// Type oids of the built-in types; the server's catalog fixes them.
constexpr Oid kBoolOid = 16;
constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kTextOid = 25;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;
constexpr Oid kNumericOid = 1700;

// The savepoint that surrounds each statement run inside a transaction.
constexpr const char* kStatementSavepoint = "qxcgl_statement";

struct ResultDeleter {
  void operator()(PGresult* result) const { Pq().clear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// The server's notices (a table that already exists, a rollback outside a
// transaction) are not errors, and a library prints nothing.
void IgnoreNotice(void*, const char*) {}

// One bound parameter in the form the server reads.
struct Parameter {
  Oid type = 0;  // 0: NULL, of the type the server infers
  bool null = true;
  std::string bytes;  // binary format; numeric travels as text
  int format = 1;
};

std::string BigEndian(uint64_t v) {
  std::string out(8, '\0');
  for (int i = 7; i >= 0; --i) {
    out[static_cast<size_t>(i)] = static_cast<char>(v & 0xff);
    v >>= 8;
  }
  return out;
}

Parameter Int8(int64_t v) { return {kInt8Oid, false, BigEndian(static_cast<uint64_t>(v)), 1}; }
Parameter Float8(double v) { return {kFloat8Oid, false, BigEndian(std::bit_cast<uint64_t>(v)), 1}; }

// mantissa * 10^-scale as exact numeric text, "-12.3400" for {-123400, 4}.
std::string DecimalText(Decimal d) {
  const bool negative = d.mantissa < 0;
  // The magnitude as unsigned, so that the smallest int64 has one too.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(d.mantissa)
                                : static_cast<uint64_t>(d.mantissa);
  std::string digits = std::to_string(magnitude);
  if (digits.size() <= d.scale) digits.insert(0, d.scale + 1 - digits.size(), '0');
  if (d.scale > 0) digits.insert(digits.size() - d.scale, 1, '.');
  return negative ? "-" + digits : digits;
}

// An integer as SQLite reads one: Long when it fits in 32 bits, otherwise
// a Decimal of scale 0.
Variant WholeNumber(int64_t v) {
  if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
    return Variant(static_cast<int32_t>(v));
  }
  return Variant(Decimal{v, 0});
}

// A numeric's text (SUM of bigint gives one) read exactly where it fits: a
// whole number as an integer, one with a fraction as a Decimal, whose
// scale drops the fraction's trailing zeros only as far as it must to
// fit. Beyond 64 bits of digits, and for NaN and the infinities, a Double.
Variant NumericValue(std::string_view text) {
  const size_t point = text.find('.');
  std::string digits(text.substr(0, point));
  std::string fraction = point == std::string_view::npos ? "" : std::string(text.substr(point + 1));
  for (;;) {
    const std::string all = digits + fraction;
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(all.data(), all.data() + all.size(), v);
    if (ec == std::errc() && end == all.data() + all.size() && fraction.size() <= 18) {
      if (point == std::string_view::npos) return WholeNumber(v);
      return Variant(Decimal{v, static_cast<uint8_t>(fraction.size())});
    }
    if (fraction.empty() || fraction.back() != '0') break;
    fraction.pop_back();
  }
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return Variant(v);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class PgConnection;

class PgStatement final : public Statement {
 public:
  PgStatement(PgConnection& connection, PgStatementText text)
      : connection_(connection), text_(std::move(text)),
        parameters_(static_cast<size_t>(text_.parameters)) {}

  void Bind(int index, const Variant& value) override;
  bool Step() override;
  void Reset() override {
    result_.reset();
    row_ = -1;
    done_ = false;
  }
  int ColumnCount() const override { return Pq().nfields(Shape()); }
  std::string ColumnName(int index) const override;
  Variant Column(int index) const override;

 private:
  std::vector<Oid> Types() const;
  // The result, or before the first run the statement's description: what
  // the column calls read.
  const PGresult* Shape() const;

  PgConnection& connection_;
  PgStatementText text_;
  // The spellings of the statement's own identifiers, once a column name
  // needed them.
  mutable std::optional<std::unordered_map<std::string, std::string>> spellings_;
  std::vector<Parameter> parameters_;
  Result result_;
  mutable Result description_;
  int row_ = -1;
  bool done_ = false;  // the last Step returned false
};

class PgConnection final : public Connection {
 public:
  PgConnection(PGconn* conn, std::string name) : conn_(conn), name_(std::move(name)) {}
  ~PgConnection() override { Pq().finish(conn_); }

  std::unique_ptr<Statement> Prepare(std::string_view sql) override {
    return std::make_unique<PgStatement>(*this, RewritePlaceholders(FoldSchemaNames(sql)));
  }
  void Exec(std::string_view sql) override;
  int64_t LastInsertId() const override;
  int64_t Changes() const override { return changes_; }
  int SchemaVersion() override;
  void SetSchemaVersion(int version) override;
  const std::string& name() const override { return name_; }
  SqlDialect dialect() const override { return SqlDialect::kPostgres; }
  bool ReadOnly() const override { return read_only_; }

  void ReadSessionState();
  void Learn(std::string_view sql) { CollectSpellings(sql, keywords_, spellings_); }
  const std::unordered_set<std::string>& keywords() const { return keywords_; }
  // sql with every quoted identifier that names, without regard to case,
  // an identifier the schema spells unquoted in the form the server gave
  // that one (lower case): the components quote the schema's names as they
  // spell them, and SQLite matches quoted names without regard to case.
  std::string FoldSchemaNames(std::string_view sql) const;
  // The spelling that the learned text gives name; name when none does.
  const std::string* Spelling(const std::string& name) const {
    const auto it = spellings_.find(name);
    return it != spellings_.end() ? &it->second : nullptr;
  }
  Result Run(const std::string& sql, const std::vector<Parameter>& parameters,
             const std::vector<Oid>& types);
  Result Describe(const std::string& sql, const std::vector<Oid>& types);

 protected:
  void BeginOuter(TransactionMode mode) override;
  void CommitOuter() override;
  void RollbackOuter() noexcept override;

 private:
  // Reconnects after a lost connection; raises while a transaction that
  // the connection lost is still open.
  void EnsureUsable();
  // Raises for a failed result (null: libpq could not send or receive).
  void Check(const PGresult* result);
  [[noreturn]] void Lost();
  // The server's name of the statement prepared for sql with types.
  const std::string& Prepared(const std::string& sql, const std::vector<Oid>& types);
  // Runs step; inside a transaction a failure undoes only what step did.
  template <typename Step>
  Result Guarded(Step step);
  void RecordChanges(const PGresult* result);

  PGconn* conn_;
  std::string name_;
  bool read_only_ = false;
  // Statement names on the server, by SQL text and parameter types.
  std::unordered_map<std::string, std::string> prepared_;
  // Spellings learned from schema text, by lower-case form.
  std::unordered_map<std::string, std::string> spellings_;
  // The server's SQL key words, in lower case: never names.
  std::unordered_set<std::string> keywords_;
  uint64_t next_statement_ = 0;
  int64_t changes_ = 0;
  bool in_transaction_ = false;    // an outermost transaction is open
  // The savepoint of the last statement is still open: it is released
  // with the next statement's (one round trip for both), or by the next
  // text Exec runs, or ends with the transaction.
  bool statement_savepoint_open_ = false;
  bool transaction_lost_ = false;  // ... and died with the connection
  bool needs_reset_ = false;
};

// --- PgStatement ---

void PgStatement::Bind(int index, const Variant& value) {
  if (index < 1 || static_cast<size_t>(index) > parameters_.size()) {
    Raise(kStoreFailure, "store error in " + connection_.name() + ": the statement has no parameter " +
                             std::to_string(index));
  }
  Parameter& p = parameters_[static_cast<size_t>(index - 1)];
  switch (value.type()) {
    case VT::Empty:
    case VT::Null:
      p = Parameter{};
      return;
    case VT::Boolean:
      p = Int8(value.AsBool() ? 1 : 0);
      return;
    case VT::Byte:
      p = Int8(value.AsByte());
      return;
    case VT::Integer:
      p = Int8(value.AsInteger());
      return;
    case VT::Long:
      p = Int8(value.AsLong());
      return;
    case VT::Currency:
      p = Int8(value.AsCurrency().scaled);
      return;
    case VT::Single:
      p = Float8(value.AsSingle());
      return;
    case VT::Double:
      p = Float8(value.AsDouble());
      return;
    case VT::Date:
      p = Float8(value.AsDate().days);
      return;
    case VT::Decimal:
      // Exact: a 64-bit count read back as a Decimal is written back whole.
      p = Parameter{kNumericOid, false, DecimalText(value.AsDecimal()), 0};
      return;
    case VT::String:
      if (value.AsString().find('\0') != std::string::npos) {
        Raise(err::kTypeMismatch, "text holding a NUL character cannot be stored in this ledger");
      }
      p = Parameter{kTextOid, false, value.AsString(), 1};
      return;
    case VT::ByteArray: {
      const std::vector<uint8_t>& bytes = value.AsBytes();
      p = Parameter{kByteaOid, false, std::string(bytes.begin(), bytes.end()), 1};
      return;
    }
    default:
      Raise(err::kTypeMismatch, "a value of this kind cannot be stored");
  }
}

std::vector<Oid> PgStatement::Types() const {
  std::vector<Oid> types;
  types.reserve(parameters_.size());
  for (size_t i = 0; i < parameters_.size(); ++i) {
    // A NULL the text never names is typed text: the server cannot infer
    // a type for it, and its value matters to no one.
    const bool named = i < text_.named.size() && text_.named[i];
    types.push_back(parameters_[i].type == 0 && !named ? kTextOid : parameters_[i].type);
  }
  return types;
}

bool PgStatement::Step() {
  // A finished statement runs again, as on SQLite.
  if (done_) Reset();
  if (result_ == nullptr) result_ = connection_.Run(text_.sql, parameters_, Types());
  ++row_;
  done_ = row_ >= Pq().ntuples(result_.get());
  return !done_;
}

const PGresult* PgStatement::Shape() const {
  if (result_ != nullptr) return result_.get();
  if (description_ == nullptr) description_ = connection_.Describe(text_.sql, Types());
  return description_.get();
}

std::string PgStatement::ColumnName(int index) const {
  const char* returned = Pq().fname(Shape(), index);
  if (returned == nullptr) return "";
  std::string name = returned;
  // A capital letter means the name was quoted: the server kept it.
  if (std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
    return name;
  }
  if (!spellings_) {
    spellings_.emplace();
    CollectSpellings(text_.sql, connection_.keywords(), *spellings_);
  }
  if (const auto it = spellings_->find(name); it != spellings_->end()) return it->second;
  if (const std::string* learned = connection_.Spelling(name)) return *learned;
  return name;
}

Variant PgStatement::Column(int index) const {
  const PGresult* r = result_.get();
  if (r == nullptr || row_ < 0 || row_ >= Pq().ntuples(r) || index < 0 || index >= Pq().nfields(r) ||
      Pq().getisnull(r, row_, index)) {
    return Variant::Null();
  }
  const char* text = Pq().getvalue(r, row_, index);
  const size_t size = static_cast<size_t>(Pq().getlength(r, row_, index));
  switch (Pq().ftype(r, index)) {
    case kInt2Oid:
    case kInt4Oid:
    case kInt8Oid: {
      int64_t v = 0;
      std::from_chars(text, text + size, v);
      return WholeNumber(v);
    }
    case kNumericOid:
      return NumericValue(std::string_view(text, size));
    case kFloat4Oid:
    case kFloat8Oid: {
      // The server writes floats in their shortest exact form
      // (extra_float_digits), so the double read is the one stored.
      double v = 0;
      std::from_chars(text, text + size, v);
      return Variant(v);
    }
    case kBoolOid:
      return Variant(int32_t{text[0] == 't' ? 1 : 0});
    case kByteaOid: {
      // Hex output (bytea_output=hex): "\x" and two digits a byte.
      std::vector<uint8_t> bytes;
      if (size >= 2) bytes.reserve((size - 2) / 2);
      for (size_t i = 2; i + 1 < size; i += 2) {
        bytes.push_back(static_cast<uint8_t>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])));
      }
      return Variant(std::move(bytes));
    }
    default:
      return Variant(std::string(text, size));
  }
}

// --- PgConnection ---

void PgConnection::ReadSessionState() {
  Result r(Pq().exec(conn_, "SHOW transaction_read_only"));
  Check(r.get());
  read_only_ = Pq().ntuples(r.get()) == 1 && std::strcmp(Pq().getvalue(r.get(), 0, 0), "on") == 0;
  Result words(Pq().exec(conn_, "SELECT word FROM pg_get_keywords()"));
  Check(words.get());
  for (int row = 0; row < Pq().ntuples(words.get()); ++row) {
    keywords_.emplace(Pq().getvalue(words.get(), row, 0));
  }
}

void PgConnection::EnsureUsable() {
  if (needs_reset_ || Pq().status(conn_) != CONNECTION_OK) {
    Pq().reset(conn_);
    // The server's prepared statements and savepoints ended with the old
    // session.
    prepared_.clear();
    statement_savepoint_open_ = false;
    needs_reset_ = Pq().status(conn_) != CONNECTION_OK;
    if (needs_reset_) {
      std::string message = Pq().errorMessage(conn_);
      while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
      }
      Raise(kStoreFailure, "cannot reach the ledger server again: " + name_ + ": " +
                               message.substr(0, message.find('\n')));
    }
  }
  if (transaction_lost_) RaiseConnectionLost(name_, true);
}

void PgConnection::Lost() {
  needs_reset_ = true;
  transaction_lost_ = in_transaction_;
  RaiseConnectionLost(name_, in_transaction_);
}

void PgConnection::Check(const PGresult* result) {
  if (result == nullptr) {
    if (Pq().status(conn_) != CONNECTION_OK) Lost();
    Raise(kStoreFailure, "store error in " + name_ + ": out of memory");
  }
  switch (Pq().resultStatus(result)) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_EMPTY_QUERY:
      return;
    default:
      break;
  }
  const char* state = Pq().resultErrorField(result, PG_DIAG_SQLSTATE);
  if (Pq().status(conn_) != CONNECTION_OK || (state != nullptr && IsConnectionLostState(state))) {
    Lost();
  }
  RaisePgError(result, Pq().errorMessage(conn_), name_);
}

void PgConnection::RecordChanges(const PGresult* result) {
  const std::string_view status = Pq().cmdStatus(const_cast<PGresult*>(result));
  if (status.starts_with("INSERT ") || status.starts_with("UPDATE ") ||
      status.starts_with("DELETE ") || status.starts_with("MERGE ")) {
    const char* tuples = Pq().cmdTuples(const_cast<PGresult*>(result));
    int64_t count = 0;
    std::from_chars(tuples, tuples + std::strlen(tuples), count);
    changes_ = count;
  }
}

template <typename Step>
Result PgConnection::Guarded(Step step) {
  EnsureUsable();
  if (!in_transaction_) return step();
  static const std::string kBegin = std::string("SAVEPOINT ") + kStatementSavepoint;
  static const std::string kNext = std::string("RELEASE ") + kStatementSavepoint + "; " + kBegin;
  Result begin(Pq().exec(conn_, (statement_savepoint_open_ ? kNext : kBegin).c_str()));
  statement_savepoint_open_ = false;
  Check(begin.get());
  statement_savepoint_open_ = true;
  try {
    return step();
  } catch (...) {
    if (!needs_reset_) {
      Result undo(Pq().exec(conn_, (std::string("ROLLBACK TO ") + kStatementSavepoint + "; RELEASE " +
                                 kStatementSavepoint).c_str()));
    }
    statement_savepoint_open_ = false;
    throw;
  }
}

const std::string& PgConnection::Prepared(const std::string& sql, const std::vector<Oid>& types) {
  std::string key = sql;
  key += '\0';
  for (Oid type : types) key += std::to_string(type) + ",";
  if (auto it = prepared_.find(key); it != prepared_.end()) return it->second;
  if (prepared_.size() >= kMaxCachedStatements) {
    // A statement that cannot be freed (the transaction failed) stays on
    // the server until the session ends; that costs only memory.
    Result freed(Pq().exec(conn_, ("DEALLOCATE " + prepared_.begin()->second).c_str()));
    prepared_.erase(prepared_.begin());
  }
  std::string statement = "qxcgl_s" + std::to_string(next_statement_++);
  Result r(Pq().prepare(conn_, statement.c_str(), sql.c_str(), static_cast<int>(types.size()),
                     types.data()));
  Check(r.get());
  return prepared_.emplace(std::move(key), std::move(statement)).first->second;
}

Result PgConnection::Run(const std::string& sql, const std::vector<Parameter>& parameters,
                         const std::vector<Oid>& types) {
  return Guarded([&] {
    const std::string& statement = Prepared(sql, types);
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const Parameter& p : parameters) {
      values.push_back(p.null ? nullptr : p.bytes.c_str());
      lengths.push_back(static_cast<int>(p.bytes.size()));
      formats.push_back(p.format);
    }
    Result r(Pq().execPrepared(conn_, statement.c_str(), static_cast<int>(parameters.size()),
                            values.data(), lengths.data(), formats.data(), 0));
    Check(r.get());
    RecordChanges(r.get());
    return r;
  });
}

Result PgConnection::Describe(const std::string& sql, const std::vector<Oid>& types) {
  return Guarded([&] {
    Result r(Pq().describePrepared(conn_, Prepared(sql, types).c_str()));
    Check(r.get());
    return r;
  });
}

void PgConnection::Exec(std::string_view sql) {
  EnsureUsable();
  // The text may set or end savepoints of its own: the last statement's
  // goes first, so that it never holds theirs.
  std::string text = statement_savepoint_open_ ? std::string("RELEASE ") + kStatementSavepoint + "; " : "";
  statement_savepoint_open_ = false;
  text += FoldSchemaNames(sql);
  Result r(Pq().exec(conn_, text.c_str()));
  Check(r.get());
  RecordChanges(r.get());
  // Schema text names the tables' and views' columns.
  Learn(sql);
}

int64_t PgConnection::LastInsertId() const {
  // The server gives rows no implicit id; a statement that needs the key
  // of a new row reads it with INSERT ... RETURNING.
  Raise(kStoreFailure, "store error in " + name_ +
                           ": the id of an inserted row is not supported on a PostgreSQL ledger "
                           "(use INSERT ... RETURNING)");
}

int PgConnection::SchemaVersion() {
  std::unique_ptr<Statement> exists =
      Prepare("SELECT to_regclass('qxcgl_schema_version') IS NOT NULL");
  if (!exists->Step() || exists->Column(0).AsLong() == 0) return 0;
  std::unique_ptr<Statement> stmt = Prepare("SELECT version FROM qxcgl_schema_version");
  return stmt->Step() ? stmt->Column(0).AsLong() : 0;
}

void PgConnection::SetSchemaVersion(int version) {
  // One row: the key column can only be true.
  Exec("CREATE TABLE IF NOT EXISTS qxcgl_schema_version ("
       "one boolean PRIMARY KEY DEFAULT true CHECK (one), version integer NOT NULL);"
       "INSERT INTO qxcgl_schema_version (version) VALUES (" + std::to_string(version) +
       ") ON CONFLICT (one) DO UPDATE SET version = excluded.version");
}

void PgConnection::BeginOuter(TransactionMode mode) {
  // A write transaction sees each statement's latest committed data and
  // waits on the rows it changes; a read transaction keeps one snapshot
  // and may still write (a conflicting write then raises kStoreBusy).
  Exec(mode == TransactionMode::kWrite ? "BEGIN ISOLATION LEVEL READ COMMITTED"
                                       : "BEGIN ISOLATION LEVEL REPEATABLE READ");
  in_transaction_ = true;
}

void PgConnection::CommitOuter() {
  EnsureUsable();
  // COMMIT releases every savepoint; a failed one is rolled back whole.
  statement_savepoint_open_ = false;
  Result r(Pq().exec(conn_, "COMMIT"));
  if (r == nullptr || Pq().resultStatus(r.get()) != PGRES_COMMAND_OK) {
    const char* state = r != nullptr ? Pq().resultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
    if (Pq().status(conn_) != CONNECTION_OK || (state != nullptr && IsConnectionLostState(state))) {
      needs_reset_ = true;
      transaction_lost_ = true;
      Raise(kStoreFailure,
            "the connection to the ledger server was lost while committing; whether the "
            "transaction was stored is unknown: " + name_);
    }
    Check(r.get());
  }
  // The server answers COMMIT of a failed transaction by rolling it back.
  if (std::strcmp(Pq().cmdStatus(r.get()), "COMMIT") != 0) {
    Raise(kStoreFailure, "an earlier error ended the transaction; nothing was stored: " + name_);
  }
  in_transaction_ = false;
}

void PgConnection::RollbackOuter() noexcept {
  statement_savepoint_open_ = false;
  if (!needs_reset_ && Pq().status(conn_) == CONNECTION_OK &&
      Pq().transactionStatus(conn_) != PQTRANS_IDLE) {
    Result r(Pq().exec(conn_, "ROLLBACK"));
  }
  in_transaction_ = false;
  transaction_lost_ = false;
}

// Newlines of a libpq message as spaces, the password (should the message
// ever echo it) as asterisks.
std::string CleanMessage(std::string message, const std::optional<std::string>& password) {
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  for (char& c : message) {
    if (c == '\n' || c == '\t') c = ' ';
  }
  if (password && !password->empty()) {
    for (size_t at = message.find(*password); at != std::string::npos;
         at = message.find(*password, at + 3)) {
      message.replace(at, password->size(), "***");
    }
  }
  return message;
}

}  // namespace

namespace {

bool IsIdentifierChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the dollar-quote tag ("$$", "$tag$") at sql[at], 0 when
// none starts there (a `$1` parameter is no tag).
size_t DollarTag(std::string_view sql, size_t at) {
  size_t end = at + 1;
  if (end < sql.size() && IsDigit(sql[end])) return 0;
  while (end < sql.size() && IsIdentifierChar(sql[end]) && sql[end] != '$') ++end;
  return end < sql.size() && sql[end] == '$' ? end - at + 1 : 0;
}

}  // namespace

void CollectSpellings(std::string_view sql, const std::unordered_set<std::string>& keywords,
                      std::unordered_map<std::string, std::string>& spellings) {
  size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
    if (c == '\'' || c == '"') {
      // A doubled quote reads as two quoted texts, which skips the same.
      const size_t end = sql.find(c, i + 1);
      i = end == std::string_view::npos ? sql.size() : end + 1;
    } else if (c == '-' && next == '-') {
      const size_t end = sql.find('\n', i);
      i = end == std::string_view::npos ? sql.size() : end;
    } else if (c == '/' && next == '*') {
      const size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 2;
    } else if (IsIdentifierChar(c) && !IsDigit(c)) {
      size_t end = i;
      bool capital = false;
      while (end < sql.size() && (IsIdentifierChar(sql[end]) || sql[end] == '$')) {
        capital = capital || (sql[end] >= 'A' && sql[end] <= 'Z');
        ++end;
      }
      if (capital) {
        const std::string_view word = sql.substr(i, end - i);
        std::string lower(word);
        for (char& ch : lower) {
          if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        }
        if (!keywords.contains(lower)) spellings.try_emplace(std::move(lower), word);
      }
      i = end;
    } else if (IsDigit(c)) {
      // A number, or a parameter's: no identifier starts inside it.
      while (i < sql.size() && IsIdentifierChar(sql[i])) ++i;
    } else {
      ++i;
    }
  }
}

std::string PgConnection::FoldSchemaNames(std::string_view sql) const {
  std::string out;
  out.reserve(sql.size());
  size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
    size_t end = i + 1;
    if (c == '\'') {
      end = sql.find('\'', i + 1);
      end = end == std::string_view::npos ? sql.size() : end + 1;
    } else if (c == '-' && next == '-') {
      end = sql.find('\n', i);
      if (end == std::string_view::npos) end = sql.size();
    } else if (c == '"') {
      end = sql.find('"', i + 1);
      end = end == std::string_view::npos ? sql.size() : end + 1;
      const bool doubled = end < sql.size() && sql[end] == '"';
      if (!doubled && end - i >= 3) {
        std::string lower(sql.substr(i + 1, end - i - 2));
        for (char& ch : lower) {
          if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        }
        if (spellings_.contains(lower)) {
          out += '"' + lower + '"';
          i = end;
          continue;
        }
      }
    }
    out.append(sql.substr(i, end - i));
    i = end;
  }
  return out;
}

void LearnSpellings(Connection& connection, std::string_view sql) {
  if (auto* pg = dynamic_cast<PgConnection*>(&connection)) pg->Learn(sql);
}

PgStatementText RewritePlaceholders(std::string_view sql) {
  PgStatementText out;
  out.sql.reserve(sql.size() + 8);
  size_t i = 0;
  // Copies from i up to (not including) end.
  auto copy_to = [&](size_t end) {
    end = std::min(end, sql.size());
    out.sql.append(sql.substr(i, end - i));
    i = end;
  };
  while (i < sql.size()) {
    const char c = sql[i];
    const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
    if (c == '\'') {
      // E'...' takes backslash escapes; in a plain literal a backslash is
      // plain (standard_conforming_strings). '' is a quote in both.
      const bool escapes = i > 0 && (sql[i - 1] == 'E' || sql[i - 1] == 'e') &&
                           (i < 2 || !IsIdentifierChar(sql[i - 2]));
      size_t j = i + 1;
      while (j < sql.size()) {
        if (escapes && sql[j] == '\\') {
          j += 2;
        } else if (sql[j] == '\'') {
          if (j + 1 < sql.size() && sql[j + 1] == '\'') {
            j += 2;
          } else {
            break;
          }
        } else {
          ++j;
        }
      }
      copy_to(j + 1);
    } else if (c == '"') {
      size_t j = i + 1;
      while (j < sql.size() && !(sql[j] == '"' && (j + 1 >= sql.size() || sql[j + 1] != '"'))) {
        j += sql[j] == '"' ? 2 : 1;
      }
      copy_to(j + 1);
    } else if (c == '-' && next == '-') {
      copy_to(sql.find('\n', i));
    } else if (c == '/' && next == '*') {
      // Block comments nest.
      size_t j = i + 2;
      int depth = 1;
      while (j < sql.size() && depth > 0) {
        if (sql[j] == '/' && j + 1 < sql.size() && sql[j + 1] == '*') {
          ++depth;
          j += 2;
        } else if (sql[j] == '*' && j + 1 < sql.size() && sql[j + 1] == '/') {
          --depth;
          j += 2;
        } else {
          ++j;
        }
      }
      copy_to(j);
    } else if (c == '$' && (i == 0 || !IsIdentifierChar(sql[i - 1])) && DollarTag(sql, i) > 0) {
      const size_t tag_size = DollarTag(sql, i);
      const std::string_view tag = sql.substr(i, tag_size);
      const size_t close = sql.find(tag, i + tag_size);
      copy_to(close == std::string_view::npos ? sql.size() : close + tag_size);
    } else if (c == '?') {
      size_t j = i + 1;
      while (j < sql.size() && IsDigit(sql[j])) ++j;
      int number = 0;
      if (j > i + 1) {
        std::from_chars(sql.data() + i + 1, sql.data() + j, number);
        if (number < 1 || number > 65535) {
          Raise(kStoreFailure, "a parameter number must be between ?1 and ?65535");
        }
      } else {
        number = out.parameters + 1;
      }
      out.parameters = std::max(out.parameters, number);
      if (out.named.size() < static_cast<size_t>(number)) out.named.resize(static_cast<size_t>(number));
      out.named[static_cast<size_t>(number - 1)] = true;
      out.sql += '$' + std::to_string(number);
      i = j;
    } else {
      out.sql += c;
      ++i;
    }
  }
  return out;
}

namespace {

// "host:port", an IPv6 address in brackets.
std::string HostAndPort(const PgLocation& location) {
  const bool v6 = location.host.find(':') != std::string::npos;
  return (v6 ? "[" + location.host + "]" : location.host) + ":" + std::to_string(location.port);
}

}  // namespace

std::string PgLedgerName(const PgLocation& location) {
  return location.user + "@" + HostAndPort(location) + "/" + location.database;
}

std::unique_ptr<Connection> OpenPgConnection(const PgLocation& location) {
  const std::string port = std::to_string(location.port);
  std::vector<const char*> keys;
  std::vector<const char*> values;
  auto add = [&](const char* key, const std::string& value) {
    if (value.empty()) return;  // libpq's default applies
    keys.push_back(key);
    values.push_back(value.c_str());
  };
  add("host", location.host);
  add("port", port);
  add("dbname", location.database);
  add("user", location.user);
  if (location.password) add("password", *location.password);
  const std::string encoding = "UTF8";
  const std::string application = "qxcgl";
  const std::string timeout = "10";
  // Floats in their shortest exact text and bytea in hex, which Column
  // reads; backslashes in plain literals are plain, which the placeholder
  // rewriting assumes.
  const std::string options =
      "-c extra_float_digits=3 -c bytea_output=hex -c standard_conforming_strings=on";
  add("client_encoding", encoding);
  add("application_name", application);
  add("connect_timeout", timeout);
  add("options", options);
  keys.push_back(nullptr);
  values.push_back(nullptr);

  // expand_dbname 0: a database name is only ever a name, never settings.
  PGconn* conn = Pq().connectdbParams(keys.data(), values.data(), 0);
  if (conn == nullptr) Raise(kStoreFailure, "cannot connect to the ledger server: out of memory");
  if (Pq().status(conn) != CONNECTION_OK) {
    const std::string message = CleanMessage(Pq().errorMessage(conn), location.password);
    Pq().finish(conn);
    Raise(kStoreFailure, "cannot connect to the ledger database " + location.database + " on " +
                             HostAndPort(location) + " as user " + location.user + ": " + message);
  }
  Pq().setNoticeProcessor(conn, IgnoreNotice, nullptr);
  auto connection = std::make_unique<PgConnection>(conn, PgLedgerName(location));
  connection->ReadSessionState();
  return connection;
}

}  // namespace qxcgl::store
