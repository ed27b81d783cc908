/*
 * Works out the ledger path, user and language a command runs with, each from its global option
 * when non-empty, else from the environment or the login. OpenSession checks the path and the user
 * first, raising UsageError with the caller's usage text, and only then initializes the library
 * and logs in.
 */
#include "session.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "qxcgl/convert.h"
#include "qxcgl/ledger.h"
#include "qxcgl/qxcgl.h"

namespace qxcgl::cli {
namespace {

// An unset variable and an empty one both give "", so callers treat them alike.
std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Falls back to $USER when the passwd lookup fails or finds no entry for the effective user; an
// empty result then reaches SessionUser's error.
std::string LoginName() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  return Setting("USER");
}

}  // namespace

std::string LedgerPath(const GlobalOptions& global, std::string_view usage) {
  std::string path = global.ledger.empty() ? Setting("QXCGL_LEDGER") : global.ledger;
  if (path.empty()) throw UsageError("no ledger given (use --ledger PATH or set QXCGL_LEDGER)", std::string(usage));
  return path;
}

std::string SessionUser(const GlobalOptions& global, std::string_view usage) {
  const std::string user = global.user.empty() ? LoginName() : global.user;
  if (user.empty()) throw UsageError("cannot tell the user name (use --user NAME)", std::string(usage));
  return user;
}

void OpenSession(const GlobalOptions& global, std::string_view usage) {
  const std::string path = LedgerPath(global, usage);
  const std::string user = SessionUser(global, usage);
  // Only the environment value is upper-cased, so QXCGL_LANGUAGE=chs gives CHS, while --lang is
  // used exactly as typed.
  std::string language = global.language.empty() ? ToUpper(Setting("QXCGL_LANGUAGE")) : global.language;
  if (language.empty()) language = "CHS";
  Initialize();
  LoginToLedger(path, user, language);
}

}  // namespace qxcgl::cli
