// What a qxcgl verb receives from the command line: the global options, the
// values of its own options and operands, and the checked forms of the
// values it reads (whole numbers, days, MEMBER=VALUE). Every problem with
// the command line raises UsageError (exit status 2).
#ifndef QXCGL_TOOLS_QXCGL_ARGUMENTS_H_
#define QXCGL_TOOLS_QXCGL_ARGUMENTS_H_

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "qxcgl/variant.h"

namespace qxcgl::cli {

// A malformed command line: what is wrong, and the usage line of the command
// that was meant.
class UsageError : public std::runtime_error {
 public:
  UsageError(const std::string& problem, std::string usage) : std::runtime_error(problem), usage_(std::move(usage)) {}
  const std::string& usage() const { return usage_; }

 private:
  std::string usage_;
};

// Options that come before the verb. Empty ledger, user or language means
// "not given": the session fills in the defaults. The language is CHS, CHT
// or ENG.
struct GlobalOptions {
  std::string ledger;
  std::string user;
  std::string language;
};

// What a value given on the command line must be.
enum class ValueKind : uint8_t {
  kText,        // anything
  kWhole,       // a whole decimal number that fits a Long
  kDay,         // a day as YYYY-MM-DD
  kAssignment,  // MEMBER=VALUE
  kLanguage,    // CHS, CHT or ENG, in any case
};

// "" when text is a value of kind; otherwise what is wrong with it, naming
// the option or operand `name` it was given for.
std::string ValueProblem(ValueKind kind, std::string_view name, std::string_view text);

std::optional<int32_t> ParseWhole(std::string_view text);
// The day text names in the form YYYY-MM-DD (a day that exists).
std::optional<Date> ParseDay(std::string_view text);

// MEMBER=VALUE: the member name and the text after the first '='.
struct Assignment {
  std::string member;
  std::string value;
};
std::optional<Assignment> ParseAssignment(std::string_view text);

// The options and operands given to one verb, by the names the verb
// declares them with ("--json", "NUMBER"), and the verb's usage line.
class Args {
 public:
  Args() = default;
  explicit Args(std::string usage) : usage_(std::move(usage)) {}

  // Records a value given for name (a flag gives "").
  void Add(const std::string& name, std::string value) { values_[name].push_back(std::move(value)); }

  bool Has(std::string_view name) const { return values_.find(name) != values_.end(); }
  // The (first) value given for name; fallback when none is.
  std::string Value(std::string_view name, std::string fallback = {}) const;
  // Every value given for name, in order.
  std::vector<std::string> Values(std::string_view name) const;
  // The value of name read as its kind; UsageError when it is none.
  int32_t Whole(std::string_view name) const;
  Date Day(std::string_view name) const;
  std::vector<Date> Days(std::string_view name) const;
  std::vector<Assignment> Assignments(std::string_view name) const;

  const std::string& usage() const { return usage_; }

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> values_;
  std::string usage_;
};

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_ARGUMENTS_H_
