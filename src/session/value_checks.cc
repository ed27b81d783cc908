/*
 * Implements the shared value checks: a character and length test for record codes, and an exact
 * text round-trip test for doubles, plus the bare error raiser.
 */
#include "session/value_checks.h"

#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl::session {

void RaiseError(int32_t number) { throw AutomationError(number); }

bool IsValidCode(std::string_view text, int16_t max_length, bool allow_wide) {
  // A max_length of 0 or below means no limit; the limit counts characters, while the loop below
  // inspects bytes.
  if (max_length >= 1 && CharLength(text) > static_cast<size_t>(max_length)) return false;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) {
      // A byte of a non-ASCII character: the "double-byte" characters that
      // only some codes may hold.
      if (!allow_wide) return false;
      continue;
    }
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!allowed) return false;
  }
  return true;
}

bool TextRoundTripFails(double value) {
  try {
    // Formats, parses back and compares exactly; if parsing raises an automation error, that
    // counts as a failed round trip.
    return CDbl(Variant(FormatNumber(value))) != value;
  } catch (const AutomationError&) {
    return true;
  }
}

}  // namespace qxcgl::session
