// Checks the entities share for written values, and the error they raise for
// a refused one.
#ifndef QXCGL_SESSION_VALUE_CHECKS_H_
#define QXCGL_SESSION_VALUE_CHECKS_H_

#include <cstdint>
#include <string_view>

namespace qxcgl::session {

// Raises an automation error with `number` and nothing of its own, so that
// the standard text of the number applies (5, 380, ...).
[[noreturn]] void RaiseError(int32_t number);

// Whether `text` may serve as the code (number) of a record: at most
// `max_length` characters when max_length >= 1 (no limit otherwise), each an
// ASCII letter (either case), digit or '_', or, when `allow_wide`, any
// non-ASCII character. The empty text is valid.
bool IsValidCode(std::string_view text, int16_t max_length, bool allow_wide);

// Whether `value` changes when written as text (at most 15 significant
// digits) and read back: True for one third, False for 0.5. A value whose text
// does not read back as a number fails too.
bool TextRoundTripFails(double value);

}  // namespace qxcgl::session

#endif  // QXCGL_SESSION_VALUE_CHECKS_H_
