/*
 * Turns CSV text into stored records of one kind in two passes. The checking pass maps the header
 * to canonical columns, then builds each row's unsaved record, applies every write, and checks its
 * key against earlier rows and the ledger. Only when every row has passed does SaveAll store the
 * records in file order inside one LedgerBatch, committing after the last Store. Every error
 * raised here keeps its automation number, and its text starts with "line N: " for the CSV line at
 * fault.
 */
#include "record_import.h"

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

namespace qxcgl::cli {
namespace {

// Keeps each built record with its CSV line, so that a failure in the later save pass can still
// name the line.
struct PendingRecord {
  int line = 0;
  ObjectPtr record;
};

std::string LineContext(int line) { return "line " + std::to_string(line); }

[[noreturn]] void RaiseAt(int32_t number, int line, const std::string& problem) {
  Raise(number, LineContext(line) + ": " + problem);
}

std::vector<CsvRecord> ReadRecords(std::string_view csv_text) {
  std::vector<CsvRecord> records;
  try {
    records = ParseCsv(csv_text);
  } catch (const CsvError& e) {
    // A malformed CSV becomes an automation error with kInvalidCall, so callers catch only one
    // error type.
    Raise(err::kInvalidCall, e.what());
  }
  // The formula quotes come off every row, header included, before any field is matched or
  // written.
  TakeOffFormulaQuotes(records);
  return records;
}

// The column each header field names, checked: known, not repeated, the
// key member among them.
std::vector<std::string> HeaderColumns(const RecordKind& kind, const Records& records, const CsvRecord& header) {
  std::vector<std::string> columns;
  for (const std::string& field : header.fields) {
    // ColumnName matches any case and returns the canonical spelling, so "number" and "Number"
    // both become one name, and the check below refuses them as a repeat.
    const std::string name = kind.ColumnName(records, Trim(field));
    if (name.empty())
      RaiseAt(err::kNoSuchMember, header.line, "'" + field + "' is not a writable " + kind.class_name() + " member");
    if (std::ranges::find(columns, name) != columns.end())
      RaiseAt(err::kInvalidCall, header.line, "column " + name + " is given twice");
    columns.push_back(name);
  }
  if (std::ranges::find(columns, kind.key_member()) == columns.end())
    RaiseAt(err::kInvalidCall, header.line, std::string("the header has no ").append(kind.key_member()).append(" column"));
  return columns;
}

// Builds the row's record and applies every write; checks its key.
PendingRecord BuildRecord(const RecordKind& kind, Records& records, const std::vector<std::string>& columns,
                          const CsvRecord& row, std::map<std::string, int>& keys) {
  PendingRecord pending{row.line, kind.Make(records)};
  for (size_t i = 0; i < columns.size(); ++i) {
    // An empty field writes nothing, so the member keeps the value Make gave the new record.
    if (row.fields[i].empty()) continue;
    kind.Write(records, *pending.record, {columns[i], row.fields[i]}, LineContext(row.line));
  }
  // Names the key in messages, e.g. "Number" becomes "number" in "the account has no number".
  const std::string key_word = ToLower(kind.key_member());
  const std::string key = kind.KeyOf(*pending.record);
  if (key.empty()) RaiseAt(err::kInvalidCall, row.line, "the " + kind.noun() + " has no " + key_word);
  if (auto [it, fresh] = keys.emplace(kind.ImportKeyOf(*pending.record), row.line); !fresh)
    RaiseAt(err::kDuplicateKey, row.line, key_word + " " + key + " repeats line " + std::to_string(it->second));
  try {
    // This checks against records already in the ledger; the error keeps its number and gains the
    // line.
    kind.CheckKeyFree(records, *pending.record);
  } catch (const AutomationError& e) {
    throw InContext(e, LineContext(row.line));
  }
  return pending;
}

// Saves every record in one batch of the ledger: all are stored, or, when
// one fails or the process dies first, none.
void SaveAll(const RecordKind& kind, Records& records, const std::vector<PendingRecord>& pending) {
  ProgressBar progress("Saving", pending.size());
  // The batch starts before the first Store, and Commit runs only after the loop, so any throw
  // leaves it uncommitted.
  LedgerBatch batch;
  size_t saved = 0;
  for (const PendingRecord& p : pending) {
    try {
      kind.Store(records, p.record);
    } catch (const AutomationError& e) {
      ErrorInfo info = InContext(e, LineContext(p.line)).info();
      info.description += "; nothing was imported";
      throw AutomationError(std::move(info));
    }
    progress.Update(++saved);
  }
  batch.Commit();
}

}  // namespace

size_t ImportRecords(const RecordKind& kind, Records& records, std::string_view csv_text) {
  const std::vector<CsvRecord> rows = ReadRecords(csv_text);
  // An empty file has no header row, so it is refused before the header is read.
  if (rows.empty()) Raise(err::kInvalidCall, "the file has no header row");
  const std::vector<std::string> columns = HeaderColumns(kind, records, rows.front());

  std::vector<PendingRecord> pending;
  std::map<std::string, int> keys;
  {
    // The total counts data rows only: one less than rows, because of the header.
    ProgressBar progress("Checking", rows.size() - 1);
    for (size_t r = 1; r < rows.size(); ++r) {
      pending.push_back(BuildRecord(kind, records, columns, rows[r], keys));
      progress.Update(r);
    }
  }
  // Saving starts only after the checking loop has built every row.
  SaveAll(kind, records, pending);
  return pending.size();
}

}  // namespace qxcgl::cli
