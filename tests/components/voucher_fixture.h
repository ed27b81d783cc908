// A ledger for the voucher components: a small chart, two users (alice,
// who prepares, and bob), the current period 2026/1, and helpers that
// build vouchers and call the components as the Voucher classes do.
#ifndef QXCGL_TESTS_COMPONENTS_VOUCHER_FIXTURE_H_
#define QXCGL_TESTS_COMPONENTS_VOUCHER_FIXTURE_H_

#include <cstdio>
#include <string>
#include <vector>

#include "ledger_fixture.h"
#include "qxcgl/vector.h"
#include "suite/books/register_books.h"
#include "suite/data/ledger_users.h"

namespace qxcgl::data {

// One line: account number, side ('D' or 'C'), amount in units.
struct Line {
  const char* account;
  char side;
  double amount;
};

class VoucherLedgerTest : public LedgerTest {
 protected:
  VoucherLedgerTest() {
    books::RegisterBookComponents();
    for (const auto& [number, name] : {std::pair{"1001", "库存现金"}, {"1002", "银行存款"}, {"2202", "应付账款"},
                                      {"220201", "应付账款-甲"}, {"4001", "实收资本"}, {"6001", "主营业务收入"}}) {
      CreateAccount(number, name);
    }
    std::unique_ptr<store::Connection> ledger = OpenLedger();
    for (const char* user : {"alice", "bob"}) AddLedgerUser(*ledger, user, {"setup", "", ""});
    ledger->Exec("UPDATE t_Profile SET FValue = '2026' WHERE FProfileID = 'CurrentYear'");
    bob_ = LedgerPropsString(ledger_path_, "bob", "CHS");
    info_prog_id_ = "QXSGLVoucher.VoucherInfo";
    update_prog_id_ = "QXSGLVoucher.VoucherUpdate";
  }

  static DictionaryPtr Voucher(const char* day, std::initializer_list<Line> lines) {
    DictionaryPtr voucher = Record({{"FDate", Variant(CDate(Variant(day)))}});
    VectorPtr entries = Vector::New(1);
    for (const Line& line : lines) {
      entries->Add(Variant(Record({{"FAccountNumber", Variant(line.account)},
                                   {"FDC", Variant(line.side == 'D' ? 1 : 0)},
                                   {"FAmount", Variant(CCur(Variant(line.amount)))},
                                   {"FExplanation", Variant("x")}})));
    }
    voucher->SetObject("_Entries", entries);
    return voucher;
  }
  // A voucher that moves an exact `amount` from `credit` to `debit`.
  int32_t Transfer(const char* day, const char* debit, const char* credit, Currency amount) {
    DictionaryPtr voucher = Voucher(day, {{debit, 'D', 1}, {credit, 'C', 1}});
    const VectorPtr lines = ObjectAs<Vector>(voucher->Item("_Entries"));
    for (int32_t i = lines->LowerBound(); i <= lines->UpperBound(); ++i) {
      ObjectAs<Dictionary>(lines->Item(i))->SetItem("FAmount", Variant(amount));
    }
    return Create(voucher);
  }

  // A balanced cash sale dated `day`.
  int32_t Sale(const char* day = "2026-01-15", double amount = 100) {
    return Create(Voucher(day, {{"1001", 'D', amount}, {"6001", 'C', amount}}));
  }

  // An account, created as AccountSet does it.
  void AddAccount(const DictionaryPtr& account) {
    Call(Component("QXSGLAccount.AccountUpdate"), "Create", {props_, Variant(account)});
  }

  // A workflow call of the Update component as `props` (alice's unless given).
  void Work(const char* member, int32_t id, std::vector<Arg> flags = {}, const std::string* props = nullptr) {
    Variant voucher(id);
    std::vector<Arg> args{Variant(props ? *props : props_), ByRef(voucher)};
    args.insert(args.end(), flags.begin(), flags.end());
    Deref(Updater()).Invoke(member, CallKind::Method, args);
  }
  void CheckAs(const std::string& props, int32_t id, bool on = true) { Work("Check", id, {Variant(on)}, &props); }
  void Post(int32_t id) { Work("Post", id); }
  // Delete(props, id, False, machine name, IP address), as VoucherSet.Remove calls it.
  void Remove(int32_t id) { Work("Delete", id, {Variant(false), Variant("PC-7"), Variant("10.1.2.3")}); }

  // GetList(props, ListOptions, Filter, Sort).
  RecordsetPtr Vouchers(const std::string& filter = "", int32_t options = 0) {
    Variant list_options(options), filter_text(filter), sort("");
    return ObjectAs<Recordset>(
        Call(Info(), "GetList", {props_, ByRef(list_options), ByRef(filter_text), ByRef(sort)}));
  }
  Variant Field(int32_t id, const char* key) { return Detail(id)->Item(key); }
  // The balance rows as "year/period account debit credit" (units).
  std::vector<std::string> Balances() {
    std::vector<std::string> rows;
    std::unique_ptr<store::Connection> ledger = OpenLedger();
    auto stmt = ledger->Prepare(
        "SELECT b.FYear || '/' || b.FPeriod || ' ' || a.FNumber, b.FDebit, b.FCredit "
        "FROM t_Balance b JOIN t_Account a ON a.FAccountID = b.FAccountID ORDER BY b.FYear, b.FPeriod, a.FNumber");
    while (stmt->Step()) {
      rows.push_back(CStr(stmt->Column(0)) + " " + RealText(stmt->Column(1)) + " " + RealText(stmt->Column(2)));
    }
    return rows;
  }

  // A stored amount (ten-thousandths) as a decimal number that always
  // shows a fraction: "100.0", "12.5".
  static std::string RealText(const Variant& stored) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", CDbl(stored) / 10000.0);
    std::string units = text;
    if (units.find_first_of(".e") == std::string::npos) units += ".0";
    return units;
  }

  std::string bob_;
};

}  // namespace qxcgl::data

#endif  // QXCGL_TESTS_COMPONENTS_VOUCHER_FIXTURE_H_
