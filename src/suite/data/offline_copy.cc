#include "suite/data/offline_copy.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "qxcgl/error.h"
#include "store/connection_text.h"
#include "store/ledger.h"
#include "suite/data/local_database.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/record_components.h"
#include "suite/data/sequences.h"

namespace qxcgl::data {
namespace {

struct OfflineKind {
  const RecordKind& (*kind)();
  OfflineMarker mark;
};

// The kinds the local copy holds, in the order they are copied.
std::vector<OfflineKind>& OfflineKinds() {
  static std::vector<OfflineKind> kinds;
  return kinds;
}

// The tables of the offline kinds, each after the tables it refers to.
std::vector<std::string> CopiedTables() {
  std::vector<std::string> tables;
  auto add = [&tables](const std::string& table) {
    if (std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
  };
  for (const OfflineKind& offline : OfflineKinds()) {
    const RecordKind* kind = &offline.kind();
    for (const std::string& table : kind->copied_with()) add(table);
    add(kind->table());
    for (const ChildList& list : kind->children()) add(list.kind->table());
    for (const std::string& table : kind->copied_after()) add(table);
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

void AddOfflineKind(const RecordKind& (*kind)(), OfflineMarker mark) {
  std::vector<OfflineKind>& kinds = OfflineKinds();
  for (const OfflineKind& known : kinds) {
    if (known.kind == kind) return;
  }
  kinds.push_back({kind, std::move(mark)});
}

void SyncLocalCopy(std::string_view props) {
  std::string catalog = store::LocateAnyStore(props).catalog;
  if (catalog.empty()) {
    Raise(err::kInvalidCall, "the connection text names no account set (Initial catalog)");
  }
  const std::vector<std::string> tables = CopiedTables();
  store::Lease ledger = LeaseLedger(props);
  // A server ledger's Initial catalog is its database: the account set's
  // own name is the one the copy keeps.
  catalog = store::ReadLedgerSetting(*ledger, store::kCatalogSetting).value_or(catalog);
  std::unique_ptr<store::Connection> local = OpenOrCreateLocalDatabase();
  // The copy holds the ledger's rows as they are: the ledger keeps their
  // references, and tables the copy does not hold (rows the schema seeds)
  // may name rows it replaces.
  local->Exec("PRAGMA foreign_keys = OFF");

  store::Transaction snapshot(*ledger, store::TransactionMode::kRead);
  store::Transaction transaction(*local);
  for (auto table = tables.rbegin(); table != tables.rend(); ++table) {
    local->Exec("DELETE FROM " + store::QuoteIdentifier(*table));
  }
  for (const std::string& table : tables) CopyTable(*ledger, *local, table);
  RecordCopySource(*local, store::ReadLedgerSetting(*ledger, schema::kLedgerIdSetting).value_or(""),
                   catalog, LastRowVersion(*ledger));
  for (const OfflineKind& offline : OfflineKinds()) {
    if (offline.mark) {
      offline.mark(*ledger, *local);
    } else {
      SetMark(*local, MarkKind::kTable, offline.kind().offline_table(), true);
    }
  }
  transaction.Commit();
  snapshot.Commit();
}

}  // namespace qxcgl::data
