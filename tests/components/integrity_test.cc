// What keeps the ledger whole under many writers and bad input: row
// versions against lost updates, identifiers never given out twice,
// well-formed numbers unique without regard to case, batches stored whole
// or not at all, and ledgers of the first release brought up to date.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "ledger_fixture.h"
#include "os/file_io.h"
#include "qxcgl/login.h"
#include "store/errors.h"
#include "store/sqlite_connection.h"
#include "suite/data/sequences.h"
#include "suite/register.h"

namespace qxcgl::data {
namespace {

class IntegrityTest : public LedgerTest {
 protected:
  // Every test starts with account 1001 in the ledger; cash_ holds its identifier.
  IntegrityTest() { cash_ = CreateAccount("1001", "库存现金"); }
  int32_t cash_ = 0;
};

TEST_F(IntegrityTest, ARecordChangedSinceItWasReadIsRefused) {
  // Both reads carry the same row version. After the first update the second holds an outdated
  // one.
  DictionaryPtr first = Detail(cash_);
  DictionaryPtr second = Detail(cash_);
  first->SetItem("FName", Variant("现金"));
  Update(cash_, first);

  const std::string before = Dump();
  second->SetItem("FHelperCode", Variant("xj"));
  const ErrorInfo stale = ErrorInfoOf([&] { Update(cash_, second); });
  // The refusal names the account by its number, 1001, not by its identifier.
  EXPECT_EQ(stale.number, store::kChangedSinceRead);
  EXPECT_NE(stale.description.find("account 1001 was changed by another user since it was read"),
            std::string::npos)
      << stale.description;
  EXPECT_EQ(Dump(), before);

  // A fresh read carries the current version, so the same change now goes through and keeps the
  // first writer's name.
  DictionaryPtr fresh = Detail(cash_);
  fresh->SetItem("FHelperCode", Variant("xj"));
  Update(cash_, fresh);
  DictionaryPtr stored = Detail(cash_);
  EXPECT_EQ(stored->Item("FName"), Variant("现金"));
  EXPECT_EQ(stored->Item("FHelperCode"), Variant("xj"));
}

TEST_F(IntegrityTest, EveryWriteDrawsAVersionNoRecordHadBefore) {
  // Row versions come from one counter shared across records. If the update gives 5, the bank
  // account's create draws 6 and its delete draws 7, which is updated + 2.
  const Variant created = Detail(cash_)->Item("FRowVersion");
  Update(cash_, Detail(cash_));
  const Variant updated = Detail(cash_)->Item("FRowVersion");
  EXPECT_GT(CLng(updated), CLng(created));
  const int32_t bank = CreateAccount("1002", "银行存款");
  EXPECT_GT(CLng(Detail(bank)->Item("FRowVersion")), CLng(updated));
  Delete(bank);
  EXPECT_EQ(LastRowVersion(*OpenLedger()), CLng(updated) + 2);
}

TEST_F(IntegrityTest, ARecordWithoutAVersionIsWrittenAsGiven) {
  DictionaryPtr record = Detail(cash_);
  // Without FRowVersion no version is compared, and the update is stored as given.
  record->Remove("FRowVersion");
  record->SetItem("FName", Variant("现金"));
  Update(cash_, record);
  EXPECT_EQ(Detail(cash_)->Item("FName"), Variant("现金"));
}

TEST_F(IntegrityTest, TheIdentifierOfADeletedRecordIsNeverGivenOutAgain) {
  const int32_t last = CreateAccount("1002", "银行存款");
  // stale is read before the delete. Its update is then refused with kInvalidCall, because the
  // identifier is never reused for 1003.
  DictionaryPtr stale = Detail(last);
  Delete(last);
  const int32_t next = CreateAccount("1003", "其他");
  EXPECT_GT(next, last);
  const std::string before = Dump();
  EXPECT_EQ(ErrorOf([&] { Update(last, stale); }), err::kInvalidCall);
  EXPECT_EQ(Dump(), before);
}

TEST_F(IntegrityTest, NumbersMustBeWellFormed) {
  struct Case {
    std::string number;
    int32_t error;
    const char* text;
  };
  const Case cases[] = {
      {"", store::kMissingValue, "is missing"},
      {"1901 ", store::kRuleBroken, "begins or ends with a blank"},
      {" 1901", store::kRuleBroken, "begins or ends with a blank"},
      {"1901\xE3\x80\x80", store::kRuleBroken, "begins or ends with a blank"},
      {"19\t01", store::kRuleBroken, "control character"},
      {"19\n01", store::kRuleBroken, "control character"},
      {std::string("19\0" "01", 5), store::kRuleBroken, "control character"},
      {"19\xC2\x85" "01", store::kRuleBroken, "control character"},
      {"19\xFF" "01", store::kRuleBroken, "not valid UTF-8"},
      {"19\xE4\xB8", store::kRuleBroken, "not valid UTF-8"},
      {std::string(41, '1'), store::kRuleBroken, "longer than 40 characters"},
      {std::string(100000, '1'), store::kRuleBroken, "longer than 40 characters"},
  };
  const std::string before = Dump();
  // Each bad number must fail in the same way both as a new account and as the new number of 1001.
  for (const Case& c : cases) {
    const ErrorInfo create = ErrorInfoOf([&] { CreateAccount(c.number, "x"); });
    EXPECT_EQ(create.number, c.error) << c.text;
    EXPECT_NE(create.description.find(c.text), std::string::npos) << create.description;
    DictionaryPtr record = Detail(cash_);
    record->SetItem("FNumber", Variant(c.number));
    EXPECT_EQ(ErrorOf([&] { Update(cash_, record); }), c.error) << c.text;
  }
  EXPECT_EQ(Dump(), before);

  // Length counts characters, not bytes: 4 digits + 18 zeros + 18 CJK characters = 40 characters,
  // though 76 bytes in UTF-8.
  const std::string longest = "1001" + std::string(18, '0') + "一二三四五六七八九十一二三四五六七八";
  ASSERT_EQ(CharLength(longest), 40u);
  // The longest number starts with 1001 and comes out at level 2.
  EXPECT_EQ(Detail(CreateAccount(longest, "x"))->Item("FLevel"), Variant(int16_t{2}));
  EXPECT_NE(CreateAccount("1001 01", "inner blanks stay allowed"), 0);
}

TEST_F(IntegrityTest, NumbersAreUniqueWithoutRegardToCase) {
  // ABC is created through Create with FGroupID given, not through CreateAccount.
  const int32_t upper = Create(Record({{"FNumber", Variant("ABC")}, {"FName", Variant("upper")}, {"FGroupID", Variant(1)}}));
  const ErrorInfo lower = ErrorInfoOf([&] { CreateAccount("abc", "lower"); });
  EXPECT_EQ(lower.number, store::kDuplicateValue);
  EXPECT_NE(lower.description.find("account number abc already exists as ABC"), std::string::npos)
      << lower.description;

  // Lookups by number also ignore case, both by DetailByNumber and by ExistenceCheck.
  EXPECT_EQ(DetailByNumber("abc")->Item("FAccountID"), Variant(upper));  // found so too
  EXPECT_EQ(Call(Info(), "ExistenceCheck", {props_, Named("Number", Variant("aBc"))}), Variant(upper));

  // abc01 finds its parent ABC despite the case. The parent then stops being a detail account.
  const int32_t sub = CreateAccount("abc01", "sub");
  EXPECT_EQ(Detail(sub)->Item("FParentID"), Variant(upper));
  EXPECT_EQ(Detail(upper)->Item("FDetail"), Variant(false));
  DictionaryPtr renamed = Detail(upper);
  renamed->SetItem("FNumber", Variant("Abc"));
  Update(upper, renamed);  // its own number in another case is no clash
  EXPECT_EQ(Detail(upper)->Item("FNumber"), Variant("Abc"));
}

class BatchTest : public IntegrityTest {
 protected:
  BatchTest() {
    // On top of the account fixture, the components are registered and a session is published for
    // alice.
    suite::RegisterSuiteComponents();
    PublishSession(props_, "alice");
  }
};

TEST_F(BatchTest, ABatchIsStoredWholeOrNotAtAll) {
  const std::string before = Dump();
  {
    // A batch dropped without Commit discards its writes. Reads inside it see them, and a second
    // batch while one is open is refused.
    LedgerBatch batch;
    const int32_t bank = CreateAccount("1002", "银行存款");
    CreateAccount("100201", "工商银行");
    EXPECT_EQ(Detail(bank)->Item("FDetail"), Variant(false));  // reads see the batch
    EXPECT_EQ(ErrorOf([] { LedgerBatch second; }), err::kInvalidCall);
  }
  EXPECT_EQ(Dump(), before);

  {
    LedgerBatch batch;
    CreateAccount("1002", "银行存款");
    // A refused write inside a batch does not spoil it: the writes around it still commit.
    EXPECT_EQ(ErrorOf([&] { CreateAccount("1002", "again"); }), store::kDuplicateValue);
    CreateAccount("100201", "工商银行");
    batch.Commit();
  }
  EXPECT_EQ(Column(*List(), "FNumber"), (std::vector<std::string>{"1001", "1002", "100201"}));
}

TEST_F(BatchTest, AProcessKilledInsideABatchLeavesTheLedgerAsItWas) {
  const std::string before = Dump();
  store::ConnectionPool::Instance().CloseIdle();  // nothing SQLite holds may cross the fork
  // The child writes 200 accounts inside a batch and then kills itself, so no batch destructor
  // runs. _exit(1) is reached only if a write throws, and the WIFSIGNALED check then fails.
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      LedgerBatch batch;
      for (int i = 0; i < 200; ++i) CreateAccount(std::to_string(21000 + i), "x");
      ::raise(SIGKILL);
    } catch (...) {
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // The uncommitted batch left nothing behind, and a later write succeeds.
  EXPECT_EQ(Dump(), before);
  EXPECT_NE(CreateAccount("2000", "the ledger takes writes again"), 0);
}

// A ledger written by the first release (tests/fixtures: the script there
// made it) opens with every record, and takes checked writes.
class ReleaseOneLedgerTest : public LedgerTest {
 protected:
  ReleaseOneLedgerTest() {
    // A release-1 ledger is built from the SQL script in an empty file, and props_ is pointed at
    // it.
    const std::optional<std::string> dump =
        os::ReadFileText(std::string(QXCGL_TEST_FIXTURES) + "/ledger-release1.sql");
    EXPECT_TRUE(dump.has_value());
    std::ofstream(old_path_).close();
    store::OpenSqliteFile(old_path_)->Exec(dump.value_or(""));
    props_ = LedgerPropsString(old_path_, "ann", "CHS");
  }
  std::string old_path_ = dir_.File("release1.qxl");
};

TEST_F(ReleaseOneLedgerTest, OpensWithItsRecordsAndTakesCheckedWrites) {
  // Opening the file with the migrations brings it to the last schema version and gives it a
  // 36-character ledger id setting.
  std::unique_ptr<store::Connection> ledger = store::OpenLedger(old_path_, LedgerMigrations());
  EXPECT_EQ(ledger->SchemaVersion(), LedgerMigrations().back().version);
  EXPECT_EQ(store::ReadLedgerSetting(*ledger, schema::kLedgerIdSetting).value_or("").size(), 36u);

  DictionaryPtr cash = DetailByNumber("1001");
  ASSERT_TRUE(cash);
  EXPECT_EQ(cash->Item("FHelperCode"), Variant("xj"));
  // Rows carried over from release 1 start at row version 0.
  EXPECT_EQ(cash->Item("FRowVersion"), Variant(0));
  EXPECT_EQ(DetailByNumber("190101")->Item("FFullName"), Variant("待处理财产损溢_待处理流动资产损溢"));
  // Accounts saved without a class have one now: from the number at the
  // top, from the top account below it.
  EXPECT_EQ(DetailByNumber("1901")->Item("FGroupID"), Variant(1));
  EXPECT_EQ(DetailByNumber("190101")->Item("FGroupID"), Variant(1));
  EXPECT_FALSE(DetailByNumber("6801"));
  EXPECT_EQ(List()->RecordCount(), 38);

  // stale is read before cash is updated, so the version check also refuses writes to migrated
  // rows.
  DictionaryPtr stale = DetailByNumber("1001");
  cash->SetItem("FName", Variant("现金"));
  Update(CLng(cash->Item("FAccountID")), cash);
  EXPECT_EQ(ErrorOf([&] { Update(CLng(stale->Item("FAccountID")), stale); }),
            store::kChangedSinceRead);
  const int32_t highest = CLng(List("", "FAccountID DESC")->Field("FAccountID"));
  // New identifiers continue above the highest one carried over.
  EXPECT_GT(CreateAccount("6802", "以前年度损益调整"), highest);
}

}  // namespace
}  // namespace qxcgl::data
