// The login side of the session-property store: a login publishes the session
// (props string and user name) of a process, and the library of that process
// reads it back through the PropHub.ShareProps component.
//
// A props string can hold a password: none of these functions writes it
// anywhere but the session store, and no error text contains it.
#ifndef QXCGL_LOGIN_H_
#define QXCGL_LOGIN_H_

#include <cstdint>
#include <string_view>

#pragma GCC visibility push(default)
namespace qxcgl {

// Publishes the session of the calling process, held in this process's
// memory. Replaces a session published before.
void PublishSession(std::string_view props_string, std::string_view user_name);

// Publishes the session of process `pid` in a file that only the current user
// can read (mode 0600), so that a separate login program can publish for the
// process it starts. The file lives in $XDG_RUNTIME_DIR/qxcgl/sessions, or in
// <state directory>/sessions when XDG_RUNTIME_DIR is not an absolute path;
// that directory is created with mode 0700 and refused when another user owns
// it or when group or others have any access to it.
// Raises an automation error (5) for pid <= 0, a refused directory or a
// failed write.
void PublishSessionFor(int32_t pid, std::string_view props_string, std::string_view user_name);

// Withdraws the session of process `pid`, in memory and on file. Withdrawing a
// session that is not published does nothing. Raises like PublishSessionFor
// for a refused directory or a file that cannot be removed.
void WithdrawSession(int32_t pid);

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_LOGIN_H_
