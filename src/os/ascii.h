// ASCII text helpers shared by the registry and the INI reader: both compare
// names without regard to ASCII case, as the Windows originals do.
#ifndef QXCGL_OS_ASCII_H_
#define QXCGL_OS_ASCII_H_

#include <string>
#include <string_view>

namespace qxcgl::os {

// `text` with ASCII letters in lower case; other bytes unchanged.
std::string FoldCase(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// `text` without leading and trailing spaces, tabs, CR and LF.
std::string_view Trim(std::string_view text);

}  // namespace qxcgl::os

#endif  // QXCGL_OS_ASCII_H_
