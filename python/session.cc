// qxcgl.create_ledger, qxcgl.publish_session and qxcgl.login: the ledger and
// the session the library of this process works in.
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <optional>
#include <string>

#include "bindings.h"
#include "qxcgl/ledger.h"
#include "qxcgl/login.h"

namespace qxcgl::python {
namespace {

// The user given, else the login name of this process.
std::string UserName(const std::optional<std::string>& user) {
  // An explicit user, even an empty string, is used as given; only None falls back to
  // getpass.getuser(), and its errors propagate to the caller.
  return user ? *user : py::module_::import("getpass").attr("getuser")().cast<std::string>();
}

// Passes the path in its string form, together with the resolved user name and the language code.
void Login(const std::filesystem::path& ledger, std::optional<std::string> user, const std::string& language) {
  LoginToLedger(ledger.string(), UserName(user), language);
}

}  // namespace

// The filesystem caster lets path and ledger be given as str or as pathlib paths.
void BindSession(py::module_& m) {
  m.def(
      "create_ledger",
      [](const std::filesystem::path& path, const std::string& catalog, bool sample, std::optional<std::string> user) {
        // The two fixed arguments 0 and "" are passed the same way for every ledger made here;
        // only the path, catalog, sample and user come from Python.
        CreateLedger(path.string(), catalog, sample, 0, "", UserName(user));
      },
      py::arg("path"), py::arg("catalog") = "", py::arg("sample") = false, py::arg("user") = py::none(),
      "Creates a new ledger file: its schema and system defaults. catalog names the account set (default: the "
      "file name without its extension); sample adds a small chart of accounts; user (default: the login name) "
      "becomes the ledger's first user. Refuses an existing file. path may instead be a server ledger's "
      "address, postgresql://USER@HOST[:PORT]/DATABASE (the password from PGPASSWORD or ~/.pgpass).");
  // Both strings are required and have no defaults, unlike those of login.
  m.def(
      "publish_session",
      [](const std::string& props_string, const std::string& user_name) { PublishSession(props_string, user_name); },
      py::arg("props_string"), py::arg("user_name"),
      "Publishes the session of this process: the props string that names the ledger (it may hold a password; "
      "it is kept in memory only) and the user name. Replaces a session published before.");
  // user defaults to None, which UserName replaces with the login name of the process; language
  // defaults to "CHS".
  m.def("login", &Login, py::arg("ledger"), py::arg("user") = py::none(), py::arg("language") = "CHS",
        "Logs this process in to a ledger file: publishes the session for the file (by its absolute path) as "
        "user (default: the login name) with the language code, or for a postgresql:// address as its login. "
        "Raises for a file or database that is not a ledger.");
}

}  // namespace qxcgl::python
