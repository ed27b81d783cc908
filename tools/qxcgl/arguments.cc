#include "arguments.h"

#include <algorithm>
#include <charconv>

#include "qxcgl/convert.h"

namespace qxcgl::cli {
namespace {

bool IsOption(std::string_view arg) { return arg.size() > 1 && arg[0] == '-'; }

// "--name=value" splits into name and value; "--name" has no value.
struct OptionWord {
  std::string name;
  std::string value;
  bool has_value = false;
};

OptionWord SplitOption(std::string_view arg) {
  const size_t eq = arg.find('=');
  if (eq == std::string_view::npos) return {std::string(arg), {}, false};
  return {std::string(arg.substr(0, eq)), std::string(arg.substr(eq + 1)), true};
}

// The value of an option that takes one: after '=' or the next argument.
std::string TakeValue(const OptionWord& word, std::span<const std::string> args, size_t& i,
                      std::string_view usage) {
  if (word.has_value) return word.value;
  if (i + 1 >= args.size()) throw UsageError("option " + word.name + " needs a value", std::string(usage));
  return args[++i];
}

std::string CheckedLanguage(const std::string& text, std::string_view usage) {
  const std::string upper = ToUpper(text);
  if (upper != "CHS" && upper != "CHT" && upper != "ENG")
    throw UsageError("unknown language '" + text + "' (CHS, CHT or ENG)", std::string(usage));
  return upper;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string> args, std::string_view usage) {
  CommandLine line;
  size_t i = 0;
  for (; i < args.size() && IsOption(args[i]); ++i) {
    const OptionWord word = SplitOption(args[i]);
    if (word.name == "--help" || word.name == "-h") {
      line.global.help = true;
    } else if (word.name == "--ledger") {
      line.global.ledger = TakeValue(word, args, i, usage);
    } else if (word.name == "--user") {
      line.global.user = TakeValue(word, args, i, usage);
    } else if (word.name == "--lang") {
      line.global.language = CheckedLanguage(TakeValue(word, args, i, usage), usage);
    } else {
      throw UsageError("unknown option " + word.name, std::string(usage));
    }
  }
  line.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return line;
}

std::string VerbArgs::Value(std::string_view option, std::string fallback) const {
  auto it = options_.find(std::string(option));
  return it == options_.end() ? fallback : it->second;
}

VerbArgs ParseVerbArgs(std::span<const std::string> args, std::span<const OptionSpec> accepted,
                       std::string_view usage) {
  VerbArgs parsed;
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || !IsOption(arg)) {
      parsed.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    const OptionWord word = SplitOption(arg);
    auto known = std::find_if(accepted.begin(), accepted.end(), [&](const OptionSpec& s) { return s.name == word.name; });
    if (known == accepted.end()) throw UsageError("unknown option " + word.name, std::string(usage));
    if (parsed.options_.contains(word.name))
      throw UsageError("option " + word.name + " given twice", std::string(usage));
    if (!known->takes_value && word.has_value)
      throw UsageError("option " + word.name + " takes no value", std::string(usage));
    parsed.options_[word.name] = known->takes_value ? TakeValue(word, args, i, usage) : std::string();
  }
  return parsed;
}

void RequireOperands(const VerbArgs& args, size_t min, size_t max, std::string_view usage) {
  const size_t n = args.operands.size();
  if (n < min) throw UsageError("missing argument", std::string(usage));
  if (n > max) throw UsageError("unexpected argument '" + args.operands[max] + "'", std::string(usage));
}

Assignment ParseAssignment(std::string_view text, std::string_view usage) {
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0)
    throw UsageError("expected MEMBER=VALUE, got '" + std::string(text) + "'", std::string(usage));
  return {std::string(text.substr(0, eq)), std::string(text.substr(eq + 1))};
}

int32_t ParseLong(std::string_view text, std::string_view what, std::string_view usage) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw UsageError(std::string(what) + " must be a whole number, got '" + std::string(text) + "'",
                     std::string(usage));
  return value;
}

}  // namespace qxcgl::cli
