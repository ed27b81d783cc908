/*
 * Defines the internal-account record kind for the settlement components: its column list, and
 * rules that run inside each write. Before a store, the rules resolve and check the ledger
 * account, fill the name and dates, and bound the rates. When a write closes the account, they
 * refuse while its ledger account has a balance or an unposted voucher. After a store they keep
 * t_AcntRate in step with FRate, and before a delete they refuse an account whose ledger account
 * any voucher uses, then drop its rate history. The kind is registered with the coded info and
 * update components, plus Destroy and CancelDestroy members that rewrite FDeleted through the same
 * rules.
 */
#include "suite/settlement/acnt_components.h"

#include <cstdio>
#include <memory>
#include <string>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "qxcgl/interest.h"
#include "store/errors.h"
#include "store/filter.h"
#include "store/rows.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/record_checks.h"
#include "suite/data/record_components.h"
#include "suite/data/record_io.h"
#include "suite/data/record_writer.h"
#include "suite/settlement/coded_components.h"

namespace qxcgl::settlement {
namespace {

using data::Filled;
using data::Joined;
using data::Writable;
namespace schema = data::schema;

// Default values shared by the column list below.
const Variant kBlank("");
const Variant kZero(0);
const Variant kNo(false);
const Variant kNoAmount(Currency{0});

// The ledger account's balance in the base currency (ten-thousandths) at
// the end of the latest year it has balances in: a year close carries a
// non-zero balance into the next year's period 0.
constexpr const char* kLedgerBalance =
    "SELECT SUM(FDebit - FCredit) FROM t_Balance WHERE FAccountID = ?1 "
    "AND FYear = (SELECT MAX(FYear) FROM t_Balance WHERE FAccountID = ?1)";
// An unposted voucher that uses the ledger account.
constexpr const char* kUnpostedVoucher =
    "SELECT v.FYear || '/' || v.FPeriod || '/' || v.FNumber FROM t_VoucherEntry e "
    "JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID WHERE e.FAccountID = ?1 AND v.FPosted = 0 "
    "AND v.FDeleted = 0 LIMIT 1";

// Goes from FAcntID to the ledger account and then to any voucher line on it. It has no posted or
// deleted filter, so any voucher ever using the ledger account blocks a delete.
constexpr data::UseQuery kAcntUses[] = {
    {"SELECT v.FYear || '/' || v.FPeriod || '/' || v.FNumber FROM t_Acnt n JOIN t_VoucherEntry e "
     "ON e.FAccountID = n.FAccountID JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID WHERE n.FAcntID = ?1 "
     "LIMIT 1",
     "has its ledger account used by voucher"},
};

// Dereferences FindValue's result, so the column must be present in values; every name passed in
// this file is a writable column of the kind.
Variant& ValueIn(store::ColumnValues& values, const char* column) { return *store::FindValue(values, column); }

// Held as a static in AcntDescription, so the rules pointer in the kind stays valid for the life
// of the program.
class AcntRules final : public data::KindRules {
 public:
  void BeforeStore(store::Connection& connection, const data::WriteEvent& event, const Dictionary& record,
                   store::ColumnValues& values) const override {
    const std::string what = "internal account " + event.new_number;
    // Must run first: it writes the resolved FAccountID into values, and the checks below need the
    // ledger account id.
    const int32_t account = LedgerAccount(connection, record, values, what);
    // The record's own id is excluded, so an update keeping the same ledger account does not clash
    // with itself.
    const std::string taken = CStr(Taken(connection, account, event.id));
    if (!taken.empty()) {
      Raise(store::kDuplicateValue, what + ": its ledger account already serves internal account " + taken);
    }
    const std::string name = data::RecordText(record, "FName");
    // A non-empty FName always replaces FAcntName. Otherwise an empty FAcntName takes the ledger
    // account's name.
    if (!name.empty()) ValueIn(values, "FAcntName") = Variant(name);
    if (CStr(ValueIn(values, "FAcntName")).empty()) {
      ValueIn(values, "FAcntName") = data::FirstValue(connection, "SELECT FName FROM t_Account WHERE FAccountID = ?1",
                                                      account);
    }
    for (const char* rate : {"FRate", "FTZRate", "FMiseRate"}) {
      const double value = CDbl(ValueIn(values, rate));
      // The negated form also rejects NaN, since every comparison with NaN is false. Both bounds
      // themselves are allowed.
      if (!(value >= 0 && value <= kMaxInterestRate)) {
        Raise(store::kRuleBroken, what + ": the rate " + rate + " must lie from 0 to " +
                                      FormatNumber(kMaxInterestRate) + ", not " + FormatNumber(value));
      }
    }
    for (const char* date : {"FOpenDate", "FLastIntDate"}) {
      // Empty or null dates become the current local date, so FOpenDate is filled before
      // AfterStore reads it as the first rate date.
      if (ValueIn(values, date).IsEmptyOrNull()) ValueIn(values, date) = Variant(LocalNow(false));
    }
    const bool closing = CBool(ValueIn(values, "FDeleted"));
    // On create, was_closed is false, so an account created closed still gets the balance check.
    // On update only the step from open to closed is checked, so an already closed record can be
    // rewritten freely.
    const bool was_closed =
        event.operation == data::Operation::kUpdate &&
        CLng(data::FirstValue(connection, "SELECT FDeleted FROM t_Acnt WHERE FAcntID = ?1", event.id)) != 0;
    if (closing && !was_closed) RefuseOpenBusiness(connection, account, what);
  }

  // The deposit rate applies from the opening date at first and from the
  // record's FRateDate (else today) whenever it changes.
  void AfterStore(store::Connection& connection, const data::WriteEvent& event,
                  const Dictionary& record) const override {
    // Column 2 is the rate of the latest dated row in t_AcntRate, and is null when the account has
    // no rate history.
    std::unique_ptr<store::Statement> stored =
        connection.Prepare("SELECT FRate, FOpenDate, (SELECT FRate FROM t_AcntRate r WHERE r.FAcntID = n.FAcntID "
                           "ORDER BY r.FDate DESC LIMIT 1) FROM t_Acnt n WHERE FAcntID = ?1");
    stored->Bind(1, Variant(event.id));
    if (!stored->Step()) return;
    const Variant rate = stored->Column(0);
    const Variant latest = stored->Column(2);
    // A rewrite that leaves FRate equal to the latest kept rate adds no history row.
    if (!latest.IsNull() && CDbl(latest) == CDbl(rate)) return;
    // Example: a new account has no history, so its first rate row is dated FOpenDate. Later
    // changes are dated today unless the record gives FRateDate, which is honoured only once
    // history exists.
    Variant from = latest.IsNull() ? stored->Column(1) : Variant(LocalNow(false));
    Variant given;
    if (!latest.IsNull() && record.Lookup("FRateDate", &given) && !given.IsEmptyOrNull()) from = Variant(CDate(given));
    // The first row is never checked. Later rows must not start before the last interest date or
    // the latest kept change.
    if (!latest.IsNull()) RefuseEarlyChange(connection, event, CDate(from));
    // The date is stored as its number (CDbl). A second change on the same date replaces that
    // day's rate instead of adding a row.
    data::RunStatement(connection,
                       "INSERT INTO t_AcntRate (FAcntID, FDate, FRate) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (FAcntID, FDate) DO UPDATE SET FRate = excluded.FRate",
                       {Variant(event.id), Variant(CDbl(from)), rate});
  }

  void BeforeDelete(store::Connection& connection, const data::WriteEvent& event) const override {
    // Runs before the rate rows are removed, so a refused delete raises before touching them. The
    // text tells callers to close the account instead.
    data::RefuseIfUsed(connection, kAcntUses, event.id,
                       "internal account " + event.old_number + " (close it instead)");
    data::RunStatement(connection, "DELETE FROM t_AcntRate WHERE FAcntID = ?1", {Variant(event.id)});
  }

 private:
  // An account closes only when its ledger account has no balance and no
  // unposted voucher uses it.
  static void RefuseOpenBusiness(store::Connection& connection, int32_t account, const std::string& what) {
    const Variant balance = data::FirstValue(connection, kLedgerBalance, account);
    // Null or empty means the ledger account has no balance rows. Only an exact zero sum lets the
    // account close.
    if (!balance.IsNull() && !balance.IsEmpty() && CDbl(balance) != 0) {
      char text[64];
      // Balances are in ten-thousandths: a sum of 1234500 prints as "123.45".
      std::snprintf(text, sizeof text, "%.2f", CDbl(balance) / 10000.0);
      Raise(store::kRuleBroken, what + " cannot be closed: its ledger account has a balance of " + text);
    }
    const Variant voucher = data::FirstValue(connection, kUnpostedVoucher, account);
    // An empty result means no unposted, undeleted voucher uses the ledger account.
    if (!voucher.IsEmpty()) {
      Raise(store::kRuleBroken,
            what + " cannot be closed: its ledger account is used by unposted voucher " + CStr(voucher));
    }
  }

  // A new rate applies after the interest already reckoned and after the
  // rate changes already kept.
  static void RefuseEarlyChange(store::Connection& connection, const data::WriteEvent& event, Date from) {
    std::unique_ptr<store::Statement> limits = connection.Prepare(
        "SELECT FLastIntDate, (SELECT MAX(FDate) FROM t_AcntRate r WHERE r.FAcntID = n.FAcntID) FROM t_Acnt n "
        "WHERE FAcntID = ?1");
    limits->Bind(1, Variant(event.id));
    if (!limits->Step()) return;
    // Checks column 0 (FLastIntDate), then column 1 (the latest FDate), and skips a null limit.
    // Example: with a limit on day 45000, a from-date of 45000 passes and 44999 raises.
    for (int i = 0; i < 2; ++i) {
      const Variant limit = limits->Column(i);
      if (limit.IsNull() || from.days >= CDbl(limit)) continue;
      Raise(store::kRuleBroken, "the new rate of internal account " + event.new_number + " cannot apply from " +
                                    FormatDate(from, "yyyy-mm-dd") + ", before its " +
                                    (i == 0 ? "last interest date " : "latest rate change on ") +
                                    FormatDate(CDate(limit), "yyyy-mm-dd"));
    }
  }

  // The ledger account the record names by number (FNumber), else by
  // identifier; it must exist and be a detail account. Stored in values.
  static int32_t LedgerAccount(store::Connection& connection, const Dictionary& record,
                               store::ColumnValues& values, const std::string& what) {
    // A non-empty FNumber takes priority and FAccountID is then ignored. The number match ignores
    // case.
    const std::string number = data::RecordText(record, "FNumber");
    std::unique_ptr<store::Statement> found =
        number.empty()
            ? connection.Prepare("SELECT FAccountID, FNumber, FDetail FROM t_Account WHERE FAccountID = ?1")
            : connection.Prepare("SELECT FAccountID, FNumber, FDetail FROM t_Account WHERE FNumber = ?1 "
                                 "COLLATE NOCASE");
    found->Bind(1, number.empty() ? Variant(CLng(ValueIn(values, "FAccountID"))) : Variant(number));
    if (!found->Step()) {
      Raise(store::kBrokenReference,
            what + ": there is no ledger account " +
                (number.empty() ? "with identifier " + CStr(ValueIn(values, "FAccountID")) : number));
    }
    // FDetail 0 marks a ledger account with sub-accounts, which cannot hold an internal account.
    if (CLng(found->Column(2)) == 0) {
      Raise(store::kRuleBroken, what + ": ledger account " + CStr(found->Column(1)) +
                                    " has sub-accounts; an internal account needs a detail account");
    }
    const int32_t account = CLng(found->Column(0));
    // Overwrites FAccountID with the found id, so a record that names its account by number stores
    // the matching identifier.
    ValueIn(values, "FAccountID") = Variant(account);
    return account;
  }

  // The code of another internal account on the ledger account; "" when none.
  static Variant Taken(store::Connection& connection, int32_t account, int32_t id) {
    std::unique_ptr<store::Statement> other =
        connection.Prepare("SELECT FAcnt FROM t_Acnt WHERE FAccountID = ?1 AND FAcntID <> ?2");
    other->Bind(1, Variant(account));
    other->Bind(2, Variant(id));
    // When several rows match, only the first one's code is returned. The "" result is what
    // BeforeStore tests for.
    return other->Step() ? other->Column(0) : Variant("");
  }
};

// Reference shared by every ledger-account column the account lambda builds below.
data::Reference LedgerAccountReference() { return {schema::kAccounts, "FAccountID", "ledger account", true}; }

data::RecordKind::Description AcntDescription() {
  static const AcntRules rules;
  // Each such column defaults to 0 and refers to the accounts table through
  // LedgerAccountReference.
  const auto account = [](const char* column) { return data::Referring(column, kZero, LedgerAccountReference()); };
  // The Joined columns at the end are the chart, client, currency and linked-account fields that
  // the record read back carries.
  return {
      .noun = "internal account",
      .table = schema::kAcnts,
      .read_source = schema::kAcntView,
      .id_column = "FAcntID",
      .number_column = "FAcnt",
      .version_column = "FRowVersion",
      .columns =
          {
              Filled("FAcntID", VT::Long),
              Writable("FAcnt", VT::String, kBlank),
              Writable("FAcntNo", VT::String, kBlank),
              Writable("FAcntName", VT::String, kBlank),
              Writable("FAccountID", VT::Long, kZero),
              data::Referring("FClientID", kZero, {schema::kInnerClients, "FInnerClientID", "inner client", false}),
              Writable("FMinBalance", VT::Currency, kNoAmount),
              Writable("FAcctID", VT::Integer, Variant(int16_t{0})),
              Writable("FAcctNo", VT::String, kBlank),
              Writable("FAllowOD", VT::Boolean, kNo),
              Writable("FBank", VT::String, kBlank),
              Writable("FBankType", VT::String, Variant("-1")),
              data::Referring("FCurrencyID", Variant(1), {schema::kCurrencies, "FCurrencyID", "currency", false}),
              Writable("FDeleted", VT::Boolean, kNo),
              Writable("FRate", VT::Double, Variant(0.0)),
              Writable("FTZRate", VT::Double, Variant(0.0)),
              Writable("FOpenDate", VT::Date, Variant::Null()),
              Writable("FLastIntDate", VT::Date, Variant::Null()),
              Writable("FRateType", VT::Integer, Variant(int16_t{3})),
              Writable("FTZRateType", VT::Double, Variant(3.0)),
              Writable("FRateDays", VT::Integer, Variant(int16_t{1})),
              Writable("FTZRateDays", VT::Double, Variant(1.0)),
              Writable("FAcctAcnt", VT::Boolean, kNo),
              Writable("FInt", VT::Boolean, kNo),
              account("FOppAcctID"),
              account("FARIntAcctID"),
              account("FOutRptAcctID"),
              account("FIntAcctID"),
              account("FODAcctID"),
              Writable("FPayIntMethod", VT::Integer, Variant(int16_t{0})),
              Writable("FIntTaxRateType", VT::Currency, kNoAmount),
              Writable("FIntCalMethod", VT::Currency, kNoAmount),
              Writable("FBankPayArea", VT::String, kBlank),
              Writable("FIPAddress", VT::String, kBlank),
              Writable("FComPort", VT::String, kBlank),
              Writable("FLeaveBal", VT::Currency, kNoAmount),
              Writable("FAcntStyle", VT::Long, kZero),
              Writable("FMise", VT::Boolean, kNo),
              Writable("FMiseBaseFund", VT::Currency, kNoAmount),
              Writable("FMiseRate", VT::Double, Variant(0.0)),
              Writable("FMiseRateType", VT::Integer, Variant(int16_t{3})),
              Writable("FMiseRateDays", VT::Integer, Variant(int16_t{1})),
              account("FOverDueAcctID"),
              Writable("FDetailID", VT::Long, kZero),
              Writable("FDefaultDetailID", VT::Long, kZero),
              Writable("FRelFundPlan", VT::Long, kZero),
              Writable("FFrameWorkID", VT::Long, Variant(-1)),
              Writable("FAutoTransfer", VT::Long, kZero),
              Writable("FTransBound", VT::Currency, kNoAmount),
              Writable("FTransMin", VT::Currency, kNoAmount),
              account("FTransAcctID"),
              Filled("FRowVersion", VT::Long),
              Joined("FNumber"),
              Joined("FLevel", VT::Integer),
              Joined("FDetail", VT::Boolean),
              Joined("FParentID", VT::Long),
              Joined("FRootID", VT::Long),
              Joined("FGroupID", VT::Long),
              Joined("FDC", VT::Long),
              Joined("FHelperCode"),
              Joined("FAdjustRate", VT::Boolean),
              Joined("FContact", VT::Boolean),
              Joined("FIsCash", VT::Boolean),
              Joined("FIsBank", VT::Boolean),
              Joined("FEarnAccountID", VT::Long),
              Joined("FQuantities", VT::Boolean),
              Joined("FUnitGroupID", VT::Long),
              Joined("FJournal", VT::Boolean),
              Joined("FInterest", VT::Boolean),
              Joined("FAcntType", VT::Long),
              Joined("FClientNo"),
              Joined("FClientName"),
              Joined("FBankAcnt"),
              Joined("FProvince"),
              Joined("FCity"),
              Joined("FCurrencyName"),
              Joined("FExchangeRate", VT::Double),
              Joined("FOperator"),
              Joined("FOppAcct"),
              Joined("FOppAcctName"),
              Joined("FARIntAcct"),
              Joined("FARIntAcctName"),
              Joined("FOutRptAcct"),
              Joined("FOutRptAcctName"),
              Joined("FIntAcct"),
              Joined("FIntAcctName"),
              Joined("FODAcct"),
              Joined("FODAcctName"),
              Joined("FOverDueAcctNumber"),
              Joined("FOverDueAcctName"),
              Joined("FTransAcctNumber"),
          },
      .rules = &rules,
  };
}

// Destroy and CancelDestroy: the request names the account under AcntID;
// the account's record is written back closed or open, through the rules.
data::ExtraMember Closing(const char* name, bool closed) {
  // The member takes one argument, Request, and the lambda captures whether it closes or reopens.
  return {name, VT::Empty, {Ref("Request")},
          nullptr,
          [closed](store::Connection& ledger, const data::WriteContext& caller, ComponentArgs& args) {
            // A missing argument gives a null request, which is reported as a missing AcntID.
            const DictionaryPtr request = args.missing(0) ? nullptr : ObjectAs<Dictionary>(args[0]);
            Variant id;
            if (request == nullptr || !request->Lookup("AcntID", &id) || id.IsEmptyOrNull()) {
              Raise(store::kMissingValue, "the request names no internal account (AcntID)");
            }
            // Reads the full stored record, so the update writes every field back unchanged apart
            // from FDeleted.
            const DictionaryPtr stored =
                data::ReadRecord(ledger, AcntKind(), store::ColumnEquals("FAcntID", Variant(CLng(id))));
            if (stored == nullptr) Raise(err::kInvalidCall, "there is no internal account " + CStr(id));
            stored->SetItem("FDeleted", Variant(closed));
            // Goes through UpdateRecord, so AcntRules::BeforeStore runs: closing still needs a
            // zero balance and no unposted voucher, while reopening has no such check.
            data::UpdateRecord(ledger, AcntKind(), CLng(id), *stored, caller);
            return Variant();
          }};
}

}  // namespace

const data::RecordKind& AcntKind() {
  // Built once on first call. The static rules it points to live just as long.
  static const data::RecordKind kind(AcntDescription());
  return kind;
}

void RegisterAcntComponents() {
  // Registers the info and update classes. The two Closing members are added to the update class
  // beside Create, Update and Delete.
  RegisterCodedComponents({"QXSCSGLAcnt.AcntInfo",
                           "QXSCSGLAcnt.AcntUpd",
                           AcntKind,
                           "AcntID",
                           "Acnt",
                           "FAcnt",
                           "GetDetailByNumber",
                           {Closing("Destroy", true), Closing("CancelDestroy", false)}});
}

}  // namespace qxcgl::settlement
