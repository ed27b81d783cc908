/*
 * Checks two answers the suite's components give from settings and ledgers: whether a host must
 * work offline, and which language the records use. The offline answer is tried first against the
 * QXCGL_OFFLINE_HOSTS setting through a table of cases. It is then tried against a ledger's own
 * host list, which MarkOfflineHost changes between calls. Each test runs in the SuiteTest fixture,
 * so settings go to its fake env and files to its temporary directory.
 */
#include "store/ledger.h"
#include "suite/offline_hosts.h"
#include "suite_fixture.h"

namespace qxcgl::suite {
namespace {

// One row of the table: the setting's value (nullopt leaves it unset), the host passed by
// reference, and the expected answer.
struct HostsCase {
  std::optional<std::string> hosts;
  const char* host;
  bool offline;
};

class BaseInfoTest : public SuiteTest, public ::testing::WithParamInterface<HostsCase> {};

TEST_P(BaseInfoTest, HostIsOfflineWhenListed) {
  env_.SetSetting("QXCGL_OFFLINE_HOSTS", GetParam().hosts);
  Variant host = GetParam().host;
  const Variant answer = Call(CreateObject("QXSBase.BaseInfo"), "IsNeedOffline", {"Initial catalog=Books;", true, ByRef(host)});
  EXPECT_EQ(answer, Variant(GetParam().offline));
  // The host goes by reference; this shows the call leaves the caller's variable as it was.
  EXPECT_EQ(host, Variant(GetParam().host));
}

// The rows pin down the matching. Names compare without regard to case, and entries are trimmed
// around commas. An entry must equal the whole host name, so ledger-pc2 and ledger don't match
// ledger-pc. An empty host matches nothing, even with empty entries.
INSTANTIATE_TEST_SUITE_P(Cases, BaseInfoTest,
                         ::testing::Values(HostsCase{std::nullopt, "ledger-pc", false},
                                           HostsCase{"", "ledger-pc", false},
                                           HostsCase{"ledger-pc", "ledger-pc", true},
                                           HostsCase{"LEDGER-PC", "Ledger-Pc", true},
                                           HostsCase{"a, ledger-pc ,b", "ledger-pc", true},
                                           HostsCase{"ledger-pc2,ledger", "ledger-pc", false},
                                           HostsCase{"a,,b", "", false}));

// The language is published as the word the records' language columns
// are named with, whichever spelling the setting uses.
TEST_F(SuiteTest, LanguageIsTheSettingOrChs) {
  // A fresh component is created on each read, so every check sees the setting just changed. Unset
  // and empty both give chs.
  const auto language = [] { return GetProp(CreateObject("N7LangInfo.LangInfo"), "CurrentLanguage"); };
  EXPECT_EQ(language(), Variant("chs"));
  env_.SetSetting("QXCGL_LANGUAGE", "ENG");
  EXPECT_EQ(language(), Variant("en"));
  env_.SetSetting("QXCGL_LANGUAGE", "cht");
  EXPECT_EQ(language(), Variant("Cht"));
  env_.SetSetting("QXCGL_LANGUAGE", "");
  EXPECT_EQ(language(), Variant("chs"));
}

}  // namespace
}  // namespace qxcgl::suite

namespace qxcgl::suite {
namespace {

// A ledger keeps its own list of offline hosts beside the suite setting.
TEST_F(SuiteTest, LedgerMarksHostsOffline) {
  const std::string path = dir_.File("books.qxl");
  // A ledger with no records; the props reach it through Data Source.
  store::CreateLedger(path, "Books", {});
  const std::string props = "Provider=SQLite;Data Source=" + path + ";Initial catalog=Books;User ID=ann";
  const auto ask = [&](const char* host) {
    Variant h = host;
    return CBool(Call(CreateObject("QXSBase.BaseInfo"), "IsNeedOffline", {props, true, ByRef(h)}));
  };
  EXPECT_FALSE(ask("ledger-pc"));
  // Marks are keyed by host without regard to case. The mark for ledger-pc answers LEDGER-PC, and
  // Ledger-PC withdraws it while other-pc stays.
  MarkOfflineHost(props, "ledger-pc", true);
  MarkOfflineHost(props, "other-pc", true);
  EXPECT_TRUE(ask("LEDGER-PC"));
  MarkOfflineHost(props, "Ledger-PC", false);
  EXPECT_FALSE(ask("ledger-pc"));
  EXPECT_TRUE(ask("other-pc"));

  // For a data source that doesn't exist, asking answers false but marking raises an error.
  const std::string missing = "Provider=SQLite;Data Source=" + dir_.File("none.qxl");
  Variant h = "other-pc";
  EXPECT_FALSE(CBool(Call(CreateObject("QXSBase.BaseInfo"), "IsNeedOffline", {missing, true, ByRef(h)})));
  EXPECT_NE(testing::ErrorOf([&] { MarkOfflineHost(missing, "other-pc", true); }), 0);
}

}  // namespace
}  // namespace qxcgl::suite
