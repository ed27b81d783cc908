// The command line of qxcgl: each verb declares its operands, options and
// help once, here as data; the parser (CLI11 behind this header) checks a
// command line against those declarations and hands the verb its values,
// and the usage lines and --help texts are made from them too.
#ifndef QXCGL_TOOLS_QXCGL_COMMAND_LINE_H_
#define QXCGL_TOOLS_QXCGL_COMMAND_LINE_H_

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"

namespace qxcgl::cli {

// An option of a verb: a flag ("--json") when value_name is empty,
// otherwise an option taking one value ("--filter TEXT"). Options may come
// anywhere after the verb, each at most once unless repeatable (then every
// value is kept, in order: "--line A --line B"); "--" ends them. A required
// option must be given.
struct OptionDecl {
  std::string name{};
  std::string value_name{};
  std::string help{};
  ValueKind kind = ValueKind::kText;
  bool repeatable = false;
  bool required = false;
};

// How many values an operand takes.
enum class Count : uint8_t {
  kOne,       // NAME
  kOptional,  // [NAME]
  kAny,       // [NAME ...]
  kSome,      // NAME ...
};

// An operand of a verb, by position; a repeated one (kAny, kSome) comes last.
struct OperandDecl {
  std::string name{};
  std::string help{};
  Count count = Count::kOne;
  ValueKind kind = ValueKind::kText;
};

using VerbFunction = std::function<void(const GlobalOptions& global, const Args& args)>;

// A verb, or a group of verbs ("accounts"). A group may run by itself too
// ("periods [YEAR]" beside "periods set ...").
struct Verb {
  std::string name{};
  std::string summary{};  // one line: listings, and the head of the verb's help
  std::vector<OperandDecl> operands{};
  std::vector<OptionDecl> options{};
  VerbFunction run{};  // empty for a group that only holds verbs
  std::vector<Verb> verbs{};
  std::string notes{};  // further paragraphs of the verb's help
};

// A parsed command line: the verb to run with its arguments, or the help
// text that was asked for (`--help` anywhere, or `help [COMMAND ...]`).
struct CommandLine {
  GlobalOptions global;
  const Verb* verb = nullptr;  // nullptr when help is asked for
  Args args;
  std::string help;
};

// Parses argv (without the program name) against the top-level verbs:
// global options, then a verb with its operands and options. Raises
// UsageError, with the usage line of the verb that was meant, for an
// unknown verb or option, a missing or surplus operand, an option without
// its value or given twice, and a value not of its declared kind.
CommandLine ParseCommandLine(std::span<const Verb> commands, std::span<const std::string> args);

// Whether one of the words is name: a verb the words do not name cannot be
// the one meant.
bool Names(std::span<const std::string> words, std::string_view name);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_COMMAND_LINE_H_
