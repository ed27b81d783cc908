#include "suite/data/offline_copy.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "qxcgl/error.h"
#include "store/connection_text.h"
#include "store/ledger.h"
#include "suite/data/account_components.h"
#include "suite/data/currency_components.h"
#include "suite/data/local_database.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/record_components.h"
#include "suite/data/sequences.h"

namespace qxcgl::data {
namespace {

// The kinds the local copy holds.
std::vector<const RecordKind*> OfflineKinds() { return {&AccountKind(), &CurrencyKind()}; }

// The tables of the offline kinds, each after the tables it refers to.
std::vector<std::string> CopiedTables() {
  std::vector<std::string> tables;
  auto add = [&tables](const std::string& table) {
    if (std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
  };
  for (const RecordKind* kind : OfflineKinds()) {
    for (const std::string& table : kind->copied_with()) add(table);
    add(kind->table());
    for (const ChildList& list : kind->children()) add(list.kind->table());
  }
  return tables;
}

void CopyTable(store::Connection& from, store::Connection& to, const std::string& table) {
  const std::string quoted = store::QuoteIdentifier(table);
  std::unique_ptr<store::Statement> read = from.Prepare("SELECT * FROM " + quoted);
  const int count = read->ColumnCount();
  std::string columns;
  std::string marks;
  for (int i = 0; i < count; ++i) {
    columns += (i == 0 ? "" : ", ") + store::QuoteIdentifier(read->ColumnName(i));
    marks += i == 0 ? "?" : ", ?";
  }
  std::unique_ptr<store::Statement> write =
      to.Prepare("INSERT INTO " + quoted + " (" + columns + ") VALUES (" + marks + ")");
  while (read->Step()) {
    write->Reset();
    for (int i = 0; i < count; ++i) write->Bind(i + 1, read->Column(i));
    write->Step();
  }
}

}  // namespace

void SyncLocalCopy(std::string_view props) {
  const std::string catalog = store::LocateStore(props).catalog;
  if (catalog.empty()) {
    Raise(err::kInvalidCall, "the connection text names no account set (Initial catalog)");
  }
  const std::vector<std::string> tables = CopiedTables();
  store::Lease ledger = LeaseLedger(props);
  std::unique_ptr<store::Connection> local = OpenOrCreateLocalDatabase();

  store::Transaction snapshot(*ledger, store::TransactionMode::kRead);
  store::Transaction transaction(*local);
  for (auto table = tables.rbegin(); table != tables.rend(); ++table) {
    local->Exec("DELETE FROM " + store::QuoteIdentifier(*table));
  }
  for (const std::string& table : tables) CopyTable(*ledger, *local, table);
  RecordCopySource(*local, store::ReadLedgerSetting(*ledger, schema::kLedgerIdSetting).value_or(""),
                   catalog, LastRowVersion(*ledger));
  for (const RecordKind* kind : OfflineKinds()) {
    SetMark(*local, MarkKind::kTable, kind->offline_table(), true);
  }
  transaction.Commit();
  snapshot.Commit();
}

}  // namespace qxcgl::data
