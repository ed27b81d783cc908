// qxcgl offline status | on | off | sync
#include <iostream>

#include "account_access.h"
#include "commands.h"
#include "qxcgl/ledger.h"
#include "qxcgl/qxcgl.h"
#include "session.h"

namespace qxcgl::cli {
namespace {

constexpr std::string_view kOfflineUsage = "qxcgl offline status | on | off | sync";

// Opens the session after checking that the verb takes no arguments.
void OpenForVerb(const GlobalOptions& global, std::span<const std::string> args) {
  if (!args.empty()) throw UsageError("unexpected argument '" + args[0] + "'", std::string(kOfflineUsage));
  OpenSession(global, kOfflineUsage);
}

// The localized word for the source that answers account reads now.
void PrintStatus() {
  auto set = NewAccountSet();
  set->Refresh();
  std::cout << set->get_QueryStatus() << "\n";
}

void Status(const GlobalOptions& global, std::span<const std::string> args) {
  OpenForVerb(global, args);
  PrintStatus();
}

void SwitchTo(const GlobalOptions& global, std::span<const std::string> args, bool offline) {
  OpenForVerb(global, args);
  // The ledger keeps the host's choice, so that the start-up of every later
  // program on this host finds it; the switch answers for this session.
  SetHostOffline(offline);
  SetOfflineMode(offline);
  PrintStatus();
}

void On(const GlobalOptions& global, std::span<const std::string> args) { SwitchTo(global, args, true); }

void Off(const GlobalOptions& global, std::span<const std::string> args) { SwitchTo(global, args, false); }

void Sync(const GlobalOptions& global, std::span<const std::string> args) {
  OpenForVerb(global, args);
  SyncOfflineCopy();
  std::cout << "Offline copy updated\n";
}

}  // namespace

void RunOffline(const GlobalOptions& global, std::span<const std::string> args) {
  static constexpr Verb kVerbs[] = {{"status", Status}, {"on", On}, {"off", Off}, {"sync", Sync}};
  RunVerb(kVerbs, "offline", global, args, kOfflineUsage);
}

}  // namespace qxcgl::cli
