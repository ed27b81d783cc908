#include "store/connection_text.h"

#include <gtest/gtest.h>

#include "qxcgl/error.h"

namespace qxcgl::store {
namespace {

struct Parsed {
  const char* text;
  ConnectionItems items;
};

TEST(ConnectionTextTest, ItemsAreRead) {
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
  for (const Parsed& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseConnectionText(c.text), c.items);
  }
}

TEST(ConnectionTextTest, KeysMatchWithoutCase) {
  const ConnectionItems items = ParseConnectionText("Initial Catalog=AIS01");
  ASSERT_EQ(items.count("initial CATALOG"), 1u);
  EXPECT_EQ(items.at("INITIAL catalog"), "AIS01");
}

TEST(ConnectionTextTest, MalformedTextIsRefusedWithoutQuotingIt) {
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
      EXPECT_EQ(e.description().rfind("connection text: ", 0), 0u);
      EXPECT_EQ(e.description().find("secret"), std::string::npos);
    }
  }
}

TEST(ConnectionTextTest, LocateStore) {
  const StoreLocation location =
      LocateStore("Provider=sqlite;Data Source=/srv/a.db;Initial catalog=AIS01;Password=x");
  EXPECT_EQ(location.data_source, "/srv/a.db");
  EXPECT_EQ(location.catalog, "AIS01");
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

}  // namespace
}  // namespace qxcgl::store
