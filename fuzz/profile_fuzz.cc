// INI text read for an integer. The first line of the input names the
// section and the key (SECTION<TAB>KEY); the rest is the file. Invariants:
// the fallback comes back only when no number is read; a second [SECTION]
// with the key appended changes nothing when a number was read (the first
// line for a key counts), and otherwise gives its value, or the fallback
// when an earlier line for the key holds no digits.
#include <string>

#include "check.h"
#include "os/profile.h"

using qxcgl::fuzz::Check;
using qxcgl::os::ProfileIntFromText;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = qxcgl::fuzz::TextOf(data, size);
  std::string_view section = "Settings";
  std::string_view key = "Port";
  if (const size_t eol = text.find('\n'); eol != std::string_view::npos) {
    const std::string_view first = text.substr(0, eol);
    if (const size_t tab = first.find('\t'); tab != std::string_view::npos) {
      section = first.substr(0, tab);
      key = first.substr(tab + 1);
      text.remove_prefix(eol + 1);
    }
  }
  const int32_t one = ProfileIntFromText(text, section, key, 1);
  const int32_t two = ProfileIntFromText(text, section, key, 2);
  const bool found = one == two;
  Check(found || (one == 1 && two == 2), "the fallback comes back only when no number is read");
  // Only names that the appended lines can spell the way the reader reads
  // them: trimmed, without line breaks, ']' or '='.
  const auto plain = [](std::string_view name) {
    return !name.empty() && name.find_first_of("]=\r\n\t ;[") == std::string_view::npos;
  };
  if (!plain(section) || !plain(key)) return 0;
  const std::string appended =
      std::string(text) + "\n[" + std::string(section) + "]\n" + std::string(key) + "=-77\n";
  const int32_t later = ProfileIntFromText(appended, section, key, 1);
  Check(found ? later == one : (later == -77 || later == 1), "the first line for a key counts");
  return 0;
}
