// Command-line parsing for qxcgl: the global options that come before the
// verb, the options and operands of each verb, and MEMBER=VALUE operands.
// Every problem with the command line raises UsageError (exit status 2).
#ifndef QXCGL_TOOLS_QXCGL_ARGUMENTS_H_
#define QXCGL_TOOLS_QXCGL_ARGUMENTS_H_

#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qxcgl::cli {

// A malformed command line: what is wrong, and the usage line of the command
// that was meant.
class UsageError : public std::runtime_error {
 public:
  UsageError(const std::string& problem, std::string usage)
      : std::runtime_error(problem), usage_(std::move(usage)) {}
  const std::string& usage() const { return usage_; }

 private:
  std::string usage_;
};

// Options that come before the verb. Empty ledger, user or language means
// "not given": the session fills in the defaults.
struct GlobalOptions {
  std::string ledger;
  std::string user;
  std::string language;
  bool help = false;
};

// The global options and what follows them (the verb and its arguments).
struct CommandLine {
  GlobalOptions global;
  std::vector<std::string> rest;
};

// Parses argv (without the program name). --lang is checked against CHS,
// CHT and ENG (any case) and kept upper-case.
CommandLine ParseCommandLine(std::span<const std::string> args, std::string_view usage);

// An option a verb accepts: "--json" (a flag) or "--filter" (takes a value,
// given as "--filter TEXT" or "--filter=TEXT").
struct OptionSpec {
  std::string_view name;
  bool takes_value = false;
};

// A verb's operands (in order) and the options given.
class VerbArgs {
 public:
  std::vector<std::string> operands;

  bool Has(std::string_view option) const { return options_.contains(std::string(option)); }
  // The value of an option that takes one; fallback when not given.
  std::string Value(std::string_view option, std::string fallback = {}) const;

 private:
  friend VerbArgs ParseVerbArgs(std::span<const std::string>, std::span<const OptionSpec>, std::string_view);
  std::map<std::string, std::string> options_;
};

// Splits args into the accepted options and operands. Options may come anywhere;
// "--" ends them. An unknown option, a repeated one or a missing value raises
// UsageError with usage.
VerbArgs ParseVerbArgs(std::span<const std::string> args, std::span<const OptionSpec> accepted,
                       std::string_view usage);

// Raises UsageError unless the number of operands lies in min..max.
void RequireOperands(const VerbArgs& args, size_t min, size_t max, std::string_view usage);

// MEMBER=VALUE: the member name and the text after the first '='.
struct Assignment {
  std::string member;
  std::string value;
};
Assignment ParseAssignment(std::string_view text, std::string_view usage);

// A whole decimal number that fits a Long; UsageError otherwise.
int32_t ParseLong(std::string_view text, std::string_view what, std::string_view usage);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_ARGUMENTS_H_
