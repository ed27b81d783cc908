// qxcgl init, offline and typelib, the help text, and ledgers that cannot
// be written or read.
#include <filesystem>
#include <set>
#include <sstream>

#include "cli/cli_fixture.h"

namespace qxcgl::testing {
namespace {

// Both an existing ledger and a file that is not a ledger give error 5. The byte comparisons show
// neither file was written. init with no path is a usage error.
TEST_F(CliTest, InitRefusesAnExistingFileAndLeavesItAlone) {
  const std::string ledger = sandbox_.ReadFile("books.qxl");
  ExpectError(Run({"init", sandbox_.ledger()}), "5");
  EXPECT_EQ(sandbox_.ReadFile("books.qxl"), ledger);

  sandbox_.WriteFile("notes.txt", "keep me");
  ExpectError(Run({"init", sandbox_.Path("notes.txt"), "--sample"}), "5");
  EXPECT_EQ(sandbox_.ReadFile("notes.txt"), "keep me");
  ExpectUsageError(Run({"init"}));
}

// A ledger made without --sample lists no accounts, so the JSON list is an empty array.
TEST_F(CliTest, InitWithoutSampleStartsAnEmptyChart) {
  const std::string empty = sandbox_.Path("empty.qxl");
  ASSERT_EQ(Run({"init", empty}).status, 0);
  const CliResult r = Run({"--ledger", empty, "accounts", "list", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ParseJson(r.out).items.empty()) << r.out;
}

// The account list taken online and the one taken from the local copy after sync and offline on
// must give the same numbers in the same order. Status prints in Chinese by default and in English
// under --lang ENG.
TEST_F(CliTest, OfflineListsFromTheLocalCopyAfterSync) {
  const Json online = ListJson();
  EXPECT_EQ(Run({"offline", "status"}).out, "在线\n");

  const CliResult sync = Run({"offline", "sync"});
  ASSERT_EQ(sync.status, 0) << sync.err;
  const CliResult on = Run({"offline", "on"});
  ASSERT_EQ(on.status, 0) << on.err;
  EXPECT_EQ(on.out, "离线\n");
  EXPECT_EQ(Run({"offline", "status"}).out, "离线\n");
  EXPECT_EQ(Run({"--lang", "ENG", "offline", "status"}).out, "Offline\n");

  const Json offline = ListJson();
  ASSERT_EQ(offline.items.size(), online.items.size());
  for (size_t i = 0; i < online.items.size(); ++i)
    EXPECT_EQ(offline[i]["FNumber"].text, online[i]["FNumber"].text);

  const CliResult off = Run({"offline", "off"});
  ASSERT_EQ(off.status, 0) << off.err;
  EXPECT_EQ(off.out, "在线\n");
  EXPECT_EQ(Run({"--lang", "ENG", "offline", "status"}).out, "Online\n");
}

// Without a prior sync, offline on fails with error 5 and a message mentioning synchronize, and
// the status stays online.
TEST_F(CliTest, OfflineOnWithoutACopyAsksForASync) {
  const CliResult on = Run({"offline", "on"});
  ExpectError(on, "5");
  EXPECT_NE(on.err.find("synchronize"), std::string::npos) << on.err;
  EXPECT_EQ(Run({"offline", "status"}).out, "在线\n");
}

// A switch that cannot be written fails the command and changes nothing:
// the ledger does not mark the host offline either.
TEST_F(CliTest, OfflineSwitchThatCannotBeWrittenFails) {
  ASSERT_EQ(Run({"offline", "sync"}).status, 0);
  // The registry path is saved, pointed at a directory so the switch cannot be written, then
  // restored so that status reads the real registry again.
  const std::string registry = sandbox_.env()["QXCGL_REGISTRY"];
  std::filesystem::create_directory(sandbox_.Path("registry-dir"));
  sandbox_.env()["QXCGL_REGISTRY"] = sandbox_.Path("registry-dir");
  const CliResult on = Run({"offline", "on"});
  ExpectError(on, "5");
  EXPECT_EQ(on.err, "error 5: the offline switch could not be saved: the registry file cannot be written (" +
                        sandbox_.Path("registry-dir") + ")\n");

  sandbox_.env()["QXCGL_REGISTRY"] = registry;
  EXPECT_EQ(Run({"offline", "status"}).out, "在线\n");
}

// A ledger that cannot be written, because of its file or its directory,
// lists as before; a change fails saying why and leaves it as it was.
TEST_F(CliTest, ReadOnlyLedgerListsAndRefusesChanges) {
  // The ledger moves into its own folder so that the folder and the file can each be
  // write-protected in turn; QXCGL_LEDGER points every later run at the new place.
  const std::string folder = sandbox_.Path("books");
  std::filesystem::create_directory(folder);
  const std::string ledger = folder + "/books.qxl";
  std::filesystem::rename(sandbox_.ledger(), ledger);
  sandbox_.env()["QXCGL_LEDGER"] = ledger;
  const std::string listed = Run({"accounts", "list", "--json"}).out;
  const std::string bytes = sandbox_.ReadFile("books/books.qxl");
  for (const std::string& protect : {folder, ledger}) {
    SCOPED_TRACE(protect);
    const WriteProtected protection(protect);
    const CliResult list = Run({"accounts", "list", "--json"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, listed);
    const CliResult add = Run({"accounts", "add", "1901", "x"});
    // Adding an account is the change under test; it must fail with 0x80045000 and name the
    // ledger's path, while the listing above still matches.
    ExpectError(add, "0x80045000");
    EXPECT_EQ(add.err, "error 0x80045000: the ledger is read-only: " + ledger + "\n");
  }
  // After both rounds, the file's bytes and its listing are the same as before any protection.
  EXPECT_EQ(sandbox_.ReadFile("books/books.qxl"), bytes);
  EXPECT_EQ(Run({"accounts", "list", "--json"}).out, listed);
}

TEST_F(CliTest, DamagedLedgerSaysSoAndStaysAsItWas) {
  // The file must exceed 8192 bytes so that cutting 4096 off leaves a truncated ledger rather than
  // an empty one. The read fails with 0x80045002, and the file keeps its truncated bytes
  // afterwards.
  const std::string bytes = sandbox_.ReadFile("books.qxl");
  ASSERT_GT(bytes.size(), 8192u);
  sandbox_.WriteFile("books.qxl", bytes.substr(0, bytes.size() - 4096));
  const CliResult r = Run({"accounts", "list"});
  ExpectError(r, "0x80045002");
  EXPECT_EQ(r.err, "error 0x80045002: the ledger is damaged: " + sandbox_.ledger() + "\n");
  EXPECT_EQ(sandbox_.ReadFile("books.qxl"), bytes.substr(0, bytes.size() - 4096));
}

TEST_F(CliTest, OfflineVerbsTakeNoArguments) {
  // Extra words after a verb, or an unknown verb, are both usage errors.
  ExpectUsageError(Run({"offline", "on", "now"}));
  ExpectUsageError(Run({"offline", "maybe"}));
}

// The typelib entry of a class; fails the test when it is missing.
const Json* FindClass(const Json& classes, const std::string& name) {
  // Returns the first class of that name. ADD_FAILURE lets the test continue, so callers must
  // check for nullptr before using the result.
  for (const Json& c : classes.items) {
    if (c["class"].text == name) return &c;
  }
  ADD_FAILURE() << "no class " << name;
  return nullptr;
}

TEST_F(CliTest, TypelibJsonListsAccountWithItsDefaultInterfaceInSlotOrder) {
  const CliResult r = Run({"typelib", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json classes = ParseJson(r.out);
  const Json* account = FindClass(classes, "Account");
  ASSERT_NE(account, nullptr);
  EXPECT_EQ((*account)["progid"].text, "QXCGL.Account");
  EXPECT_EQ((*account)["interface"].text, "_Account");
  EXPECT_TRUE((*account)["creatable"].boolean);

  // The first fourteen slots of _Account, in order. A property with both get and let appears twice
  // under the same name.
  const std::vector<std::pair<std::string, std::string>> first = {
      {"ForbiddenOffline", "get"}, {"QueryStatus", "get"},  {"Construct", "method"},   {"Modified", "get"},
      {"AccountID", "get"},        {"Properties", "get"},   {"Refresh", "method"},     {"SaveChanges", "method"},
      {"CancelChanges", "method"}, {"Number", "get"},       {"Number", "let"},         {"Name", "get"},
      {"Name", "let"},             {"GetFullName", "method"}};
  const Json& members = (*account)["members"];
  ASSERT_GE(members.items.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(members[i]["name"].text, first[i].first) << i;
    EXPECT_EQ(members[i]["kind"].text, first[i].second) << i;
  }
  // Index 5 is Properties, the default member with dispid 0. Indexes 9 and 10 are Number's get and
  // let, which share a dispid.
  EXPECT_EQ(members[5]["dispid"].number, 0);  // Properties is the default member
  EXPECT_EQ(members[9]["dispid"].number, members[10]["dispid"].number);
  // Slot 13 is GetFullName; of Separator's byref flag only its boolean type is checked, not its
  // value.
  const Json& separator = members[13]["params"][0];
  EXPECT_EQ(separator["name"].text, "Separator");
  EXPECT_EQ(separator["type"].text, "String");
  EXPECT_TRUE(separator["optional"].boolean);
  EXPECT_EQ(separator["byref"].type, Json::Type::Bool);
  EXPECT_EQ(members[10]["params"][0]["type"].text, "String");  // the value a let assigns
  // SetTransactionContext must not appear among the listed members.
  for (const Json& m : members.items) EXPECT_NE(m["name"].text, "SetTransactionContext");

  const Json* set = FindClass(classes, "AccountSet");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ((*set)["interface"].text, "_AccountSet");
}

TEST_F(CliTest, TypelibTextNamesEachClassAndItsMembers) {
  const CliResult r = Run({"typelib"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The text form puts the progid, interface and creatable flag in parentheses after the class
  // name, and writes members with Basic-style signatures.
  EXPECT_NE(r.out.find("Account  (QXCGL.Account, interface _Account, creatable)\n"), std::string::npos);
  EXPECT_NE(r.out.find("Function GetFullName([Separator As String]) As String"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Property Let DC(value As Long)"), std::string::npos);
}

// The PostgreSQL client and the libraries it brings are loaded only for a
// ledger on a server: a command on a ledger file starts without them.
TEST_F(CliTest, ALedgerFileNeverLoadsTheServerClient) {
  // LD_DEBUG=files makes the glibc loader report each library it opens on stderr. Finding
  // libsqlite3 proves the report was produced, so the absence of libpq shows the server client was
  // never loaded.
  sandbox_.env()["LD_DEBUG"] = "files";
  const CliResult r = Run({"accounts", "list"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_NE(r.err.find("libsqlite3"), std::string::npos) << "the loader reported nothing";
  EXPECT_EQ(r.err.find("libpq"), std::string::npos);
}

TEST_F(CliTest, HelpListsTheCommands) {
  const CliResult r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("accounts import FILE.csv"), std::string::npos);
}

// A run declares only the commands its words name, so each command that
// --help lists must be found by its name alone.
TEST_F(CliTest, EveryListedCommandIsFoundByItsName) {
  const std::string help = Run({"--help"}).out;
  // Reading starts at the commands: heading so that lines above it are not taken as commands.
  std::istringstream lines(help.substr(help.find("\ncommands:\n")));
  std::set<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    // A command line starts with exactly two spaces, and its name runs up to the next space.
    // Deeper-indented continuation lines fail line[2] != ' ' and are skipped.
    if (line.starts_with("  ") && line.size() > 2 && line[2] != ' ') names.insert(line.substr(2, line.find(' ', 2) - 2));
  }
  // Requiring more than 30 names guards against a parse of the help text that found almost
  // nothing.
  ASSERT_GT(names.size(), 30u) << help;
  for (const std::string& name : names) {
    // If the command is found by its name alone, it rejects the unknown option with its own
    // message instead of failing earlier.
    const CliResult r = Run({name, "--no-such-option"});
    EXPECT_NE(r.err.find("unknown option --no-such-option"), std::string::npos) << name << ": " << r.err;
  }
}

// Every verb explains itself, with --help after it or through help.
TEST_F(CliTest, EveryVerbHasHelp) {
  // Each group, and each verb within it, must answer --help, and help followed by the same words
  // must print the same text.
  const std::vector<std::vector<std::string>> verbs = {
      {"init"},
      {"accounts"}, {"accounts", "list"}, {"accounts", "show"}, {"accounts", "add"}, {"accounts", "set"},
      {"accounts", "rm"}, {"accounts", "import"}, {"accounts", "export"},
      {"currencies"}, {"currencies", "list"}, {"currencies", "show"}, {"currencies", "add"},
      {"currencies", "set"}, {"currencies", "rm"}, {"currencies", "export"},
      {"profile"}, {"profile", "list"}, {"profile", "get"}, {"profile", "set"},
      {"periods"}, {"periods", "set"}, {"period"},
      {"offline"}, {"offline", "status"}, {"offline", "on"}, {"offline", "off"}, {"offline", "sync"},
      {"typelib"}, {"help"},
      {"users"}, {"users", "add"}, {"users", "list"},
      {"vouchers"}, {"vouchers", "new"}, {"vouchers", "list"}, {"vouchers", "show"}, {"vouchers", "check"},
      {"vouchers", "uncheck"}, {"vouchers", "approve"}, {"vouchers", "unapprove"}, {"vouchers", "cash"},
      {"vouchers", "uncash"}, {"vouchers", "post"}, {"vouchers", "unpost"}, {"vouchers", "rm"},
      {"vouchers", "import"}, {"vouchers", "export"}, {"balances"}, {"close"}, {"check"},
  };
  for (const std::vector<std::string>& verb : verbs) {
    std::string path;
    for (const std::string& word : verb) path += " " + word;
    std::vector<std::string> args = verb;
    args.push_back("--help");
    const CliResult r = Run(args);
    EXPECT_EQ(r.status, 0) << path << r.err;
    EXPECT_EQ(r.err, "");
    // The first line must be usage: qxcgl followed by exactly the verb's words, either alone or
    // followed by a space and more arguments.
    const std::string usage = r.out.substr(0, r.out.find('\n'));
    EXPECT_TRUE(usage == "usage: qxcgl" + path || usage.starts_with("usage: qxcgl" + path + " ")) << usage;
    args.pop_back();
    args.insert(args.begin(), "help");
    EXPECT_EQ(Run(args).out, r.out) << path;
  }
}

}  // namespace
}  // namespace qxcgl::testing
