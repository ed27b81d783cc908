/*
 * Keeps t_Balance in step with posting and reads the trial balance from it. PostAmounts turns a
 * voucher's lines into signed deltas per balance key and builds a BalanceRows, which holds each
 * (year, root account) tree in sorted order and reads the stored rows. It adds the deltas, has
 * RequireInRange check each tree's magnitude totals in 128-bit arithmetic, and only then calls
 * Store to write or delete the rows. ReadTrialBalance reads the whole chart, sums each account's
 * balance rows up to the period, and rolls those figures up through every parent.
 */
#include "suite/books/balances.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/connection.h"
#include "suite/books/voucher_rules.h"
#include "suite/books/voucher_values.h"
#include "suite/data/record_checks.h"
#include "suite/data/record_kind.h"

namespace qxcgl::books {
namespace {

struct Figures {
  Currency opening, debit, credit;
};

void Add(Figures& to, const Figures& from) {
  to.opening = AddAmounts(to.opening, from.opening, "the opening balances");
  to.debit = AddAmounts(to.debit, from.debit, "the debits");
  to.credit = AddAmounts(to.credit, from.credit, "the credits");
}

using Wide = __int128;

// The largest amount Currency holds, as its scaled int64_t value; every tree total is checked
// against it.
constexpr Currency kLargestAmount{std::numeric_limits<int64_t>::max()};

Wide Magnitude(Wide amount) { return amount < 0 ? -amount : amount; }
// What a row adds to the sums of its tree: in the base currency, and in
// the row's own.
Wide InBase(const BalanceAmounts& row) { return Magnitude(row.debit) + Magnitude(row.credit); }
Wide InOwn(const BalanceAmounts& row) { return Magnitude(row.debit_for) + Magnitude(row.credit_for); }

// A stored amount, or a SUM of them, exactly.
Wide Exact(const Variant& stored) { return AmountOf(stored).scaled; }

// In the order year, period, account, currency, matching the placeholders of the select and delete
// by key and the first four insert columns.
std::vector<Variant> KeyValues(const BalanceKey& key) {
  return {Variant(key.year), Variant(key.period), Variant(key.account), Variant(key.currency)};
}

// The sums of one year's account tree: in the base currency, and per
// currency in its own.
struct TreeSums {
  Wide base = 0;
  std::map<int32_t, Wide> own;
};

}  // namespace

Currency AmountOf(const Variant& stored) { return stored.IsNull() ? Currency{} : store::StoredAmount(stored); }

BalanceRows::BalanceRows(store::Connection& ledger, const std::set<BalanceKey>& keys) : ledger_(ledger) {
  std::unique_ptr<store::Statement> root = ledger.Prepare("SELECT FRootID FROM t_Account WHERE FAccountID = ?");
  std::set<std::pair<int32_t, int32_t>> trees;  // year, root
  for (const BalanceKey& key : keys) {
    // An account's root defaults to itself and is looked up only the first time the account
    // appears among the keys.
    auto [found, added] = root_of_.try_emplace(key.account, key.account);
    if (added) {
      root->Reset();
      root->Bind(1, Variant(key.account));
      // No account row, or FRootID 0, leaves the account as its own root.
      if (root->Step() && CLng(root->Column(0)) != 0) found->second = CLng(root->Column(0));
    }
    // The set drops repeats, so each tree is held once per year even when many keys fall in it.
    trees.emplace(key.year, found->second);
  }
  // In one order for every writer, so that two never wait on each other.
  for (const auto& [year, tree] : trees) {
    store::HoldKey(ledger, "balances of account tree " + std::to_string(tree) + " in " + std::to_string(year));
  }
  std::unique_ptr<store::Statement> row = ledger.Prepare(
      "SELECT FDebit, FCredit, FDebitFor, FCreditFor FROM t_Balance "
      "WHERE FYear = ? AND FPeriod = ? AND FAccountID = ? AND FCurrencyID = ?");
  for (const BalanceKey& key : keys) {
    row->Reset();
    row->BindAll(KeyValues(key));
    // operator[] gives a key with no stored row a zero entry, so stored_ lists every key;
    // RequireInRange and Store walk stored_ and so cover each one.
    BalanceAmounts& amounts = stored_[key];
    if (row->Step()) {
      amounts = {Exact(row->Column(0)), Exact(row->Column(1)), Exact(row->Column(2)), Exact(row->Column(3))};
    }
  }
}

void BalanceRows::RequireInRange(const BalanceMap& after, const std::function<std::string()>& refused) const {
  // What the change adds to the sums of each year's account tree.
  std::map<std::pair<int32_t, int32_t>, TreeSums> changes;
  for (const auto& [key, before] : stored_) {
    const auto found = after.find(key);
    // A key missing from `after` counts as zero, the row Store would delete.
    const BalanceAmounts now = found == after.end() ? BalanceAmounts{} : found->second;
    // at() cannot fail here: the constructor recorded a root for every key's account.
    TreeSums& sums = changes[{key.year, root_of_.at(key.account)}];
    sums.base += InBase(now) - InBase(before);
    sums.own[key.currency] += InOwn(now) - InOwn(before);
  }
  std::unique_ptr<store::Statement> stored = ledger_.Prepare(
      "SELECT b.FCurrencyID, SUM(ABS(b.FDebit)), SUM(ABS(b.FCredit)), SUM(ABS(b.FDebitFor)), "
      "SUM(ABS(b.FCreditFor)) FROM t_Balance b JOIN t_Account a ON a.FAccountID = b.FAccountID "
      "WHERE b.FYear = ? AND a.FRootID = ? GROUP BY b.FCurrencyID");
  // The stored totals still include each key's old row, which is why the old magnitudes were taken
  // off: a tree storing 900, of which this row's 100, becomes 900 - 100 + 250 = 1050.
  for (auto& [tree, sums] : changes) {
    stored->Reset();
    stored->BindAll(std::vector<Variant>{Variant(tree.first), Variant(tree.second)});
    while (stored->Step()) {
      sums.base += Exact(stored->Column(1)) + Exact(stored->Column(2));
      sums.own[CLng(stored->Column(0))] += Exact(stored->Column(3)) + Exact(stored->Column(4));
    }
    std::string currency;
    // The base total is tested first; when it is over, the message names no currency, otherwise
    // the first currency over is named, and a tree with none over passes.
    if (sums.base <= kLargestAmount.scaled) {
      const auto over = std::find_if(sums.own.begin(), sums.own.end(),
                                     [](const auto& own) { return own.second > kLargestAmount.scaled; });
      if (over == sums.own.end()) continue;
      currency =
          CStr(data::FirstValue(ledger_, "SELECT FNumber FROM t_Currency WHERE FCurrencyID = ?", over->first)) + " ";
    }
    // The tree is named by its root account's number and name, or by its id when that row is
    // missing.
    std::unique_ptr<store::Statement> account =
        ledger_.Prepare("SELECT FNumber, FName FROM t_Account WHERE FAccountID = ?");
    account->Bind(1, Variant(tree.second));
    const std::string name = account->Step() ? CStr(account->Column(0)) + " " + CStr(account->Column(1))
                                             : std::to_string(tree.second);
    // refused() runs only here, so its text is built only for a refusal.
    Raise(err::kOverflow, refused() + ": in " + std::to_string(tree.first) + ", the " + currency + "amounts of " +
                              name + " and the accounts under it would add up to more than the largest amount, " +
                              AmountText(kLargestAmount));
  }
}

// Writes only the keys read at construction; entries of `after` with other keys are ignored.
void BalanceRows::Store(const BalanceMap& after) const {
  std::unique_ptr<store::Statement> put = ledger_.Prepare(
      "INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FCurrencyID, FDebit, FCredit, FDebitFor, FCreditFor) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (FYear, FPeriod, FAccountID, FCurrencyID) DO UPDATE SET "
      "FDebit = excluded.FDebit, FCredit = excluded.FCredit, FDebitFor = excluded.FDebitFor, "
      "FCreditFor = excluded.FCreditFor");
  std::unique_ptr<store::Statement> drop = ledger_.Prepare(
      "DELETE FROM t_Balance WHERE FYear = ? AND FPeriod = ? AND FAccountID = ? AND FCurrencyID = ?");
  for (const auto& [key, before] : stored_) {
    std::vector<Variant> values = KeyValues(key);
    const auto found = after.find(key);
    if (found == after.end()) {
      drop->Reset();
      drop->BindAll(values);
      drop->Step();
      continue;
    }
    const BalanceAmounts& amounts = found->second;
    // Narrowing to int64_t keeps these amounts only because RequireInRange has bounded each tree's
    // magnitudes, and so each row's, by the largest amount.
    for (Wide amount : {amounts.debit, amounts.credit, amounts.debit_for, amounts.credit_for}) {
      values.emplace_back(Currency{static_cast<int64_t>(amount)});
    }
    put->Reset();
    put->BindAll(values);
    put->Step();
  }
}

void PostAmounts(store::Connection& ledger, int32_t id, int sign) {
  std::unique_ptr<store::Statement> lines = ledger.Prepare(
      "SELECT v.FYear, v.FPeriod, e.FAccountID, e.FCurrencyID, e.FDC, e.FAmount, e.FAmountFor "
      "FROM t_VoucherEntry e JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID WHERE e.FVoucherID = ?");
  lines->Bind(1, Variant(id));
  BalanceMap posted;
  while (lines->Step()) {
    // Keyed by the voucher's year and period and the line's account and currency, so lines on one
    // account and currency share one delta.
    BalanceAmounts& to = posted[{CLng(lines->Column(0)), CLng(lines->Column(1)), CLng(lines->Column(2)),
                                 CLng(lines->Column(3))}];
    // With sign -1 a debit line of 100.0000 takes 1000000 ten-thousandths off the debit.
    const bool debit = CLng(lines->Column(4)) == 1;
    (debit ? to.debit : to.credit) += sign * Exact(lines->Column(5));
    (debit ? to.debit_for : to.credit_for) += sign * Exact(lines->Column(6));
  }
  std::set<BalanceKey> keys;
  for (const auto& [key, amounts] : posted) keys.insert(key);
  const BalanceRows rows(ledger, keys);
  // Every posted key has an entry here, zero if it was not stored, so posted.at below always finds
  // it.
  BalanceMap after = rows.stored();
  for (auto& [key, amounts] : after) {
    const BalanceAmounts& add = posted.at(key);
    amounts.debit += add.debit;
    amounts.credit += add.credit;
    amounts.debit_for += add.debit_for;
    amounts.credit_for += add.credit_for;
  }
  // Each key stays in `after`, so Store writes every row, even one whose amounts return to zero.
  rows.RequireInRange(after, [&] {
    return "voucher " + ReadVoucherState(ledger, id).key + (sign > 0 ? " cannot be posted" : " cannot be unposted");
  });
  rows.Store(after);
}

std::vector<BalanceLine> ReadTrialBalance(store::Connection& ledger, int32_t year, int32_t period) {
  // Every account of the chart, for the tree and the names.
  std::map<int32_t, BalanceLine> accounts;
  std::map<int32_t, int32_t> parent_of;
  std::unique_ptr<store::Statement> chart =
      ledger.Prepare("SELECT FAccountID, FNumber, FName, FLevel, FDetail, FParentID FROM t_Account");
  while (chart->Step()) {
    BalanceLine line;
    line.account_id = CLng(chart->Column(0));
    line.number = CStr(chart->Column(1));
    line.name = CStr(chart->Column(2));
    line.level = CLng(chart->Column(3));
    line.detail = CLng(chart->Column(4)) != 0;
    parent_of[line.account_id] = CLng(chart->Column(5));
    accounts.emplace(line.account_id, std::move(line));
  }

  // The figures of the accounts that hold amounts, added to their parents.
  std::map<int32_t, Figures> figures;
  // Opening sums debits less credits of every earlier period, period 0 included; debit and credit
  // take the asked period only, and later periods are left out. For period 3, periods 0 to 2 make
  // the opening.
  std::unique_ptr<store::Statement> sums = ledger.Prepare(
      "SELECT FAccountID, SUM(CASE WHEN FPeriod < ?2 THEN FDebit - FCredit ELSE 0 END), "
      "SUM(CASE WHEN FPeriod = ?2 THEN FDebit ELSE 0 END), SUM(CASE WHEN FPeriod = ?2 THEN FCredit ELSE 0 END) "
      "FROM t_Balance WHERE FYear = ?1 AND FPeriod <= ?2 GROUP BY FAccountID");
  sums->Bind(1, Variant(year));
  sums->Bind(2, Variant(period));
  while (sums->Step()) {
    const Figures own{AmountOf(sums->Column(1)), AmountOf(sums->Column(2)), AmountOf(sums->Column(3))};
    // Adds the row's figures to the account and each parent, stopping at parent 0, at an account
    // that is its own parent, or at an id not in the chart.
    for (int32_t account = CLng(sums->Column(0)); account != 0 && accounts.count(account) != 0;) {
      Add(figures[account], own);
      const int32_t parent = parent_of[account];
      account = parent == account ? 0 : parent;
    }
  }

  std::vector<BalanceLine> lines;
  for (const auto& [id, sum] : figures) {
    BalanceLine line = accounts.at(id);
    line.opening = sum.opening;
    line.debit = sum.debit;
    line.credit = sum.credit;
    // Closing is opening plus debit less credit: 500 + 200 - 100 gives 600.
    line.closing = AddAmounts(AddAmounts(sum.opening, sum.debit, "the closing balance"),
                              Currency{-sum.credit.scaled}, "the closing balance");
    // An account whose opening, debit and credit are all zero is left out.
    if (line.opening.scaled == 0 && line.debit.scaled == 0 && line.credit.scaled == 0) continue;
    lines.push_back(std::move(line));
  }
  // Sorted by number as text, so a parent precedes the accounts under it when their numbers extend
  // its own.
  std::sort(lines.begin(), lines.end(),
            [](const BalanceLine& a, const BalanceLine& b) { return a.number < b.number; });
  return lines;
}

}  // namespace qxcgl::books
