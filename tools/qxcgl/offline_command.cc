// qxcgl offline status | on | off | sync
#include <cstdlib>
#include <iostream>

#include "account_access.h"
#include "commands.h"
#include "output.h"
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

// Sets the session's offline switch and reads it back: the registry store
// does not report a write it could not make.
void RecordSwitch(bool offline) {
  SetOfflineMode(offline);
  if (ReadOfflineMode() == offline) return;
  const char* registry = std::getenv("QXCGL_REGISTRY");
  Raise(err::kInvalidCall, std::string("the offline switch could not be saved: the registry file cannot be written") +
                               (registry != nullptr && *registry != '\0' ? std::string(" (") + registry + ")" : ""));
}

void SwitchTo(const GlobalOptions& global, std::span<const std::string> args, bool offline) {
  OpenForVerb(global, args);
  // Raises, saying that a sync is needed, when there is no copy to work on.
  if (offline) CheckOfflineCopy();
  const bool was_offline = ReadOfflineMode();
  RecordSwitch(offline);
  // The ledger keeps the host's choice, so that the start-up of every later
  // program on this host finds it; the switch answers for this session.
  try {
    SetHostOffline(offline);
  } catch (const AutomationError&) {
    SetOfflineMode(was_offline);
    throw;
  }
  NoteChangeStored();
  PrintStatus();
}

void On(const GlobalOptions& global, std::span<const std::string> args) { SwitchTo(global, args, true); }

void Off(const GlobalOptions& global, std::span<const std::string> args) { SwitchTo(global, args, false); }

void Sync(const GlobalOptions& global, std::span<const std::string> args) {
  OpenForVerb(global, args);
  SyncOfflineCopy();
  NoteChangeStored();
  std::cout << "Offline copy updated\n";
}

}  // namespace

void RunOffline(const GlobalOptions& global, std::span<const std::string> args) {
  static constexpr Verb kVerbs[] = {{"status", Status}, {"on", On}, {"off", Off}, {"sync", Sync}};
  RunVerb(kVerbs, "offline", global, args, kOfflineUsage);
}

}  // namespace qxcgl::cli
