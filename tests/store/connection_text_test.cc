#include "store/connection_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "qxcgl/error.h"
#include "support/test_util.h"

namespace qxcgl::store {
namespace {

struct Parsed {
  const char* text;
  ConnectionItems items;
};

TEST(ConnectionTextTest, ItemsAreRead) {
  // Keys and values are trimmed, and empty items between semicolons are skipped. One outer pair of
  // braces is dropped. A quoted value may hold ";", with a doubled quote standing for one quote. A
  // braced value may hold ";". Only the first "=" splits the key from the value.
  const Parsed cases[] = {
      {"Provider=SQLite;Data Source=/srv/a.db;Initial catalog=AIS01;User ID=admin;Language=CHS",
       {{"Provider", "SQLite"},
        {"Data Source", "/srv/a.db"},
        {"Initial catalog", "AIS01"},
        {"User ID", "admin"},
        {"Language", "CHS"}}},
      {"{Provider=SQLite;Language=ENG}", {{"Provider", "SQLite"}, {"Language", "ENG"}}},
      {"  Data Source = /a b/c.db ;; ;Language=CHS",
       {{"Data Source", "/a b/c.db"}, {"Language", "CHS"}}},
      {"Password=\"p;w\"\"d\" ; User ID=u", {{"Password", "p;w\"d"}, {"User ID", "u"}}},
      {"Data Source={/x;y.db};Pwd=a=b", {{"Data Source", "/x;y.db"}, {"Pwd", "a=b"}}},
      {"Language=CHS;LANGUAGE=ENG", {{"Language", "ENG"}}},
      {"Language=", {{"Language", ""}}},
      {"", {}},
      {" ; ", {}},
  };
  // A repeated key keeps its last value, so "Language=CHS;LANGUAGE=ENG" gives a single item, ENG.
  // Blank text gives no items.
  for (const Parsed& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseConnectionText(c.text), c.items);
  }
}

TEST(ConnectionTextTest, KeysMatchWithoutCase) {
  const ConnectionItems items = ParseConnectionText("Initial Catalog=AIS01");
  // count and at are both given the key in a different case, which shows the map compares keys
  // without regard to case.
  ASSERT_EQ(items.count("initial CATALOG"), 1u);
  EXPECT_EQ(items.at("INITIAL catalog"), "AIS01");
}

TEST(ConnectionTextTest, MalformedTextIsRefusedWithoutQuotingIt) {
  // Each text is malformed in its own way: an item with no "=", an empty key, an unclosed quote,
  // text after a closing quote, and an unclosed brace.
  const char* cases[] = {
      "Provider=SQLite;secret", "=secret", "Password=\"secret", "Password=\"sec\"ret",
      "Data Source={secret",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    try {
      ParseConnectionText(text);
      ADD_FAILURE() << "parsed";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), err::kInvalidCall);
      // rfind from position 0 succeeds only when the description begins with the prefix.
      EXPECT_EQ(e.description().rfind("connection text: ", 0), 0u);
      // Makes sure no part of the input text leaks into the message.
      EXPECT_EQ(e.description().find("secret"), std::string::npos);
    }
  }
}

TEST(ConnectionTextTest, LocateStore) {
  const StoreLocation location =
      LocateStore("Provider=sqlite;Data Source=/srv/a.db;Initial catalog=AIS01;Password=x");
  EXPECT_EQ(location.data_source, "/srv/a.db");
  EXPECT_EQ(location.catalog, "AIS01");
  // Text with no Provider is taken as SQLite, and a missing catalog reads as "".
  EXPECT_EQ(LocateStore("Data Source=b.db").data_source, "b.db");
  EXPECT_EQ(LocateStore("Data Source=b.db").catalog, "");
}

TEST(ConnectionTextTest, LocateStoreRefusesOtherProvidersAndMissingSource) {
  const struct {
    const char* text;
    const char* description;
  } cases[] = {
      {"Provider=SQLOLEDB;Data Source=secret-host;Password=secret",
       "connection text: unsupported store provider (this build has SQLite)"},
      {"Provider=SQLite;Password=secret", "connection text: no Data Source"},
      {"Provider=SQLite;Data Source=;Password=secret", "connection text: no Data Source"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      LocateStore(c.text);
      ADD_FAILURE() << "located";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), err::kInvalidCall);
      EXPECT_EQ(e.description(), c.description);
    }
  }
}

TEST(ConnectionTextTest, LocateAnyStoreReadsPostgreSqlServers) {
  const struct {
    const char* text;
    const char* host;
    int port;
    const char* database;
    const char* user;
    std::optional<std::string> password;
  } cases[] = {
      {"Provider=PostgreSQL;Data Source=db.example;Initial catalog=AIS01;User ID=admin",
       "db.example", 5432, "AIS01", "admin", std::nullopt},
      {"provider=postgresql;data source=10.0.0.5:6543;initial catalog=gl;user id=u;password=p",
       "10.0.0.5", 6543, "gl", "u", "p"},
      {"Provider=PostgreSQL;Data Source=[::1]:5433;Initial catalog=gl;User ID=u;Pwd=q",
       "::1", 5433, "gl", "u", "q"},
      {"Provider=PostgreSQL;Data Source=[fe80::1];Initial catalog=gl;User ID=u", "fe80::1", 5432,
       "gl", "u", std::nullopt},
      {"Provider=PostgreSQL;Data Source=h;Initial catalog=gl;User ID=u;Password={a;b=c}", "h",
       5432, "gl", "u", "a;b=c"},
      {"Provider=PostgreSQL;Data Source=h;Initial catalog=gl;User ID=u;Password=\"x\"\"y\"", "h",
       5432, "gl", "u", "x\"y"},
      {"Provider=PostgreSQL;Data Source=h;Initial catalog=gl;User ID=u;Password=", "h", 5432, "gl",
       "u", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const StoreLocation location = LocateAnyStore(c.text);
    EXPECT_EQ(location.provider, StoreProvider::kPostgreSql);
    EXPECT_EQ(location.host, c.host);
    EXPECT_EQ(location.port, c.port);
    EXPECT_EQ(location.catalog, c.database);
    EXPECT_EQ(location.user, c.user);
    EXPECT_EQ(location.password, c.password);
  }
  // SQLite texts read as they always did.
  const StoreLocation file = LocateAnyStore("Data Source=/srv/a.db;Initial catalog=AIS01");
  // Without a Provider item, LocateAnyStore still treats the text as SQLite.
  EXPECT_EQ(file.provider, StoreProvider::kSqlite);
  EXPECT_EQ(file.data_source, "/srv/a.db");
  EXPECT_EQ(file.catalog, "AIS01");
}

TEST(ConnectionTextTest, BadPostgreSqlTextsAreRefusedWithoutQuotingThem) {
  const struct {
    const char* text;
    const char* description;
  } cases[] = {
      {"Provider=PostgreSQL;Initial catalog=gl;User ID=u;Password={se;cret}",
       "connection text: no Data Source"},
      {"Provider=PostgreSQL;Data Source=h:;Initial catalog=gl;User ID=u;Password={se;cret}",
       "connection text: the port in Data Source must be a number from 1 to 65535"},
      {"Provider=PostgreSQL;Data Source=h:se;Initial catalog=gl;User ID=u;Password=se",
       "connection text: the port in Data Source must be a number from 1 to 65535"},
      {"Provider=PostgreSQL;Data Source=h:65536;Initial catalog=gl;User ID=u;Password={se;cret}",
       "connection text: the port in Data Source must be a number from 1 to 65535"},
      {"Provider=PostgreSQL;Data Source=::1;Initial catalog=gl;User ID=u;Password={se;cret}",
       "connection text: an IPv6 address in Data Source must be in [ ]"},
      {"Provider=PostgreSQL;Data Source=[::1;Initial catalog=gl;User ID=u;Password={se;cret}",
       "connection text: unterminated [ in Data Source"},
      {"Provider=PostgreSQL;Data Source=:5432;Initial catalog=gl;User ID=u;Password={se;cret}",
       "connection text: no server in Data Source"},
      {"Provider=PostgreSQL;Data Source=h;User ID=u;Password={se;cret}",
       "connection text: no Initial catalog (the database)"},
      {"Provider=PostgreSQL;Data Source=h;Initial catalog=gl;Password={se;cret}",
       "connection text: no User ID"},
      {"Provider=Oracle;Data Source=h;Password={se;cret}",
       "connection text: unsupported store provider (this build has SQLite and PostgreSQL)"},
      {"Provider=PostgreSQL;Data Source=h;Password={se;cret", "connection text: unterminated braced value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      LocateAnyStore(c.text);
      ADD_FAILURE() << "located";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), err::kInvalidCall);
      EXPECT_EQ(e.description(), c.description);
    }
  }
}

TEST(ConnectionTextTest, LocateStoreKeepsToLedgerFiles) {
  try {
    // LocateStore refuses this well-formed PostgreSQL text. The message names the provider but
    // leaves out the password.
    LocateStore("Provider=PostgreSQL;Data Source=h;Initial catalog=gl;User ID=u;Password=secret");
    ADD_FAILURE() << "located";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kInvalidCall);
    EXPECT_EQ(e.description().find("secret"), std::string::npos);
    EXPECT_NE(e.description().find("PostgreSQL"), std::string::npos);
  }
}

TEST(LedgerUriTest, ReadsPostgreSqlAddresses) {
  const struct {
    const char* address;
    const char* host;
    int port;
    const char* database;
    const char* user;
  } cases[] = {
      {"postgresql://clerk@db.example:6543/books", "db.example", 6543, "books", "clerk"},
      {"postgres://db.example/books", "db.example", 5432, "books", ""},
      {"postgresql://u@[::1]:5433/gl", "::1", 5433, "gl", "u"},
      {"postgresql://first%40office@h/%E8%B4%A6%E5%A5%97", "h", 5432, "账套", "first@office"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const std::optional<StoreLocation> location = LocateLedgerUri(c.address);
    ASSERT_TRUE(location.has_value());
    EXPECT_EQ(location->provider, StoreProvider::kPostgreSql);
    EXPECT_EQ(location->host, c.host);
    EXPECT_EQ(location->port, c.port);
    EXPECT_EQ(location->catalog, c.database);
    EXPECT_EQ(location->user, c.user);
    // An address is never allowed to carry a password, so this field stays unset.
    EXPECT_FALSE(location->password.has_value());
  }
  // Text that does not start with the scheme is not an address: a path, or a file name that merely
  // begins with "postgresql", gives nullopt rather than an error.
  EXPECT_FALSE(LocateLedgerUri("/srv/books.db").has_value());
  EXPECT_FALSE(LocateLedgerUri("postgresql.db").has_value());
}

TEST(LedgerUriTest, BadAddressesAreRefusedWithoutQuotingThem) {
  const struct {
    const char* address;
    const char* description;
  } cases[] = {
      {"postgresql://u:secret@h/gl",
       "ledger address: the address must not carry a password: give it in PGPASSWORD or ~/.pgpass"},
      {"postgresql://u@h:secret/gl",
       "ledger address: the port in the server must be a number from 1 to 65535"},
      {"postgresql://u@h", "ledger address: no database: write postgresql://USER@HOST[:PORT]/DATABASE"},
      {"postgresql://u@h/", "ledger address: no database: write postgresql://USER@HOST[:PORT]/DATABASE"},
      {"postgresql://u@/gl", "ledger address: no server: write postgresql://USER@HOST[:PORT]/DATABASE"},
      {"postgresql://u@h/gl?password=secret",
       "ledger address: options after ? or # are not taken; libpq's environment (PGSSLMODE, ...) "
       "sets them"},
      {"postgresql://u@h/g%zzsecret",
       "ledger address: a % in the database must be followed by two hexadecimal digits"},
      {"postgresql://u@h/g%-1secret",
       "ledger address: a % in the database must be followed by two hexadecimal digits"},
      {"postgresql://u%-Fsecret@h/gl",
       "ledger address: a % in the user must be followed by two hexadecimal digits"},
      {"postgresql://u@h/a/secret", "ledger address: the database name holds a /"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const AutomationError error = testing::ErrorFrom([&] { LocateLedgerUri(c.address); });
    EXPECT_EQ(error.number(), err::kInvalidCall);
    EXPECT_EQ(error.description(), c.description);
  }
}

}  // namespace
}  // namespace qxcgl::store
