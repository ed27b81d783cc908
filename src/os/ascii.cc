/*
 * Case folding, case-blind comparison and trimming for ASCII text. Only bytes A to Z are folded
 * and only the four blank characters are trimmed, so UTF-8 bytes pass through unchanged.
 */
#include "os/ascii.h"

#include <algorithm>

namespace qxcgl::os {
namespace {

char FoldChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string FoldCase(std::string_view text) {
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), FoldChar);
  return folded;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The four-iterator std::equal treats different lengths as unequal: "Key" equals "KEY", but not
  // "Keys".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return FoldChar(x) == FoldChar(y); });
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace qxcgl::os
