/*
 * Checks the lines of a saved voucher against the account rules of its voucher group.
 * CheckGroupRules reads the group's six range texts and parses every one through
 * AccountRange::Parse before testing any, so a malformed text is refused whatever the lines hold.
 * It then reads the voucher's lines in entry order and gathers each named account's number chain
 * once through NumbersUp. Each non-empty rule is then tested in column order with
 * AccountRange::Holds, raising store::kRuleBroken at the first rule broken.
 */
#include "suite/books/account_ranges.h"

#include <map>
#include <memory>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/errors.h"

namespace qxcgl::books {
namespace {

// Only spaces and tabs count as blanks inside a number.
bool HasBlank(std::string_view number) { return number.find_first_of(" \t") != std::string_view::npos; }

// An account's number and its parents' numbers, from the account up.
std::vector<std::string> NumbersUp(store::Connection& ledger, int32_t account) {
  // Climbs FParentID from the account; a row whose parent is itself ends the climb, and so does a
  // parent id with no account row.
  std::unique_ptr<store::Statement> stmt = ledger.Prepare(
      "WITH RECURSIVE up (id, number, parent) AS ("
      "  SELECT FAccountID, FNumber, FParentID FROM t_Account WHERE FAccountID = ? "
      "  UNION ALL SELECT a.FAccountID, a.FNumber, a.FParentID FROM t_Account a JOIN up ON a.FAccountID = up.parent "
      "  WHERE up.parent <> up.id) "
      "SELECT number FROM up");
  stmt->Bind(1, Variant(account));
  std::vector<std::string> numbers;
  while (stmt->Step()) numbers.push_back(CStr(stmt->Column(0)));
  return numbers;
}

struct Line {
  int32_t position = 0;
  bool debit = false;
  int32_t account_id = 0;
  std::string account;  // its number
};

}  // namespace

AccountRange AccountRange::Parse(std::string_view text, const std::string& what) {
  AccountRange range;
  const std::string all = Trim(text);
  if (all.empty()) return range;
  size_t start = 0;
  // Using <= lets a trailing comma reach one more, empty item, so "1001," raises rather than
  // parsing as "1001".
  while (start <= all.size()) {
    const size_t comma = all.find(',', start);
    const std::string item = Trim(std::string_view(all).substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (item.empty()) Raise(store::kRuleBroken, what + " \"" + all + "\" has an empty item");
    const size_t dash = item.find('-');
    std::string first = Trim(item.substr(0, dash));
    // A single number is the range from it to itself: "1001-1012, 2001" gives 1001..1012 and
    // 2001..2001.
    std::string last = dash == std::string::npos ? first : Trim(item.substr(dash + 1));
    // Only the first dash splits, so "1-2-3" leaves "2-3" as the end and raises.
    if (first.empty() || last.empty() || HasBlank(first) || HasBlank(last) || last.find('-') != std::string::npos) {
      Raise(store::kRuleBroken, what + " \"" + all + "\": \"" + item + "\" is no account number or range");
    }
    // Numbers compare as text, so "2-10" is refused, since "2" sorts after "10".
    if (first > last) {
      Raise(store::kRuleBroken, what + " \"" + all + "\": the range " + item + " ends before it starts");
    }
    range.items_.emplace_back(std::move(first), std::move(last));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return range;
}

// True when any number of the chain lies within any item by text order: against 1001-1012,
// "101299" is outside, since it sorts after "1012".
bool AccountRange::Holds(const std::vector<std::string>& numbers) const {
  for (const std::string& number : numbers) {
    for (const auto& [first, last] : items_) {
      if (first <= number && number <= last) return true;
    }
  }
  return false;
}

void CheckGroupRules(store::Connection& ledger, int32_t id) {
  std::unique_ptr<store::Statement> group = ledger.Prepare(
      "SELECT g.FName, g.FDRange, g.FCRange, g.FDCRange, g.FNDRange, g.FNCRange, g.FNDCRange "
      "FROM t_Voucher v JOIN t_VoucherGroup g ON g.FGroupID = v.FGroupID WHERE v.FVoucherID = ?");
  group->Bind(1, Variant(id));
  // A voucher without a group row has no rules to keep.
  if (!group->Step()) return;
  const std::string name = CStr(group->Column(0));
  std::vector<std::pair<std::string, AccountRange>> rules;
  for (int i = 0; i < 6; ++i) {
    const std::string text = CStr(group->Column(i + 1));
    // Skipping the column name's first character turns "FDRange" into the rule name "DRange" used
    // in messages.
    const std::string rule = std::string(kRangeColumns[i] + 1);
    rules.emplace_back(text, AccountRange::Parse(text, "the " + rule + " of voucher group " + name));
  }
  group.reset();
  bool any = false;
  for (const auto& [text, range] : rules) any = any || !range.empty();
  // With no rule set, the lines are never read.
  if (!any) return;

  std::vector<Line> lines;
  std::unique_ptr<store::Statement> rows = ledger.Prepare(
      "SELECT e.FEntry, e.FDC, e.FAccountID, a.FNumber FROM t_VoucherEntry e "
      "JOIN t_Account a ON a.FAccountID = e.FAccountID WHERE e.FVoucherID = ? ORDER BY e.FEntry");
  rows->Bind(1, Variant(id));
  while (rows->Step()) {
    // FDC 1 marks a debit line; any other value a credit.
    lines.push_back({CLng(rows->Column(0)), CLng(rows->Column(1)) == 1, CLng(rows->Column(2)), CStr(rows->Column(3))});
  }
  rows.reset();
  // The numbers up the tree, once per account the lines name.
  std::map<int32_t, std::vector<std::string>> numbers_of;
  for (const Line& line : lines) {
    if (numbers_of.count(line.account_id) == 0) numbers_of[line.account_id] = NumbersUp(ledger, line.account_id);
  }

  // Rules 0..2 need some matching line, 3..5 allow none.
  static const char* const kSides[] = {"debit line", "credit line", "line"};
  for (int rule = 0; rule < 6; ++rule) {
    const auto& [text, range] = rules[static_cast<size_t>(rule)];
    if (range.empty()) continue;
    const int side = rule % 3;  // 0 debit, 1 credit, 2 either
    const std::string named = std::string(kRangeColumns[rule] + 1);
    bool found = false;
    for (const Line& line : lines) {
      // A line counts only on the rule's side and when its account or a parent is listed, e.g. a
      // debit on 100101 under 1001 meets DRange "1001".
      if ((side == 0 && !line.debit) || (side == 1 && line.debit) || !range.Holds(numbers_of.at(line.account_id))) continue;
      // A prohibition rule raises at the first line it matches, naming that line's entry number
      // and account number.
      if (rule >= 3) {
        Raise(store::kRuleBroken, "line " + std::to_string(line.position) + ": a voucher of group " + name +
                                      " may have no " + kSides[side] + " on " + text + " (" + named +
                                      "), but account " + line.account + " is one");
      }
      found = true;
      break;
    }
    // A requirement rule with no match raises, so a voucher with no lines fails every non-empty
    // DRange, CRange or DCRange.
    if (rule < 3 && !found) {
      Raise(store::kRuleBroken, "a voucher of group " + name + " needs a " + kSides[side] + " on " + text +
                                    " (" + named + ")");
    }
  }
}

}  // namespace qxcgl::books
