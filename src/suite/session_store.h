// The session-property store behind PropHub.ShareProps and the login API
// (qxcgl/login.h): sessions of this process in memory, sessions published by a
// separate login program in private per-process files.
#ifndef QXCGL_SUITE_SESSION_STORE_H_
#define QXCGL_SUITE_SESSION_STORE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qxcgl::suite {

struct SessionValues {
  std::string props_string;
  std::string user_name;
};

// The directory of the session files: $XDG_RUNTIME_DIR/qxcgl/sessions when
// XDG_RUNTIME_DIR is absolute, else <state directory>/sessions; "" when
// neither is known.
std::string SessionDirectory();

// The session published for `pid`: the one in memory, else the one on file;
// nullopt when there is none. Raises an automation error when the directory
// or the file is accessible to others or owned by someone else, or when the
// file is damaged.
std::optional<SessionValues> FindSession(int32_t pid);

// The value of `key` ("PropsString" or "UserName", any case) in the session
// of `pid`. Raises an automation error (5) when no session is published for
// pid or the key is unknown, and as FindSession does.
std::string SessionProperty(int32_t pid, std::string_view key);

}  // namespace qxcgl::suite

#endif  // QXCGL_SUITE_SESSION_STORE_H_
