/*
 * Parses and checks command-line values: whole numbers, YYYY-MM-DD days, MEMBER=VALUE assignments
 * and language codes. The Parse functions return nullopt for bad text. ValueProblem turns the same
 * checks into a message, empty when the text is fine. The Args accessors look values up by option
 * name and throw UsageError, carrying the command's usage text, for text that does not parse.
 */
#include "arguments.h"

#include <charconv>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl::cli {
namespace {

// The value of text read as kind; UsageError naming name when it is none.
template <class T>
T Checked(std::optional<T> value, ValueKind kind, std::string_view name, std::string_view text,
          const std::string& usage) {
  // A failed parse uses ValueProblem's wording, so both paths report the same message.
  if (!value) throw UsageError(ValueProblem(kind, name, text), usage);
  return *value;
}

}  // namespace

std::string ValueProblem(ValueKind kind, std::string_view name, std::string_view text) {
  const std::string given = std::string(name) + " must be ";
  const std::string quoted = std::string("'").append(text).append("'");
  switch (kind) {
    case ValueKind::kText:
      // Any text is acceptable, so there is no problem to report.
      return {};
    case ValueKind::kWhole:
      return ParseWhole(text) ? "" : given + "a whole number, not " + quoted;
    case ValueKind::kDay:
      return ParseDay(text) ? "" : given + "a day as YYYY-MM-DD, not " + quoted;
    case ValueKind::kAssignment:
      return ParseAssignment(text) ? "" : "expected MEMBER=VALUE, not " + quoted;
    case ValueKind::kLanguage: {
      const std::string upper = ToUpper(text);
      // The comparison ignores case: "eng" passes as ENG.
      return upper == "CHS" || upper == "CHT" || upper == "ENG" ? ""
                                                                : "unknown language " + quoted + " (CHS, CHT or ENG)";
    }
  }
  // Reached only for a kind value outside the listed cases.
  return {};
}

std::optional<int32_t> ParseWhole(std::string_view text) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects empty text, values beyond int32 and trailing characters: "12" gives 12, while "12a"
  // and "99999999999" give nullopt.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<Date> ParseDay(std::string_view text) {
  const auto digits = [&](size_t at, size_t count) { return ParseWhole(text.substr(at, count)); };
  // The layout check comes first, so the substrings below stay in range.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const std::optional<int32_t> year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
  if (!year || !month || !day) return std::nullopt;
  try {
    // Out-of-range parts roll over (February 30 is March 2), so the day
    // exists only when it reads back unchanged.
    const Date date = MakeDate(*year, *month, *day);
    if (FormatDate(date) == text) return date;
  } catch (const AutomationError&) {
  }
  return std::nullopt;
}

std::optional<Assignment> ParseAssignment(std::string_view text) {
  const size_t eq = text.find('=');
  // The member before the first '=' must be non-empty, while the value may be empty or hold more
  // '=': "Name=a=b" gives value "a=b", and "=x" is rejected.
  if (eq == std::string_view::npos || eq == 0) return std::nullopt;
  return Assignment{std::string(text.substr(0, eq)), std::string(text.substr(eq + 1))};
}

std::string Args::Value(std::string_view name, std::string fallback) const {
  auto it = values_.find(name);
  // A repeated option yields its first value; an absent one yields fallback.
  return it == values_.end() ? fallback : it->second.front();
}

std::vector<std::string> Args::Values(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? std::vector<std::string>() : it->second;
}

int32_t Args::Whole(std::string_view name) const {
  const std::string text = Value(name);
  // Checked throws UsageError with usage_ when the text is no whole number.
  return Checked(ParseWhole(text), ValueKind::kWhole, name, text, usage_);
}

Date Args::Day(std::string_view name) const {
  const std::string text = Value(name);
  return Checked(ParseDay(text), ValueKind::kDay, name, text, usage_);
}

std::vector<Date> Args::Days(std::string_view name) const {
  std::vector<Date> days;
  // Each value of a repeated option is checked in order; the first bad one throws.
  for (const std::string& text : Values(name))
    days.push_back(Checked(ParseDay(text), ValueKind::kDay, name, text, usage_));
  return days;
}

std::vector<Assignment> Args::Assignments(std::string_view name) const {
  std::vector<Assignment> assignments;
  for (const std::string& text : Values(name))
    assignments.push_back(Checked(ParseAssignment(text), ValueKind::kAssignment, name, text, usage_));
  return assignments;
}

}  // namespace qxcgl::cli
