// Reading integers from INI text the way the Windows private-profile reader
// does (see Env::ProfileInt for the rules).
#ifndef QXCGL_OS_PROFILE_H_
#define QXCGL_OS_PROFILE_H_

#include <cstdint>
#include <string_view>

namespace qxcgl::os {

int32_t ProfileIntFromText(std::string_view text, std::string_view section, std::string_view key,
                           int32_t fallback);

}  // namespace qxcgl::os

#endif  // QXCGL_OS_PROFILE_H_
