// The online/offline decision: the process-wide switches, the registry switch
// of the user and account set, the local database's answer, and start-up.
#include <atomic>
#include <mutex>

#include "os/env.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/qxcgl.h"
#include "session/process_state.h"
#include "session/registry.h"
#include "session/session_context.h"
#include "session/testing.h"

namespace qxcgl::session {
namespace {

struct OfflineState {
  std::atomic<bool> global_offline{false};
  std::atomic<bool> forbidden_offline{false};
  std::once_flag started;
};

ProcessState<OfflineState>& Holder() {
  static ProcessState<OfflineState> state;
  return state;
}

OfflineState& State() { return Holder().get(); }

// The ServerOnlyScopes open on this thread.
thread_local int server_only_scopes = 0;

// The account-set database: the name of the switch's value.
std::string SwitchName() { return ExtractPropsValue(GetPropsString(), "Initial catalog", "="); }

std::string SwitchKey() { return "SoftWare\\Lumora\\LocalDatabase\\" + GetUserName(); }

// The local database object of the offline component.
Variant LocalDatabase() {
  const Variant offline = CreateObject("QXCLocalDataBase.QXCOffline");
  return Call(offline, "CreateLocalDBObject");
}

// True when the registry switch reads OFFLINE; registry errors read as
// online, errors of the session store pass.
bool SwitchReadsOffline() {
  const std::string name = SwitchName();
  const std::string key = SwitchKey();
  Variant value;
  int32_t type = kRegString;
  Reg().GetKeyValue(os::kHKeyLocalMachine, key, name, value, type);
  return ToUpper(CStr(value)) == "OFFLINE";
}

bool AskLocalDatabase(std::string_view question, int32_t number) {
  const bool off = ReadOfflineSwitch();
  State().global_offline = off;
  if (!off) return false;
  Variant arg = number;
  return CBool(Call(LocalDatabase(), question, {ByRef(arg)}));
}

}  // namespace

bool GlobalOffline() { return State().global_offline; }

bool ForbiddenOffline() { return State().forbidden_offline || server_only_scopes > 0; }

void SetForbiddenOffline() { State().forbidden_offline = true; }

ServerOnlyScope::ServerOnlyScope() { ++server_only_scopes; }

ServerOnlyScope::~ServerOnlyScope() { --server_only_scopes; }

bool AskNeedOffline() {
  const Variant base_info = CreateObject("QXSBase.BaseInfo");
  Variant host = GetHostName();
  return CBool(Call(base_info, "IsNeedOffline", {GetPropsString(), true, ByRef(host)}));
}

bool ReadOfflineSwitch() {
  if (SwitchReadsOffline()) return true;
  State().global_offline = false;
  return false;
}

void RecordQueryStatus(bool offline) {
  State().global_offline = offline;
  try {
    const std::string name = SwitchName();
    const std::string key = SwitchKey();
    int32_t type = kRegString;
    Reg().SetValue(os::kHKeyLocalMachine, key, name, offline ? "OFFLINE" : "ONLINE", type);
  } catch (...) {
    // The switch stays as it was; the process-wide state holds the answer.
  }
}

bool IsTableOffline(int32_t table) { return AskLocalDatabase("IsTableOffline", table); }

bool IsItemLocal(int32_t item_id) { return AskLocalDatabase("IsItemLocal", item_id); }

bool UseLocalTable(int32_t table) { return !ForbiddenOffline() && IsTableOffline(table); }

bool UseLocalItem(int32_t item_id) { return !ForbiddenOffline() && IsItemLocal(item_id); }

void EnsureStarted() {
  OfflineState& state = State();
  std::call_once(state.started, [&state] {
    bool failed = false;
    try {
      state.global_offline = AskNeedOffline();
    } catch (...) {
      failed = true;
    }
    RecordQueryStatus(state.global_offline);
    if (failed) state.global_offline = false;
  });
}

void ResetOfflineStateForTesting() { Holder().Reset(); }

}  // namespace qxcgl::session

namespace qxcgl {

bool ReadOfflineMode() {
  session::EnsureStarted();
  return session::SwitchReadsOffline();
}

}  // namespace qxcgl
