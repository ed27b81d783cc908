// The settlement centre on a real ledger: internal accounts on their
// ledger accounts with their clients, closing and reopening them, their
// rate dates, outer clients and their banks, settlement types, notes with
// opaque layouts, and sub-messages in their types, online and offline.
#include <limits>

#include "qxcgl/vector.h"
#include "store/errors.h"
#include "suite/data/local_database.h"
#include "suite/data/offline_copy.h"
#include "suite/refdata/register_refdata.h"
#include "suite/settlement/note_components.h"
#include "suite/settlement/register_settlement.h"
#include "voucher_fixture.h"

namespace qxcgl::data {
namespace {

// Exercises the settlement components against a real ledger through a fixture that registers the
// refdata and settlement components and then creates inner client 01, so each internal account
// made by Acnt has a client to point at. Member puts the session properties props_ in front of
// every late-bound call, and Make, Read, Write and Drop wrap the Create, GetDetail, Update and
// Delete members on top of it. Read, Write and Drop pass the id by reference. Results are checked
// through the components and also straight through SQL on the ledger (AccountId, Rates). Many
// tests compare Dump() before and after a refused call to show that nothing was written.
class SettlementTest : public VoucherLedgerTest {
 protected:
  // Both registrations run before the first Make call, which reaches its component by ProgID.
  SettlementTest() {
    refdata::RegisterRefdataComponents();
    settlement::RegisterSettlementComponents();
    north_ = Make("QXSCSOuterClient.InnerClientUpdate", Record({{"FNumber", Variant("01")}, {"FName", Variant("一分公司")}}));
  }

  // Callers pass only the member's own arguments, and the call is made as a method rather than a
  // property access.
  Variant Member(const char* prog_id, const char* member, std::vector<Arg> args) {
    args.insert(args.begin(), Arg(Variant(props_)));
    return Deref(Component(prog_id)).Invoke(member, CallKind::Method, args);
  }
  // CLng turns the Variant that Create returns into the new record's id.
  int32_t Make(const char* prog_id, const DictionaryPtr& record) {
    return CLng(Member(prog_id, "Create", {Variant(record)}));
  }
  // GetDetail takes its key by reference, so the id is held in a local Variant. ObjectAs gives the
  // result back as a Dictionary.
  DictionaryPtr Read(const char* prog_id, int32_t id) {
    Variant key(id);
    return ObjectAs<Dictionary>(Member(prog_id, "GetDetail", {ByRef(key)}));
  }
  void Write(const char* prog_id, int32_t id, const DictionaryPtr& record) {
    Variant key(id);
    Member(prog_id, "Update", {ByRef(key), Variant(record)});
  }
  void Drop(const char* prog_id, int32_t id) {
    Variant key(id);
    Member(prog_id, "Delete", {ByRef(key)});
  }

  // An internal account CODE on the ledger account NUMBER for client 01.
  int32_t Acnt(const char* code, const char* number, std::initializer_list<std::pair<std::string, Variant>> more = {}) {
    // FClientID is always north_, so each account built here belongs to client 01. Entries in more
    // are set afterwards and replace any of these three columns they repeat.
    DictionaryPtr record = Record({{"FAcnt", Variant(code)}, {"FNumber", Variant(number)}, {"FClientID", Variant(north_)}});
    for (const auto& [key, value] : more) record->SetItem(key, value);
    return Make("QXSCSGLAcnt.AcntUpd", record);
  }
  DictionaryPtr AcntRecord(int32_t id) { return Read("QXSCSGLAcnt.AcntInfo", id); }
  // Destroy and CancelDestroy take a request dictionary holding AcntID, by reference, rather than
  // the bare id.
  void Close(int32_t id, bool closed = true) {
    Variant request(Record({{"AcntID", Variant(id)}}));
    Member("QXSCSGLAcnt.AcntUpd", closed ? "Destroy" : "CancelDestroy", {ByRef(request)});
  }
  // A posted voucher moving `amount` from the bank (1002) to 220201.
  int32_t Deposit(double amount, const char* day = "2026-01-10") {
    // The voucher is left unposted, and tests call Post on it when its amount should count in the
    // balance.
    const int32_t voucher = Create(Voucher(day, {{"1002", 'D', amount}, {"220201", 'C', amount}}));
    return voucher;
  }
  // Reads t_Account directly rather than through a component. It returns 0 when no row has that
  // number.
  int32_t AccountId(const char* number) {
    std::unique_ptr<store::Connection> ledger = OpenLedger();
    auto stmt = ledger->Prepare("SELECT FAccountID FROM t_Account WHERE FNumber = ?");
    stmt->Bind(1, Variant(number));
    return stmt->Step() ? CLng(stmt->Column(0)) : 0;
  }
  std::vector<std::string> Rates(int32_t acnt) {
    std::vector<std::string> rows;
    std::unique_ptr<store::Connection> ledger = OpenLedger();
    auto stmt = ledger->Prepare("SELECT FDate, FRate FROM t_AcntRate WHERE FAcntID = ? ORDER BY FDate");
    stmt->Bind(1, Variant(acnt));
    while (stmt->Step()) {
      rows.push_back(FormatDate(CDate(stmt->Column(0)), "yyyy-mm-dd") + " " + CStr(stmt->Column(1)));
    }
    return rows;
  }

  // Id of inner client 01, created in the constructor and used as the default client.
  int32_t north_ = 0;
};

TEST_F(SettlementTest, AnInternalAccountJoinsItsLedgerAccountClientAndNamedAccounts) {
  // No FName is given, so FAcntName comes from ledger account 220201. FIntAcctID is stored as an
  // id but read back as the number 6001 in FIntAcct.
  const int32_t id = Acnt("a_1", "220201", {{"FIntAcctID", Variant(AccountId("6001"))},
                                            {"FRate", Variant(1.5)}});
  const DictionaryPtr record = AcntRecord(id);
  EXPECT_EQ(record->Item("FAcnt"), Variant("a_1"));
  EXPECT_EQ(record->Item("FNumber"), Variant("220201"));
  EXPECT_EQ(record->Item("FAcntName"), Variant("应付账款-甲")) << "without a name it takes the ledger account's";
  EXPECT_EQ(record->Item("FClientNo"), Variant("01"));
  EXPECT_EQ(record->Item("FClientName"), Variant("一分公司"));
  EXPECT_EQ(record->Item("FIntAcct"), Variant("6001"));
  EXPECT_EQ(record->Item("FCurrencyName"), Variant("人民币"));
  EXPECT_EQ(record->Item("FFrameWorkID"), Variant(-1));
  EXPECT_EQ(record->Item("FDetail"), Variant(true));
  EXPECT_EQ(record->Item("FDeleted"), Variant(false));
  // With no FOpenDate given, the account opens on today's date.
  EXPECT_EQ(record->Item("FOpenDate"), Variant(LocalNow(false)));

  // FName renames it; the code is found without regard to case.
  record->SetItem("FName", Variant("甲公司存款"));
  Write("QXSCSGLAcnt.AcntUpd", id, record);
  EXPECT_EQ(AcntRecord(id)->Item("FAcntName"), Variant("甲公司存款"));
  // The first argument is omitted. Checking "A_1" finds the account stored as "a_1" and returns
  // its id.
  EXPECT_EQ(Member("QXSCSGLAcnt.AcntInfo", "ExistenceCheck", {Omitted(), Variant("A_1")}), Variant(id));
  EXPECT_EQ(ObjectAs<Dictionary>(Member("QXSCSGLAcnt.AcntInfo", "GetDetailByNumber", {Variant("A_1")}))->Item("FAcntID"),
            Variant(id));
  EXPECT_EQ(Rates(id), std::vector<std::string>{FormatDate(LocalNow(false), "yyyy-mm-dd") + " 1.5"})
      << "the rate applies from the opening date";
}

TEST_F(SettlementTest, AnInternalAccountNeedsAClientAndAFreeDetailLedgerAccount) {
  Acnt("A001", "220201");
  // The snapshot is taken after A001 exists, so the comparison at the end shows that none of the
  // refused creations left a row behind.
  const std::string before = Dump();
  // Each case changes the code, number or client of a record that would otherwise pass. A client
  // of 0 is refused as a broken reference, just like the unknown client 77.
  struct Case {
    const char* code;
    const char* number;
    int32_t client;
    int32_t error;
  } cases[] = {
      {"A002", "220201", north_, store::kDuplicateValue},  // the ledger account serves A001
      {"A001", "1001", north_, store::kDuplicateValue},    // the code is taken
      {"A002", "9999", north_, store::kBrokenReference},   // no such ledger account
      {"A002", "2202", north_, store::kRuleBroken},        // not a detail account
      {"A002", "1001", 77, store::kBrokenReference},       // no such client
      {"A002", "1001", 0, store::kBrokenReference},
  };
  for (const Case& c : cases) {
    DictionaryPtr record = Record({{"FAcnt", Variant(c.code)}, {"FNumber", Variant(c.number)}, {"FClientID", Variant(c.client)}});
    EXPECT_EQ(ErrorOf([&] { Make("QXSCSGLAcnt.AcntUpd", record); }), c.error) << c.code << " on " << c.number;
  }
  EXPECT_EQ(Dump(), before);
}

TEST_F(SettlementTest, ClosingWaitsForAZeroBalanceAndStopsNewVouchers) {
  const int32_t id = Acnt("A001", "220201");
  const int32_t unposted = Deposit(500);
  // The account cannot close before posting, because the unposted voucher from Deposit still names
  // it.
  EXPECT_EQ(ErrorOf([&] { Close(id); }), store::kRuleBroken) << "an unposted voucher uses it";
  Post(unposted);
  // After posting, the balance blocks closing. The 500 credited to 220201 shows in the message as
  // -500.00.
  const ErrorInfo refused = ErrorInfoOf([&] { Close(id); });
  EXPECT_EQ(refused.number, store::kRuleBroken);
  EXPECT_NE(refused.description.find("-500.00"), std::string::npos) << refused.description;
  EXPECT_EQ(AcntRecord(id)->Item("FDeleted"), Variant(false));

  // Debiting 500 brings 220201 back to zero, so Close now succeeds.
  Post(Create(Voucher("2026-01-20", {{"220201", 'D', 500}, {"1002", 'C', 500}})));
  Close(id);
  EXPECT_EQ(AcntRecord(id)->Item("FDeleted"), Variant(true)) << "a closed account stays listed";
  // A voucher on a closed account is refused when it is created, and the message names the account
  // code A001.
  const ErrorInfo voucher = ErrorInfoOf([&] { Deposit(1); });
  EXPECT_EQ(voucher.number, store::kRuleBroken);
  EXPECT_NE(voucher.description.find("A001"), std::string::npos) << voucher.description;

  // Close(id, false) calls CancelDestroy, and after it vouchers are accepted again.
  Close(id, false);
  EXPECT_EQ(AcntRecord(id)->Item("FDeleted"), Variant(false));
  EXPECT_GT(Deposit(1), 0);
  // An id that names no account gives kInvalidCall rather than a store error.
  EXPECT_EQ(ErrorOf([&] { Close(12345); }), err::kInvalidCall);
}

TEST_F(SettlementTest, ARateChangeAppliesFromItsDateAfterTheLastInterestDate) {
  // The opening date and the last interest date are both 2026-01-01, which is where the first rate
  // row lands.
  const int32_t id = Acnt("A001", "220201", {{"FRate", Variant(1.5)},
                                             {"FOpenDate", Variant(CDate(Variant("2026-01-01")))},
                                             {"FLastIntDate", Variant(CDate(Variant("2026-01-01")))}});
  DictionaryPtr record = AcntRecord(id);
  record->SetItem("FRate", Variant(2.0));
  record->SetItem("FRateDate", Variant(CDate(Variant("2026-03-01"))));
  // Changing the rate to 2.0 from 2026-03-01 adds a second row. The rename that follows changes no
  // rate, so no third row appears.
  Write("QXSCSGLAcnt.AcntUpd", id, record);
  record = AcntRecord(id);
  record->SetItem("FName", Variant("renamed"));
  Write("QXSCSGLAcnt.AcntUpd", id, record);
  EXPECT_EQ(Rates(id), (std::vector<std::string>{"2026-01-01 1.5", "2026-03-01 2"})) << "an unchanged rate adds none";

  // Both dates are refused. 2025-12-31 lies before the last interest date. 2026-02-01 comes after
  // it but before the rate row already dated 2026-03-01.
  for (const char* early : {"2025-12-31", "2026-02-01"}) {
    record = AcntRecord(id);
    record->SetItem("FRate", Variant(3.0));
    record->SetItem("FRateDate", Variant(CDate(Variant(early))));
    EXPECT_EQ(ErrorOf([&] { Write("QXSCSGLAcnt.AcntUpd", id, record); }), store::kRuleBroken) << early;
  }
  // The refused writes leave the rate at 2.0.
  EXPECT_EQ(AcntRecord(id)->Item("FRate"), Variant(2.0));
}

TEST_F(SettlementTest, RatesLieFromZeroToTheBound) {
  // Opening at exactly 1000 is accepted, so the upper bound is inclusive.
  const int32_t id = Acnt("A001", "220201", {{"FRate", Variant(1000.0)}});
  // The refused values are just above 1000, negative, NaN, infinity and 1e308, spread over FRate,
  // FTZRate and FMiseRate, so the same 0 to 1000 check covers all three columns and rejects NaN.
  const struct {
    const char* column;
    double rate;
  } refused[] = {
      {"FRate", 1000.001},
      {"FRate", -1},
      {"FRate", std::numeric_limits<double>::quiet_NaN()},
      {"FTZRate", std::numeric_limits<double>::infinity()},
      {"FMiseRate", 1e308},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.column + std::string(" ") + FormatNumber(c.rate));
    DictionaryPtr record = AcntRecord(id);
    record->SetItem(c.column, Variant(c.rate));
    const std::string before = Dump();
    const ErrorInfo error = ErrorInfoOf([&] { Write("QXSCSGLAcnt.AcntUpd", id, record); });
    EXPECT_EQ(error.number, store::kRuleBroken);
    // The message carries the account code, the column and the value as FormatNumber prints it.
    EXPECT_EQ(error.description, "internal account A001: the rate " + std::string(c.column) +
                                     " must lie from 0 to 1000, not " + FormatNumber(c.rate));
    EXPECT_EQ(Dump(), before);
  }
  EXPECT_EQ(AcntRecord(id)->Item("FRate"), Variant(1000.0));
}

TEST_F(SettlementTest, RecordsInUseStay) {
  const int32_t acnt = Acnt("A001", "220201");
  const int32_t used = Deposit(5);
  // The ledger account, the client and the internal account itself (its
  // ledger account has vouchers) all stay.
  const int32_t ledger_account = AccountId("220201");
  EXPECT_EQ(ErrorOf([&] { Drop("QXSGLAccount.AccountUpdate", ledger_account); }), store::kBrokenReference);
  EXPECT_EQ(ErrorOf([&] { Drop("QXSCSOuterClient.InnerClientUpdate", north_); }), store::kBrokenReference);
  EXPECT_EQ(ErrorOf([&] { Drop("QXSCSGLAcnt.AcntUpd", acnt); }), store::kBrokenReference);

  // Besides Remove, every voucher and entry row is cleared by SQL, so no voucher still names
  // 220201 when the account is dropped.
  Remove(used);
  Exec("DELETE FROM t_VoucherEntry; DELETE FROM t_Voucher;");
  Drop("QXSCSGLAcnt.AcntUpd", acnt);
  // Dropping the internal account also removes its rate rows.
  EXPECT_EQ(Count("t_AcntRate"), 0);
  // With its internal account gone, the client is no longer in use and can be dropped.
  Drop("QXSCSOuterClient.InnerClientUpdate", north_);

  // A settlement type names an existing ledger account and stays while a
  // voucher line names it.
  const int32_t bank = AccountId("1002");
  // A settlement type without FAcctID names no ledger account and is refused.
  EXPECT_EQ(ErrorOf([&] { Make("QXSGLSettType.SettTypeUpdate", Record({{"FNumber", Variant("XJ")}})); }),
            store::kBrokenReference);
  const int32_t cheque = Make("QXSGLSettType.SettTypeUpdate", Record({{"FNumber", Variant("ZP")}, {"FAcctID", Variant(bank)}}));
  EXPECT_EQ(Read("QXSGLSettType.SettTypeInfo", cheque)->Item("AcctNumber"), Variant("1002"));
  // FBrNo comes back as "0" when none was given.
  EXPECT_EQ(Read("QXSGLSettType.SettTypeInfo", cheque)->Item("FBrNo"), Variant("0"));
  // t_VoucherEntry was emptied above, so only the update after Sale() can mark entries with
  // cheque. The Drop below is refused because of those entries.
  Exec("UPDATE t_VoucherEntry SET FSettleTypeID = " + std::to_string(cheque));
  Sale();
  Exec("UPDATE t_VoucherEntry SET FSettleTypeID = " + std::to_string(cheque));
  EXPECT_EQ(ErrorOf([&] { Drop("QXSGLSettType.SettTypeUpdate", cheque); }), store::kBrokenReference);
}

TEST_F(SettlementTest, AnOuterClientsBankIsAnItemOfTheBankClass) {
  // The bank item class is passed by reference as the class in which Create makes the new item.
  Variant banks(schema::kBankItemClass);
  const int32_t icbc = CLng(Member("QXSGLItem.ItemUpdate", "Create",
                                   {ByRef(banks),
                                    Variant(Record({{"FNumber", Variant("ICBC")}, {"FName", Variant("工商银行")}}))}));
  const int32_t client = Make("QXSCSOuterClient.OuterClientUpdate",
                              Record({{"FNumber", Variant("W01")}, {"FName", Variant("外部甲")}, {"FBankID", Variant(icbc)}}));
  const DictionaryPtr record = Read("QXSCSOuterClient.OuterClientInfo", client);
  EXPECT_EQ(record->Item("FBankName"), Variant("工商银行"));
  EXPECT_EQ(record->Item("FBankNumber"), Variant("ICBC"));
  // Checking the lower-case "w01" finds the client stored as W01.
  EXPECT_EQ(Member("QXSCSOuterClient.OuterClientInfo", "ExistenceCheck", {Omitted(), Variant("w01")}), Variant(client));

  record->SetItem("FBankID", Variant(777));  // no item of the bank class
  EXPECT_EQ(ErrorOf([&] { Write("QXSCSOuterClient.OuterClientUpdate", client, record); }), store::kBrokenReference);
  Variant item(icbc);
  // The bank item cannot be deleted while the outer client refers to it.
  EXPECT_EQ(ErrorOf([&] { Member("QXSGLItem.ItemUpdate", "Delete", {ByRef(item)}); }), store::kBrokenReference);
  // W0000001 has 8 characters.
  EXPECT_EQ(ErrorOf([&] { Make("QXSCSOuterClient.OuterClientUpdate", Record({{"FNumber", Variant("W0000001")}})); }),
            store::kRuleBroken)
      << "outer client numbers have at most 6 characters";
}

TEST_F(SettlementTest, ANoteKeepsItsLayoutByteForByteUpToTheLimit) {
  // The bytes include zeros and a CR LF pair, so the round trip shows that none are trimmed or
  // translated.
  std::vector<uint8_t> layout = {0x00, 0xFF, 0x0D, 0x0A, 'x', 0x00};
  const int32_t note = Make("QXSGLNote.NoteUpdate", Record({{"FName", Variant("支票")}, {"FData", Variant(layout)}}));
  DictionaryPtr record = ObjectAs<Dictionary>(Member("QXSGLNote.NoteInfo", "GetDetailByName", {Variant("支票")}));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Item("FData"), Variant(layout));
  // The creator and modifier names come from the session in props_, which is alice here.
  EXPECT_EQ(record->Item("FCreatorName"), Variant("alice"));
  EXPECT_EQ(record->Item("FModifierName"), Variant("alice"));
  EXPECT_FALSE(record->Item("FCreateDate").IsNull());

  // One byte over kMaxNoteDataBytes is refused, and the message names the limit.
  record->SetItem("FData", Variant(std::vector<uint8_t>(settlement::kMaxNoteDataBytes + 1, 7)));
  const ErrorInfo refused = ErrorInfoOf([&] { Write("QXSGLNote.NoteUpdate", note, record); });
  EXPECT_EQ(refused.number, store::kRuleBroken);
  EXPECT_NE(refused.description.find(std::to_string(settlement::kMaxNoteDataBytes)), std::string::npos);
  // The refused write leaves the stored layout as it was.
  EXPECT_EQ(Read("QXSGLNote.NoteInfo", note)->Item("FData"), Variant(layout));
  // A second note with a name already in use is a duplicate.
  EXPECT_EQ(ErrorOf([&] { Make("QXSGLNote.NoteUpdate", Record({{"FName", Variant("支票")}})); }), store::kDuplicateValue);
}

TEST_F(SettlementTest, SubMessagesLiveInTheirTypesOnlineAndOffline) {
  const auto new_type = [&](const char* name) {
    return CLng(Member("QXSGLItem.ItemUpdate", "CreateSubMesType", {Variant(name), Variant("PC-7"), Variant("10.1.2.3")}));
  };
  const int32_t terms = new_type("付款期限");
  const int32_t other = new_type("其他");
  EXPECT_EQ(terms, 1000) << "types users make are numbered from 1000";
  EXPECT_EQ(ErrorOf([&] { new_type("付款期限"); }), store::kDuplicateValue);
  // Every sub-message made here gets FDay 30, and the type id is passed by reference.
  const auto sub = [&](int32_t type, const char* number) {
    Variant type_id(type);
    return CLng(Member("QXSGLItem.ItemUpdate", "CreateSubMes",
                       {ByRef(type_id), Variant(Record({{"FNumber", Variant(number)}, {"FDay", Variant(30)}}))}));
  };
  const int32_t net30 = sub(terms, "N30");
  sub(other, "N30");  // numbers are unique within their type only
  // "n30" clashes with "N30" in the same type, so numbers are compared without regard to case.
  EXPECT_EQ(ErrorOf([&] { sub(terms, "n30"); }), store::kDuplicateValue);
  // Type 4242 does not exist.
  EXPECT_EQ(ErrorOf([&] { sub(4242, "X"); }), store::kBrokenReference);

  Variant type_id(terms), item(net30), name("账期");
  // Renaming keeps the type's id, so type_id still finds N30 afterwards.
  Member("QXSGLItem.ItemUpdate", "RenameSubMesType", {ByRef(type_id), ByRef(name), Variant(""), Variant("")});
  const DictionaryPtr by_number = ObjectAs<Dictionary>(
      Member("QXSGLItem.ItemInfo", "GetSubMesDetailByNumber", {ByRef(type_id), Variant("N30")}));
  EXPECT_EQ(by_number->Item("FItemID"), Variant(net30));
  EXPECT_EQ(by_number->Item("FDay"), Variant(30));
  EXPECT_EQ(ErrorOf([&] { Member("QXSGLItem.ItemUpdate", "DeleteSubMesType", {ByRef(type_id)}); }),
            store::kBrokenReference)
      << "a type that holds sub-messages stays";

  // The offline copy answers the same lists.
  SyncLocalCopy(props_);
  const suite::OfflineMarks marks = ReadMarks();
  // Both user types must appear among the marked tables, alongside 11 and 13.
  for (int32_t table : {11, 13, terms, other}) EXPECT_TRUE(marks.tables.contains(table)) << table;
  const RecordsetPtr local = ObjectAs<Recordset>(Member("QXCGLLocal.QXCGLItem", "GetSubMesList", {ByRef(type_id)}));
  EXPECT_EQ(Column(*local, "FNumber"), std::vector<std::string>{"N30"});
  const RecordsetPtr types = ObjectAs<Recordset>(Member("QXCGLLocal.QXCGLItem", "GetSubMesTypeList", {Omitted(), Variant("")}));
  // The renamed type comes back under its new name, ahead of the second type.
  EXPECT_EQ(Column(*types, "FName"), (std::vector<std::string>{"账期", "其他"}));

  Variant none(0);
  // The second argument is 0 by reference. Once N30 is deleted the type holds no sub-messages, so
  // DeleteSubMesType is no longer refused.
  Member("QXSGLItem.ItemUpdate", "DeleteSubMes", {ByRef(item), ByRef(none), Variant(""), Variant("")});
  Member("QXSGLItem.ItemUpdate", "DeleteSubMesType", {ByRef(type_id)});
  // Only the type named 其他 is left.
  EXPECT_EQ(Count("t_SubMesType"), 1);
}

}  // namespace
}  // namespace qxcgl::data
