/*
 * Maps standard error numbers to message text and keeps one pending ErrorInfo per thread.
 * AutomationError fills an empty description from StandardErrorText, and Raise throws it.
 * SetPendingError, ClearPendingError and PendingErrorGuard record, reset and restore the current
 * thread's pending error.
 */
#include "qxcgl/error.h"

#include <utility>

namespace qxcgl {

namespace {

struct StandardText {
  int32_t number;
  const char* text;
};

constexpr StandardText kStandardTexts[] = {
    {err::kInvalidCall, "Invalid procedure call or argument"},
    {err::kOverflow, "Overflow"},
    {err::kSubscript, "Subscript out of range"},
    {err::kTypeMismatch, "Type mismatch"},
    {err::kObjectNotSet, "Object variable or With block variable not set"},
    {err::kInvalidNull, "Invalid use of Null"},
    {err::kInvalidPropertyValue, "Invalid property value"},
    {err::kSetNotPermitted, "Set not permitted"},
    {err::kObjectRequired, "Object required"},
    {err::kCannotCreate, "ActiveX component can't create object"},
    {err::kNoSuchMember, "Object doesn't support this property or method"},
    {err::kNamedArgNotFound, "Named argument not found"},
    {err::kArgNotOptional, "Argument not optional"},
    {err::kWrongArgCount, "Wrong number of arguments or invalid property assignment"},
    {err::kDuplicateKey, "This key is already associated with an element of this collection"},
    {err::kNoCurrentRecord,
     "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
     "requires a current record."},
    {err::kItemNotFound, "Item cannot be found in the collection corresponding to the requested name or ordinal."},
    {err::kObjectClosed, "Operation is not allowed when the object is closed."},
};

// thread_local, so each thread reads and changes only its own pending error.
thread_local ErrorInfo pending_error;

}  // namespace

std::string StandardErrorText(int32_t number) {
  // Zero is no error; negative numbers are HRESULT-style codes of the library
  // itself, which always travel with their own description.
  if (number <= 0) return {};
  // Scans the table in order; a positive number that isn't listed gets the generic text below.
  for (const StandardText& s : kStandardTexts) {
    if (s.number == number) return s.text;
  }
  return "Application-defined or object-defined error";
}

AutomationError::AutomationError(int32_t number, std::string description, std::string source, std::string help_file,
                                 int32_t help_context)
    : AutomationError(
          ErrorInfo{number, std::move(description), std::move(source), std::move(help_file), help_context}) {}

AutomationError::AutomationError(ErrorInfo info) : info_(std::move(info)) {
  // A description supplied by the caller wins; only an empty one is replaced, and for numbers ≤ 0
  // it stays empty.
  if (info_.description.empty()) info_.description = StandardErrorText(info_.number);
}

void Raise(int32_t number, std::string description, std::string source) {
  throw AutomationError(number, std::move(description), std::move(source));
}

ErrorInfo& PendingError() { return pending_error; }

void SetPendingError(const AutomationError& e) { pending_error = e.info(); }

void ClearPendingError() { pending_error = ErrorInfo{}; }

// Saves the pending error on construction and restores it on destruction, so code run inside the
// guard can set or clear it without losing the outer one.
PendingErrorGuard::PendingErrorGuard() : saved_(pending_error) {}

PendingErrorGuard::~PendingErrorGuard() { pending_error = std::move(saved_); }

}  // namespace qxcgl
