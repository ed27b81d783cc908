// qxcgl offline status | on | off | sync
#include <cstdlib>
#include <iostream>

#include "commands.h"
#include "output.h"
#include "qxcgl/ledger.h"
#include "qxcgl/qxcgl.h"
#include "record_access.h"
#include "session.h"

namespace qxcgl::cli {
namespace {

// The localized word for the source that answers account reads now.
void PrintStatus() {
  auto set = AccountKind().NewSet();
  set->Refresh();
  std::cout << set->get_QueryStatus() << "\n";
}

void Status(const GlobalOptions& global, const Args& args) {
  OpenSession(global, args.usage());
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

void SwitchTo(const GlobalOptions& global, const Args& args, bool offline) {
  OpenSession(global, args.usage());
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

void On(const GlobalOptions& global, const Args& args) { SwitchTo(global, args, true); }

void Off(const GlobalOptions& global, const Args& args) { SwitchTo(global, args, false); }

void Sync(const GlobalOptions& global, const Args& args) {
  OpenSession(global, args.usage());
  SyncOfflineCopy();
  NoteChangeStored();
  std::cout << "Offline copy updated\n";
}

}  // namespace

Verb OfflineCommand() {
  return {
      .name = "offline",
      .summary = "the local offline copy of the ledger, and the switch that reads from it",
      .verbs = {{.name = "status",
                 .summary = "say which source answers reads: 在线 (online) or 离线 (offline)",
                 .run = Status},
                {.name = "on", .summary = "answer reads from the local copy (after a sync)", .run = On},
                {.name = "off", .summary = "answer reads from the ledger", .run = Off},
                {.name = "sync", .summary = "copy the ledger's tables into the local offline database", .run = Sync}},
      .notes = "Writes always go to the ledger.",
  };
}

}  // namespace qxcgl::cli
