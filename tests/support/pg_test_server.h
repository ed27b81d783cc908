// The throwaway PostgreSQL server of a test run: ./run test starts one and
// exports where it listens in QXCGL_TEST_PG_HOST, _PORT, _USER and
// _PASSWORD. Tests that need it skip without it.
#ifndef QXCGL_TESTS_SUPPORT_PG_TEST_SERVER_H_
#define QXCGL_TESTS_SUPPORT_PG_TEST_SERVER_H_

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "store/connection.h"
#include "store/pg_connection.h"

namespace qxcgl::testing {

// The server's maintenance database, or nothing when no server was started.
inline std::optional<store::PgLocation> TestPgServer() {
  const char* host = std::getenv("QXCGL_TEST_PG_HOST");
  const char* port = std::getenv("QXCGL_TEST_PG_PORT");
  const char* user = std::getenv("QXCGL_TEST_PG_USER");
  const char* password = std::getenv("QXCGL_TEST_PG_PASSWORD");
  if (host == nullptr || port == nullptr || user == nullptr) return std::nullopt;
  store::PgLocation location{host, std::atoi(port), "postgres", user, std::nullopt};
  if (password != nullptr) location.password = password;
  return location;
}

// The reason a test that needs the server gives when it skips.
inline constexpr const char* kNoPgServer =
    "no test PostgreSQL server: QXCGL_TEST_PG_* are unset (scripts/test_pg_server.sh starts one)";

// True when the tests of the data components are to run against the test
// server rather than ledger files (QXCGL_TEST_STORE=postgresql).
inline bool ServerStoreUnderTest() {
  const char* store = std::getenv("QXCGL_TEST_STORE");
  return store != nullptr && std::string_view(store) == "postgresql";
}

// The address of the ledger in the database at location, as users write
// it: with `login`, or without a user, so that whoever logs in names the
// login. The password of the test server's logins reaches libpq through
// PGPASSWORD, which this sets.
inline std::string LedgerUri(const store::PgLocation& location, const std::string& login = "") {
  if (location.password) ::setenv("PGPASSWORD", location.password->c_str(), 1);
  return "postgresql://" + (login.empty() ? "" : login + "@") + location.host + ":" +
         std::to_string(location.port) + "/" + location.database;
}

// Makes `name` a login of the test server (once per server) with the
// administrator's password and rights, so that tests can log in to their
// ledgers as several people. Processes that race to make the same login
// all succeed.
inline void EnsureTestLogin(store::Connection& admin, const store::PgLocation& server, const std::string& name) {
  std::string password;
  for (char c : server.password.value_or("")) password += c == '\'' ? std::string("''") : std::string(1, c);
  admin.Exec("DO $$ BEGIN CREATE ROLE " + store::QuoteIdentifier(name) + " LOGIN PASSWORD '" + password +
             "' IN ROLE " + store::QuoteIdentifier(server.user) +
             "; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
}

// A fresh database of its own for one test on the test server, dropped
// (whoever is still connected) when the object goes.
class ScratchPgDatabase {
 public:
  ScratchPgDatabase() = default;
  ScratchPgDatabase(const ScratchPgDatabase&) = delete;
  ScratchPgDatabase& operator=(const ScratchPgDatabase&) = delete;
  ~ScratchPgDatabase() {
    if (admin_ != nullptr) {
      admin_->Exec("DROP DATABASE IF EXISTS " + store::QuoteIdentifier(location_.database) + " WITH (FORCE)");
    }
  }

  // Creates the database, named from prefix, the process and a count;
  // false when no server was started (the test should skip).
  bool Create(const std::string& prefix) {
    const std::optional<store::PgLocation> server = TestPgServer();
    if (!server) return false;
    admin_ = store::OpenPgConnection(*server);
    static int count = 0;
    location_ = *server;
    location_.database = prefix + std::to_string(::getpid()) + "_" + std::to_string(++count);
    admin_->Exec("CREATE DATABASE " + store::QuoteIdentifier(location_.database));
    return true;
  }

  const store::PgLocation& location() const { return location_; }
  // A connection to the server's maintenance database.
  store::Connection& admin() const { return *admin_; }

 private:
  std::unique_ptr<store::Connection> admin_;
  store::PgLocation location_;
};

}  // namespace qxcgl::testing

#endif  // QXCGL_TESTS_SUPPORT_PG_TEST_SERVER_H_
