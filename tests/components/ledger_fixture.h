// A fresh ledger on a fake env whose state directory and local offline
// database lie in a temporary directory, with the data components
// registered and helpers that call them as the library does. The ledger is
// a file, or, when QXCGL_TEST_STORE is "postgresql", a database of its own
// on the test run's PostgreSQL server (see support/pg_test_server.h): the
// same tests then run against the server store.
#ifndef QXCGL_TESTS_COMPONENTS_LEDGER_FIXTURE_H_
#define QXCGL_TESTS_COMPONENTS_LEDGER_FIXTURE_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "os/fake_env.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/dictionary.h"
#include "qxcgl/error.h"
#include "qxcgl/ledger.h"
#include "qxcgl/recordset.h"
#include "store/ledger.h"
#include "store/pg_ledger.h"
#include "store/pool.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/register_data.h"
#include "support/pg_test_server.h"
#include "support/test_util.h"

namespace qxcgl::data {

using qxcgl::testing::ErrorOf;

inline DictionaryPtr Record(std::initializer_list<std::pair<std::string, Variant>> fields) {
  DictionaryPtr record = Dictionary::New();
  for (const auto& [key, value] : fields) record->SetItem(key, value);
  return record;
}

// The automation error a call raises; number 0 when it raises none.
template <class F>
ErrorInfo ErrorInfoOf(F call) {
  try {
    call();
  } catch (const AutomationError& e) {
    return e.info();
  }
  return {};
}

// The values of one field over every row of rs, as text.
inline std::vector<std::string> Column(Recordset& rs, const char* field) {
  std::vector<std::string> values;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) values.push_back(CStr(rs.Field(field)));
  return values;
}

class LedgerTest : public ::testing::Test {
 protected:
  LedgerTest() {
    env_.SetSetting("XDG_STATE_HOME", dir_.File("state"));
    env_.SetSetting("QXCGL_LOCALDB", dir_.File("local/local.db"));
    RegisterDataComponents();
    if (qxcgl::testing::ServerStoreUnderTest()) {
      if (!server_.Create("qxcgl_components_")) throw std::runtime_error(qxcgl::testing::kNoPgServer);
      // On a server the login is the ledger's user: the people the tests
      // act as are logins of their own.
      for (const char* user : {"alice", "bob", "mallory"}) {
        qxcgl::testing::EnsureTestLogin(server_.admin(), server_.location(), user);
      }
      ledger_path_ = qxcgl::testing::LedgerUri(server_.location());
    }
    CreateLedger(OnServer() ? qxcgl::testing::LedgerUri(server_.location(), server_.location().user) : ledger_path_,
                 "Books");
    props_ = LedgerPropsString(ledger_path_, "alice", "CHS");
  }
  ~LedgerTest() override { store::ConnectionPool::Instance().CloseIdle(); }

  static Variant Component(const char* prog_id) { return Variant(CreateObject(prog_id)); }
  // The components of the kind that the helpers below call: the account's,
  // unless the test names another kind's in info_prog_id_ and
  // update_prog_id_.
  Variant Info() const { return Component(info_prog_id_); }
  Variant Updater() const { return Component(update_prog_id_); }

  // Create(props, record), as an entity's SaveChanges calls it.
  int32_t Create(const DictionaryPtr& record) {
    return CLng(Call(Updater(), "Create", {props_, Variant(record)}));
  }
  int32_t CreateAccount(const std::string& number, const std::string& name) {
    return Create(Record({{"FNumber", Variant(number)}, {"FName", Variant(name)}}));
  }
  // Update(props, id by reference, record).
  void Update(int32_t id, const DictionaryPtr& record) {
    Variant account(id);
    Call(Updater(), "Update", {props_, ByRef(account), Variant(record)});
  }
  // Delete(props, id by reference, machine name, IP address), as
  // a collection's Remove calls it.
  void Delete(int32_t id) {
    Variant account(id);
    Call(Updater(), "Delete", {props_, ByRef(account), Variant("PC-7"), Variant("10.1.2.3")});
  }
  // GetDetail(props, id by reference), as an entity's Refresh calls it.
  DictionaryPtr Detail(int32_t id) {
    Variant account(id);
    return ObjectAs<Dictionary>(Call(Info(), "GetDetail", {props_, ByRef(account)}));
  }
  DictionaryPtr DetailByNumber(const std::string& number) {
    return ObjectAs<Dictionary>(Call(Info(), "GetDetailByNumber", {props_, Variant(number)}));
  }
  // The seven-argument GetList of AccountSet.Refresh.
  RecordsetPtr List(const std::string& filter = "", const std::string& sort = "", int32_t list_options = 0) {
    Variant options(list_options), filter_text(filter), sort_text(sort), authority(3);
    Variant parameters(Dictionary::New());
    return ObjectAs<Recordset>(Call(Info(), "GetList",
                                    {props_, ByRef(options), ByRef(filter_text), ByRef(sort_text),
                                     Omitted(), ByRef(authority), ByRef(parameters)}));
  }

  // A connection of the test's own to the ledger.
  std::unique_ptr<store::Connection> OpenLedger() const {
    if (OnServer()) return store::OpenPgLedger(server_.location(), LedgerMigrations());
    return store::OpenLedger(ledger_path_, LedgerMigrations());
  }
  bool OnServer() const { return !server_.location().database.empty(); }
  void Exec(const std::string& sql) const { OpenLedger()->Exec(sql); }
  int32_t Count(const std::string& table) const {
    std::unique_ptr<store::Connection> ledger = OpenLedger();
    // Unquoted, so that the server folds the name as it folded the name of
    // a table a test made itself.
    auto stmt = ledger->Prepare("SELECT count(*) FROM " + table);
    return stmt->Step() ? CLng(stmt->Column(0)) : -1;
  }
  // Every row of every table of the ledger as text: equal dumps show that
  // nothing changed.
  std::string Dump() const {
    std::unique_ptr<store::Connection> ledger = OpenLedger();
    std::string dump;
    auto tables = ledger->Prepare(
        OnServer() ? "SELECT table_name FROM information_schema.tables WHERE table_schema = "
                     "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"
                   : "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (tables->Step()) {
      const std::string table = CStr(tables->Column(0));
      dump += "[" + table + "]\n";
      std::vector<std::string> lines;
      auto rows = ledger->Prepare("SELECT * FROM " + store::QuoteIdentifier(table));
      while (rows->Step()) {
        std::string line;
        for (int i = 0; i < rows->ColumnCount(); ++i) {
          const Variant value = rows->Column(i);
          line += (value.IsNull() ? "<null>" : CStr(value)) + "|";
        }
        lines.push_back(std::move(line));
      }
      std::sort(lines.begin(), lines.end());
      for (const std::string& line : lines) dump += line + "\n";
    }
    return dump;
  }

  qxcgl::testing::TempDir dir_;
  qxcgl::testing::ScratchPgDatabase server_;
  os::FakeEnv env_;
  os::ScopedEnv scoped_env_{env_};
  std::string ledger_path_ = dir_.File("books.db");
  std::string props_;
  const char* info_prog_id_ = "QXSGLAccount.AccountInfo";
  const char* update_prog_id_ = "QXSGLAccount.AccountUpdate";
};

}  // namespace qxcgl::data

#endif  // QXCGL_TESTS_COMPONENTS_LEDGER_FIXTURE_H_
