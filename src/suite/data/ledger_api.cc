// The ledger operations of qxcgl/ledger.h: creating a ledger file, the
// props string that logs in to one, and filling the local offline copy.
#include "qxcgl/ledger.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "os/env.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/error.h"
#include "qxcgl/login.h"
#include "store/connection_text.h"
#include "store/ledger.h"
#include "store/open_store.h"
#include "store/pg_ledger.h"
#include "store/pool.h"
#include "suite/language_word.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/ledger_users.h"
#include "suite/data/record_components.h"
#include "suite/data/local_database.h"
#include "suite/data/offline_copy.h"
#include "suite/data/sample_chart.h"
#include "suite/data/session_props.h"

namespace qxcgl {
namespace {

// value as a connection-text value: in double quotes (inner quotes doubled)
// when it holds a character that would end or change it.
std::string ConnectionValue(std::string_view value) {
  // The reader trims these from either end of an unquoted value.
  constexpr std::string_view kBlanks = " \t\r\n";
  // A value stays bare only when it holds no separator, quote, brace or equals sign and has no
  // blank at either end, since the reader would trim those; an empty value stays bare.
  const bool plain = value.find_first_of(";\"'{}=") == std::string_view::npos &&
                     (value.empty() || (kBlanks.find(value.front()) == std::string_view::npos &&
                                        kBlanks.find(value.back()) == std::string_view::npos));
  if (plain) return std::string(value);
  // Each inner double quote is doubled, so x"y becomes "x""y" and a;b becomes "a;b".
  std::string quoted = "\"";
  for (char c : value) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

// Stores one value of the system profile of a new ledger.
void SetProfileValue(store::Connection& ledger, std::string_view category, std::string_view id,
                     std::string_view value) {
  // Only updates rows that already exist: if the new ledger's profile has no row for this category
  // and id, nothing is written.
  std::unique_ptr<store::Statement> stmt =
      ledger.Prepare("UPDATE t_Profile SET FValue = ? WHERE FCategory = ? AND FProfileID = ?");
  stmt->BindAll(std::vector<Variant>{Variant(value), Variant(category), Variant(id)});
  stmt->Step();
}

// The server ledger a postgresql:// address names. The server's login is
// the ledger's user: the address's, else `user`.
store::PgLocation ServerLedger(const store::StoreLocation& address, const std::string& user) {
  // The address's own user wins; the given user only fills a blank, and with both blank the call
  // fails.
  store::PgLocation location = store::PgLocationOf(address);
  if (location.user.empty()) location.user = user;
  if (location.user.empty()) {
    Raise(err::kInvalidCall, "the ledger address names no user: write postgresql://USER@HOST/DATABASE");
  }
  return location;
}

}  // namespace

namespace data {

std::string SessionProps() {
  // The session properties are looked up by this process's id, so each process reads the props
  // string published for it.
  const Variant session(CreateObject("PropHub.ShareProps"));
  return CStr(Call(session, "GetProperty",
                   {Variant(os::Env::Current().ProcessId()), Variant("PropsString")}));
}

}  // namespace data

void CreateLedger(const std::string& path, const std::string& catalog, bool sample, int year,
                  const std::string& company, const std::string& user) {
  // Year 0 keeps the ledger's default year; any other year must lie in 1900 to 9998.
  if (year != 0 && (year < 1900 || year > 9998)) {
    Raise(err::kInvalidCall, "the year must lie between 1900 and 9998, not " + std::to_string(year));
  }
  // Shared by both stores: sets the profile values, adds the sample chart if asked, and when a
  // first user is named adds that user with the creator set to the same user.
  auto fill = [&](store::Connection& ledger, const std::string& first_user) {
    if (year != 0) SetProfileValue(ledger, "GL", "CurrentYear", std::to_string(year));
    SetProfileValue(ledger, "General", "CompanyName", company);
    if (sample) data::AddSampleChart(ledger);
    if (!first_user.empty()) {
      data::WriteContext creator = data::CallerOf("");
      creator.user = first_user;
      data::AddLedgerUser(ledger, first_user, creator);
    }
  };
  // On a server the first user is the resolved login, but only when the caller named a user; an
  // address user alone adds none.
  if (std::optional<store::StoreLocation> server = store::LocateLedgerUri(path)) {
    const store::PgLocation location = ServerLedger(*server, user);
    store::CreatePgLedger(location, catalog.empty() ? location.database : catalog,
                          data::LedgerMigrations(),
                          [&](store::Connection& ledger) { fill(ledger, user.empty() ? "" : location.user); });
    return;
  }
  // Without a catalog the file's stem names the ledger: a path ending in acme.db gives acme.
  const std::string name = catalog.empty() ? std::filesystem::path(path).stem().string() : catalog;
  std::unique_ptr<store::Connection> ledger =
      store::CreateLedger(path, name, data::LedgerMigrations());
  // On any failure in the fill, the connection is released before the database files are removed
  // and the error is rethrown, so no half-filled ledger file is left behind.
  try {
    store::Transaction transaction(*ledger);
    fill(*ledger, user);
    transaction.Commit();
  } catch (...) {
    ledger.reset();
    data::RemoveDatabaseFiles(path);
    throw;
  }
}

std::string LedgerPropsString(const std::string& path, const std::string& user,
                              const std::string& language) {
  const std::string language_item = ";Language=" + ConnectionValue(suite::LanguageWord(language));
  // The ledger opened here to check it serves the session's first call.
  if (std::optional<store::StoreLocation> server = store::LocateLedgerUri(path)) {
    const store::PgLocation location = ServerLedger(*server, user);
    std::unique_ptr<store::Connection> ledger = store::OpenPgLedger(location, data::LedgerMigrations());
    // A host holding a colon is an IPv6 address and goes in brackets, so ::1 on port 5432 becomes
    // [::1]:5432.
    const bool v6 = location.host.find(':') != std::string::npos;
    const std::string host = v6 ? "[" + location.host + "]" : location.host;
    std::string props = "Provider=PostgreSQL;Data Source=" +
                        ConnectionValue(host + ":" + std::to_string(location.port)) +
                        ";Initial catalog=" + ConnectionValue(location.database) +
                        ";User ID=" + ConnectionValue(location.user) + language_item;
    store::ConnectionPool::Instance().Adopt(props, std::move(ledger));
    return props;
  }
  std::error_code ec;
  // An absolute, normalised path keeps the props string the same however the path was given; if
  // that fails, the path is used as given.
  std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
  if (ec) absolute = path;
  std::unique_ptr<store::Connection> ledger = store::OpenLedger(absolute, data::LedgerMigrations());
  // Opening succeeded, but the local offline database is told apart by its content and refused.
  if (data::IsLocalDatabase(*ledger)) {
    Raise(err::kInvalidCall, "not a ledger but the local offline database: " + absolute);
  }
  // A ledger with no stored catalog setting gets an empty catalog.
  const std::string catalog = store::ReadLedgerSetting(*ledger, store::kCatalogSetting).value_or("");
  std::string props = "Provider=SQLite;Data Source=" + ConnectionValue(absolute) +
                      ";Initial catalog=" + ConnectionValue(catalog) + ";User ID=" + ConnectionValue(user) +
                      language_item;
  store::ConnectionPool::Instance().Adopt(props, std::move(ledger));
  return props;
}

void LoginToLedger(const std::string& path, const std::string& user, const std::string& language) {
  // On a server the login is who works on the ledger.
  const std::optional<store::StoreLocation> server = store::LocateLedgerUri(path);
  // The published user is the server login for a server ledger and the given user for a file.
  PublishSession(LedgerPropsString(path, user, language), server ? ServerLedger(*server, user).user : user);
}

// Both work on the session published for this process, as read by SessionProps.
void SyncOfflineCopy() { data::SyncLocalCopy(data::SessionProps()); }

void CheckOfflineCopy() { data::OpenLocalCopy(data::SessionProps()); }

}  // namespace qxcgl
