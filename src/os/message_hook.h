// Delivery of user messages through the hook that SetMessageHook installs.
#ifndef QXCGL_OS_MESSAGE_HOOK_H_
#define QXCGL_OS_MESSAGE_HOOK_H_

#include <string_view>

namespace qxcgl::os {

// Passes `text` to the installed hook, or writes it as one line on stderr
// when none is installed.
void DeliverMessage(std::string_view text);

}  // namespace qxcgl::os

#endif  // QXCGL_OS_MESSAGE_HOOK_H_
