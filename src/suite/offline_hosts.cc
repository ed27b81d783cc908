/*
 * Decides and changes whether a host counts as offline for an account set. It combines the
 * comma-separated QXCGL_OFFLINE_HOSTS setting with a list kept in the ledger's settings under
 * "offline hosts". SplitHosts trims entries and drops empty ones, and Contains trims the asked
 * host and ignores case, so " PC1 ,pc2" matches "pc1". Reading goes through the shared connection
 * pool, while MarkOfflineHost opens the store itself and rewrites the list in one transaction.
 */
#include "suite/offline_hosts.h"

#include <string>
#include <vector>

#include "os/ascii.h"
#include "os/env.h"
#include "qxcgl/error.h"
#include "qxcgl/ledger.h"
#include "store/connection_text.h"
#include "store/ledger.h"
#include "store/open_store.h"
#include "store/pool.h"
#include "suite/data/ledger_schema.h"
#include "suite/session_store.h"

namespace qxcgl::suite {
namespace {

constexpr std::string_view kOfflineHostsSetting = "offline hosts";

std::vector<std::string> SplitHosts(std::string_view list) {
  std::vector<std::string> hosts;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view entry = os::Trim(list.substr(0, comma));
    if (!entry.empty()) hosts.emplace_back(entry);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return hosts;
}

bool Contains(const std::vector<std::string>& hosts, std::string_view host) {
  for (const std::string& h : hosts)
    if (os::EqualsIgnoreCase(h, os::Trim(host))) return true;
  return false;
}

}  // namespace

bool IsOfflineHost(std::string_view props, std::string_view host) {
  if (std::optional<std::string> hosts = os::Env::Current().Setting("QXCGL_OFFLINE_HOSTS"))
    if (Contains(SplitHosts(*hosts), host)) return true;
  try {
    // From the pool that the session's calls share.
    store::Lease ledger = store::ConnectionPool::Instance().Acquire(props, data::LedgerMigrations());
    std::optional<std::string> list = store::ReadLedgerSetting(*ledger, kOfflineHostsSetting);
    return list && Contains(SplitHosts(*list), host);
  } catch (const AutomationError&) {
    return false;  // a missing, unreadable or foreign file marks nothing
  }
}

void MarkOfflineHost(std::string_view props, std::string_view host, bool offline) {
  std::unique_ptr<store::Connection> ledger = store::OpenStore(store::LocateAnyStore(props));
  store::Transaction transaction(*ledger);
  std::vector<std::string> hosts = SplitHosts(store::ReadLedgerSetting(*ledger, kOfflineHostsSetting).value_or(""));
  // Every existing spelling of the host is removed first, so marking a host twice stores it once
  // and unmarking removes all case variants.
  std::erase_if(hosts, [&](const std::string& h) { return os::EqualsIgnoreCase(h, os::Trim(host)); });
  if (offline) hosts.emplace_back(os::Trim(host));
  std::string list;
  for (const std::string& h : hosts) list += (list.empty() ? "" : ",") + h;
  store::WriteLedgerSetting(*ledger, kOfflineHostsSetting, list);
  transaction.Commit();
}

}  // namespace qxcgl::suite

namespace qxcgl {

void SetHostOffline(bool offline) {
  const std::string props = suite::SessionProperty(os::Env::Current().ProcessId(), "PropsString");
  // A host with no known computer name is marked under NoName.
  const std::string host(os::Trim(os::Env::Current().ComputerName().value_or("NoName")));
  suite::MarkOfflineHost(props, host, offline);
}

}  // namespace qxcgl
