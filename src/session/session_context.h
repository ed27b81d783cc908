// The session context and service gateway that every business object uses:
// the session published by the suite's login, creation of data components,
// the identity of the calling machine, and the online/offline decision.
//
// Process-wide state (shared by all objects, race-free):
//   GlobalOffline    - the session works offline. Set by start-up, by
//                      RecordQueryStatus and by every IsTableOffline/IsItemLocal
//                      from the registry switch.
//   ForbiddenOffline - once set, every read goes to the server; only
//                      SetForbiddenOffline sets it and nothing clears it.
//                      A ServerOnlyScope forces it on for one thread for a
//                      while without touching it.
//
// The offline switch of a user and account set is the string value named by
// the account-set database ("Initial catalog" of the props string) under
// HKEY_LOCAL_MACHINE\SoftWare\Lumora\LocalDatabase\<user name>, "OFFLINE" or
// "ONLINE".
#ifndef QXCGL_SESSION_SESSION_CONTEXT_H_
#define QXCGL_SESSION_SESSION_CONTEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "qxcgl/object.h"

namespace qxcgl::session {

// ---- Session ----------------------------------------------------------------

// GetProperty(processId, key) of a new PropHub.ShareProps, for this process.
// Errors of the store (not registered, no such key) pass to the caller.
Variant GetSessionProperty(std::string_view key);
// The session's props string and user name, as text.
std::string GetPropsString();
std::string GetUserName();

// The value of the first `key` in `props` (compared without regard to case):
// the text after the first `separator` that follows it, up to the first ';'
// after the key or, when none follows, to the end of the text; a trailing '}'
// is dropped. "" when the key is missing, or when no separator comes before
// that ';'.
std::string ExtractPropsValue(std::string_view props, std::string_view key, std::string_view separator);

// Creates the component registered under progId. The transaction context
// `xa` (possibly Nothing) is accepted and not used. Creation errors pass to
// the caller.
ObjectPtr CreateComponent(const Variant& xa, std::string_view prog_id);

// ---- Machine identity (never fail) ------------------------------------------

// The computer name in upper case; "" when it cannot be read.
std::string GetMachineName();
// The caller's IP address; "" when it cannot be read.
std::string GetIPAddress();
// The computer name in its own case, blanks trimmed; "NoName" when it cannot
// be read.
std::string GetHostName();

// ---- Offline decision -------------------------------------------------------

bool GlobalOffline();
bool ForbiddenOffline();
// Switches server-only reading on for the rest of the process.
void SetForbiddenOffline();

// Forces server reads on the calling thread while it lives: ForbiddenOffline
// reads True, and UseLocalTable / UseLocalItem choose the server without
// asking. The process switch itself is never touched, so once the scope
// ends, however it ends, ForbiddenOffline reads as it did before, and a
// SetForbiddenOffline made meanwhile stays. Other threads are not affected.
class ServerOnlyScope {
 public:
  ServerOnlyScope();
  ~ServerOnlyScope();
  ServerOnlyScope(const ServerOnlyScope&) = delete;
  ServerOnlyScope& operator=(const ServerOnlyScope&) = delete;
};

// IsNeedOffline(props, True, hostName by reference) of a new QXSBase.BaseInfo.
bool AskNeedOffline();
// True when the registry switch reads OFFLINE (any case), GlobalOffline then
// unchanged; otherwise sets GlobalOffline to False and returns False.
// Registry errors read as online; errors of the session store pass.
bool ReadOfflineSwitch();
// Sets GlobalOffline and writes the registry switch. Never fails.
void RecordQueryStatus(bool offline);
// Re-reads the switch into GlobalOffline; when offline, asks the local
// database object of QXCLocalDataBase.QXCOffline. Errors of the offline
// components pass to the caller.
bool IsTableOffline(int32_t table);
bool IsItemLocal(int32_t item_id);

// The source choice of every read with an offline source: True (local
// component) when ForbiddenOffline is False and IsTableOffline(table) /
// IsItemLocal(itemId) is True. With ForbiddenOffline set, nothing is asked.
bool UseLocalTable(int32_t table);
bool UseLocalItem(int32_t item_id);

// Runs the library's start-up once per process: GlobalOffline =
// AskNeedOffline, then RecordQueryStatus(GlobalOffline). Any error leaves the
// library online. Every library object calls it when it is created; it never
// fails.
void EnsureStarted();

}  // namespace qxcgl::session

#endif  // QXCGL_SESSION_SESSION_CONTEXT_H_
