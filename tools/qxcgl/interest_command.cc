// qxcgl interest --to DATE [--post] [--json]
#include <cstdio>
#include <iostream>

#include "commands.h"
#include "json.h"
#include "output.h"
#include "qxcgl/convert.h"
#include "qxcgl/interest.h"
#include "session.h"
#include "table.h"
#include "voucher_text.h"

namespace qxcgl::cli {
namespace {

// Dates appear as yyyy-mm-dd in both the table and the JSON.
std::string Day(Date d) { return FormatDate(d, "yyyy-mm-dd"); }

// A rate with up to six decimals and no trailing zeros: "1.35", "2".
std::string RateNumber(double rate) {
  char text[64];
  // %.6f always yields six decimals. For example, 1.35 gives "1.350000" and 2 gives "2.000000".
  std::snprintf(text, sizeof text, "%.6f", rate);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  // A bare point is dropped, so "2." becomes "2" and "0." becomes "0".
  if (s.back() == '.') s.pop_back();
  return s;
}

// The unit of a rate type: "%/年360", "‰/月", "‱/日", "%/90天".
std::string RateUnit(int32_t type, int32_t days) {
  // For type 3 the days only choose between 365 and 360: 365 gives "%/年365" and any other value
  // gives "%/年360". Type 0 and any unlisted type use the days as the term, so 90 gives "%/90天".
  switch (type) {
    case 3:
      return days == 365 ? "%/年365" : "%/年360";
    case 2:
      return "‰/月";
    case 1:
      return "‱/日";
    default:
      return "%/" + std::to_string(days) + "天";
  }
}

// The deposit rates of a line: "1.8%/年360", or with changes
// "1.8%/年360 → 1.35 (2026-01-20)"; "" for 0 days.
std::string DepositRates(const InterestLine& line) {
  std::string text;
  for (const InterestRateSpan& span : line.deposit_rates) {
    // Only the first span carries the unit. Later spans add just the new number and the day it
    // starts, so the unit stays the one from the line's rate type. An empty span list yields "".
    if (text.empty()) {
      text = RateNumber(span.rate) + RateUnit(line.rate_type, line.rate_days);
    } else {
      text += " → " + RateNumber(span.rate) + " (" + Day(span.from) + ")";
    }
  }
  return text;
}

std::string OverdraftRate(const InterestLine& line) {
  // An overdraft rate of 0 leaves the rate cell empty rather than showing "0" with a unit.
  return line.overdraft_rate == 0 ? "" : RateNumber(line.overdraft_rate) +
                                             RateUnit(line.overdraft_rate_type, line.overdraft_rate_days);
}

// Adds the raw scaled values, so totals are exact sums of the line amounts with no new rounding.
void Add(Currency& sum, Currency amount) { sum.scaled += amount.scaled; }

void PrintJson(const std::vector<InterestLine>& lines, const std::vector<std::string>& vouchers) {
  JsonWriter json(std::cout);
  json.BeginObject();
  json.Key("lines");
  json.BeginArray();
  for (const InterestLine& line : lines) {
    json.BeginObject();
    // The five text fields share one loop as quoted strings. The counts and amounts below are
    // written as bare numbers: Number for whole values, RawNumber with the text of the currency or
    // rate.
    for (const auto& [key, text] : {std::pair<const char*, std::string>{"acnt", line.acnt},
                                    {"name", line.name},
                                    {"account", line.account_number},
                                    {"from", Day(line.from)},
                                    {"to", Day(line.to)}}) {
      json.Key(key);
      json.String(text);
    }
    json.Key("days");
    json.Number(line.days);
    json.Key("balance_days");
    json.RawNumber(CStr(Variant(line.deposit_balance_days)));
    json.Key("rate_type");
    json.Number(line.rate_type);
    json.Key("rate_days");
    json.Number(line.rate_days);
    json.Key("rates");
    json.BeginArray();
    for (const InterestRateSpan& span : line.deposit_rates) {
      json.BeginObject();
      json.Key("from");
      json.String(Day(span.from));
      json.Key("days");
      json.Number(span.days);
      json.Key("rate");
      json.RawNumber(RateNumber(span.rate));
      json.EndObject();
    }
    json.EndArray();
    json.Key("interest");
    json.RawNumber(CStr(Variant(line.interest)));
    json.Key("tax");
    json.RawNumber(CStr(Variant(line.tax)));
    json.Key("overdraft_balance_days");
    json.RawNumber(CStr(Variant(line.overdraft_balance_days)));
    json.Key("overdraft_rate");
    // The overdraft rate is always written, even when it is 0, whereas the table leaves that cell
    // empty.
    json.RawNumber(RateNumber(line.overdraft_rate));
    json.Key("overdraft_rate_type");
    json.Number(line.overdraft_rate_type);
    json.Key("overdraft_rate_days");
    json.Number(line.overdraft_rate_days);
    json.Key("overdraft_interest");
    json.RawNumber(CStr(Variant(line.overdraft_interest)));
    json.EndObject();
  }
  json.EndArray();
  json.Key("vouchers");
  json.BeginArray();
  // This list stays empty when the run only reckons.
  for (const std::string& key : vouchers) json.String(key);
  json.EndArray();
  json.EndObject();
}

void PrintText(const std::vector<InterestLine>& lines) {
  std::vector<std::vector<std::string>> cells;
  // A default-made line serves only as the accumulator for the five amount columns. Its other
  // fields are never read.
  InterestLine total;
  for (const InterestLine& line : lines) {
    cells.push_back({line.acnt, line.name, Day(line.from), Day(line.to), std::to_string(line.days),
                     FormatAmount(line.deposit_balance_days), DepositRates(line), FormatAmount(line.interest),
                     FormatAmount(line.tax), FormatAmount(line.overdraft_balance_days), OverdraftRate(line),
                     FormatAmount(line.overdraft_interest)});
    Add(total.deposit_balance_days, line.deposit_balance_days);
    Add(total.interest, line.interest);
    Add(total.tax, line.tax);
    Add(total.overdraft_balance_days, line.overdraft_balance_days);
    Add(total.overdraft_interest, line.overdraft_interest);
  }
  // The total row puts empty cells under the per-account columns. It must hold twelve cells, one
  // for each header column below.
  cells.push_back({"", "合计", "", "", "", FormatAmount(total.deposit_balance_days), "", FormatAmount(total.interest),
                   FormatAmount(total.tax), FormatAmount(total.overdraft_balance_days), "",
                   FormatAmount(total.overdraft_interest)});
  PrintTable(std::cout,
             {{"Acnt"},
              {"Name"},
              {"From"},
              {"To"},
              {"Days", Align::Right},
              {"Balance-days", Align::Right},
              {"Rate"},
              {"Interest", Align::Right},
              {"Tax", Align::Right},
              {"OD balance-days", Align::Right},
              {"OD rate"},
              {"OD interest", Align::Right}},
             cells);
}

void Interest(const GlobalOptions& global, const Args& args) {
  const Date to = args.Day("--to");
  OpenSession(global, args.usage());
  std::vector<InterestLine> lines;
  std::vector<std::string> vouchers;
  const bool post = args.Has("--post");
  // With --post, PostInterest both reckons and saves, and its lines are the ones printed. Without
  // it, ReckonInterest only computes, and no voucher keys exist.
  if (post) {
    InterestPosting posting = PostInterest(to);
    // The change is noted as soon as posting returns, before any output, so a later printing
    // failure does not hide it.
    NoteChangeStored();
    lines = std::move(posting.lines);
    vouchers = std::move(posting.vouchers);
  } else {
    lines = ReckonInterest(to);
  }
  // JSON replaces the table and also the trailing "Saved voucher" messages.
  if (args.Has("--json")) {
    PrintJson(lines, vouchers);
    return;
  }
  PrintText(lines);
  // The messages below appear only after posting.
  if (!post) return;
  for (const std::string& key : vouchers) std::cout << "Saved voucher " << key << "\n";
  if (vouchers.empty()) std::cout << "No interest is due: no voucher saved\n";
  // The count is the number of lines reckoned, one per account, with the singular wording for
  // exactly 1.
  std::cout << "Last interest date of " << lines.size() << (lines.size() == 1 ? " account" : " accounts")
            << " set to " << Day(to) << "\n";
}

}  // namespace

Verb InterestCommand() {
  return {
      .name = "interest",
      .summary = "reckon the interest of the internal accounts, and with --post book it",
      .options = {{"--to", "DATE",
                   "reckon up to this day (excluded): from each account's last interest date to the day before",
                   ValueKind::kDay, false, true},
                  {"--post", "",
                   "save the interest as vouchers dated DATE (not posted) and make DATE each account's last "
                   "interest date; all or nothing"},
                  {"--json", "",
                   "print a JSON object: lines (acnt, name, account, from, to, days, balance_days, rate_type, "
                   "rate_days, rates [from, days, rate], interest, tax, overdraft_balance_days, overdraft_rate, "
                   "overdraft_rate_type, overdraft_rate_days, overdraft_interest) and vouchers (their keys)"}},
      .run = Interest,
      .notes =
          "Reckons every open internal account with interest on, in code order: one row per account and a "
          "total. A day's balance is the account's posted balance at the end of the day on the credit side; "
          "deposit days (a credit balance) earn the deposit rate in effect that day, overdraft days (a debit "
          "balance) are charged the overdraft rate (OD). Balance-days add up the day balances. Interest is "
          "rounded to cents once per account and side; the profile's SC/SCIntTaxRate percent of the deposit "
          "interest is withheld as tax.\n\n"
          "Rate types: 3 an annual rate in percent (%/年365 on a 365-day year when the account's days field "
          "is 365, else %/年360 on 360 days); 2 a monthly rate in per mille on a 30-day month (‰/月); 1 a "
          "daily rate in per ten-thousand (‱/日); 0 a rate in percent per term of N days, N the days field "
          "(%/N天; N 0 earns nothing). A deposit rate changed during the days shows as "
          "\"1.8%/年360 → 1.35 (2026-01-20)\".\n\n"
          "With --post: deposit interest debits the account's interest account, credits the internal "
          "account with the interest net of tax and the account SC/SCIntTaxAcct with the tax; overdraft "
          "interest debits the internal account and credits its overdraft interest account (else its "
          "interest account). One voucher for all accounts, or one per account when SC/SCIntToOneVch is 0. "
          "The vouchers are saved in the default group, prepared by you, for checking and posting as usual. "
          "A DATE before an account's last interest date, or in a closed period, is refused and nothing is "
          "written.",
  };
}

}  // namespace qxcgl::cli
