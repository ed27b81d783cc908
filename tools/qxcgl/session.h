// The session a qxcgl command works in: the ledger, the user and the
// language from the global options or their defaults, published for this
// process by logging in to the ledger.
#ifndef QXCGL_TOOLS_QXCGL_SESSION_H_
#define QXCGL_TOOLS_QXCGL_SESSION_H_

#include <string>
#include <string_view>

#include "arguments.h"

namespace qxcgl::cli {

// The ledger path: --ledger, else $QXCGL_LEDGER. Raises UsageError with
// usage when neither gives one.
std::string LedgerPath(const GlobalOptions& global, std::string_view usage);

// The user a command works as: --user, else the login name of the effective
// user. Raises UsageError with usage when neither gives one.
std::string SessionUser(const GlobalOptions& global, std::string_view usage);

// Initializes the library and logs in to the ledger as --user (default: the
// login name of the effective user) in --lang (default: $QXCGL_LANGUAGE, else
// CHS). REQUIRES: called before the command creates any object.
void OpenSession(const GlobalOptions& global, std::string_view usage);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_SESSION_H_
