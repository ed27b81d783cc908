// Automation errors: the exception every failure reaches callers as, the table
// of standard texts, and the caller's pending error (Visual Basic's Err).
#ifndef QXCGL_ERROR_H_
#define QXCGL_ERROR_H_

#include <cstdint>
#include <exception>
#include <string>

#pragma GCC visibility push(default)
namespace qxcgl {

// Standard error numbers used across the library.
namespace err {
constexpr int32_t kInvalidCall = 5;
constexpr int32_t kOverflow = 6;
constexpr int32_t kSubscript = 9;
constexpr int32_t kTypeMismatch = 13;
constexpr int32_t kObjectNotSet = 91;
constexpr int32_t kInvalidNull = 94;
constexpr int32_t kInvalidPropertyValue = 380;
constexpr int32_t kSetNotPermitted = 387;
constexpr int32_t kObjectRequired = 424;
constexpr int32_t kCannotCreate = 429;
constexpr int32_t kNoSuchMember = 438;
constexpr int32_t kNamedArgNotFound = 448;
constexpr int32_t kArgNotOptional = 449;
constexpr int32_t kWrongArgCount = 450;
constexpr int32_t kDuplicateKey = 457;
constexpr int32_t kNoCurrentRecord = 3021;
constexpr int32_t kItemNotFound = 3265;
constexpr int32_t kObjectClosed = 3704;
// The library's own: a system-profile category that the profile list lacks.
constexpr int32_t kUnknownProfileCategory = static_cast<int32_t>(0x80044000u);
}  // namespace err

struct ErrorInfo {
  int32_t number = 0;
  std::string description;
  std::string source;
  std::string help_file;
  int32_t help_context = 0;
};

class AutomationError : public std::exception {
 public:
  // An empty description takes the standard text of the number.
  explicit AutomationError(int32_t number, std::string description = {}, std::string source = {},
                           std::string help_file = {}, int32_t help_context = 0);
  explicit AutomationError(ErrorInfo info);

  int32_t number() const { return info_.number; }
  const std::string& description() const { return info_.description; }
  const std::string& source() const { return info_.source; }
  const std::string& help_file() const { return info_.help_file; }
  int32_t help_context() const { return info_.help_context; }
  const ErrorInfo& info() const { return info_; }
  const char* what() const noexcept override { return info_.description.c_str(); }

 private:
  ErrorInfo info_;
};

// The standard text of an error number ("Application-defined or object-defined
// error" for an unknown one; "" for the library's own 0x8004xxxx numbers).
std::string StandardErrorText(int32_t number);

[[noreturn]] void Raise(int32_t number, std::string description = {}, std::string source = {});

// The caller's pending error of this thread (number 0: none).
ErrorInfo& PendingError();
// Sets the pending error from an exception caught in an error handler.
void SetPendingError(const AutomationError& e);
void ClearPendingError();

// Saves the pending error at construction and restores it exactly at
// destruction, whatever happened in between.
class PendingErrorGuard {
 public:
  PendingErrorGuard();
  ~PendingErrorGuard();
  PendingErrorGuard(const PendingErrorGuard&) = delete;
  PendingErrorGuard& operator=(const PendingErrorGuard&) = delete;

 private:
  ErrorInfo saved_;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_ERROR_H_
