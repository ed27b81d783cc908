/*
 * Imports accounts from CSV text in two passes. The first parses the whole text, maps header
 * fields to writable members, and builds one new account per row, applying each non-empty field
 * and checking its number against earlier rows and the ledger. Any bad row therefore aborts before
 * anything is stored. The second saves the accounts in file order inside one LedgerBatch,
 * committed only after every save succeeds. Each error keeps its number and names the CSV line.
 */
#include "account_import.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "csv.h"
#include "progress.h"
#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "qxcgl/ledger.h"
#include "record_access.h"

namespace qxcgl::cli {
namespace {

struct PendingAccount {
  int line = 0;
  std::shared_ptr<Entity> account;
};

std::string LineContext(int line) { return "line " + std::to_string(line); }

[[noreturn]] void RaiseAt(int32_t number, int line, const std::string& problem) {
  Raise(number, LineContext(line) + ": " + problem);
}

std::vector<CsvRecord> ReadRecords(std::string_view csv_text) {
  try {
    return ParseCsv(csv_text);
  } catch (const CsvError& e) {
    // CSV syntax errors become invalid-call errors carrying the parser's message.
    Raise(err::kInvalidCall, e.what());
  }
}

// The member each header field names, checked: known, writable, not repeated,
// Number among them.
std::vector<std::string> HeaderMembers(const CsvRecord& header) {
  std::vector<std::string> members;
  for (const std::string& field : header.fields) {
    // Fields are trimmed and names come back in canonical spelling, so " number" and "Number" map
    // to the same member and count as a repeat.
    const std::string name = AccountKind().WritableMemberName(Trim(field));
    if (name.empty()) RaiseAt(err::kNoSuchMember, header.line, "'" + field + "' is not a writable Account member");
    if (std::ranges::find(members, name) != members.end())
      RaiseAt(err::kInvalidCall, header.line, "column " + name + " is given twice");
    members.push_back(name);
  }
  // The literal "Number" matches because names were canonicalised above.
  if (std::ranges::find(members, "Number") == members.end())
    RaiseAt(err::kInvalidCall, header.line, "the header has no Number column");
  return members;
}

// Builds the row's account and applies every write; checks its number.
PendingAccount BuildAccount(Collection& set, const std::vector<std::string>& members, const CsvRecord& row,
                            std::map<std::string, int>& numbers) {
  PendingAccount pending{row.line, AccountKind().CreateNew(set)};
  for (size_t i = 0; i < members.size(); ++i) {
    // An empty field leaves the member as CreateNew made it.
    if (row.fields[i].empty()) continue;
    ApplyAssignment(*pending.account, {members[i], row.fields[i]}, LineContext(row.line));
  }
  const std::string number = NumberOf(*pending.account);
  if (number.empty()) RaiseAt(err::kInvalidCall, row.line, "the account has no number");
  if (auto [it, fresh] = numbers.emplace(number, row.line); !fresh)
    RaiseAt(err::kDuplicateKey, row.line, "number " + number + " repeats line " + std::to_string(it->second));
  try {
    AccountKind().CheckNumberFree(set, *pending.account);
  } catch (const AutomationError& e) {
    throw InContext(e, LineContext(row.line));
  }
  return pending;
}

// Saves every account in one batch of the ledger: all are stored, or, when
// one fails or the process dies first, none.
void SaveAll(const std::vector<PendingAccount>& accounts) {
  ProgressBar progress("Saving", accounts.size());
  // The batch exists before the first save; a throwing save skips Commit, leaving the batch
  // uncommitted.
  LedgerBatch batch;
  size_t saved = 0;
  for (const PendingAccount& pending : accounts) {
    try {
      pending.account->SaveChanges();
    } catch (const AutomationError& e) {
      ErrorInfo info = InContext(e, LineContext(pending.line)).info();
      info.description += "; nothing was imported";
      throw AutomationError(std::move(info));
    }
    // Progress advances only after a save succeeds.
    progress.Update(++saved);
  }
  batch.Commit();
}

}  // namespace

size_t ImportAccounts(Collection& set, std::string_view csv_text) {
  const std::vector<CsvRecord> records = ReadRecords(csv_text);
  // Empty text yields no records; a header with no data rows goes on to import zero accounts.
  if (records.empty()) Raise(err::kInvalidCall, "the file has no header row");
  const std::vector<std::string> members = HeaderMembers(records.front());

  std::vector<PendingAccount> accounts;
  std::map<std::string, int> numbers;
  {
    // The bar's scope ends before SaveAll starts; records.size() - 1 cannot underflow because the
    // empty case raised above.
    ProgressBar progress("Checking", records.size() - 1);
    for (size_t r = 1; r < records.size(); ++r) {
      accounts.push_back(BuildAccount(set, members, records[r], numbers));
      // r counts data rows from 1, matching the bar's total.
      progress.Update(r);
    }
  }
  SaveAll(accounts);
  return accounts.size();
}

}  // namespace qxcgl::cli
