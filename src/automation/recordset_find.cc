/*
 * Turns a Find criterion string into a FindCriterion and tests column values against it.
 * ParseFindCriterion reads a field name, an operator and one literal through ReadLiteral, and
 * calls Malformed for any syntax it does not accept. It rewrites a LIKE pattern into a prefix,
 * suffix or substring test. Recordset::Find parses once and then calls Matches on one column value
 * per row.
 */
#include "recordset_find.h"

#include <cctype>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl {
namespace {

constexpr int32_t kBadArguments = 3001;  // "Arguments are of the wrong type, are out of acceptable range..."

[[noreturn]] void Malformed() {
  Raise(kBadArguments,
        "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.");
}

// Only spaces count as blanks; tabs and other whitespace are not skipped.
void SkipBlanks(std::string_view s, size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
}

// Reads one literal starting at i and leaves i just past it; running out of text raises.
Variant ReadLiteral(std::string_view s, size_t& i) {
  if (i >= s.size()) Malformed();
  if (s[i] == '\'') {
    std::string out;
    // A doubled quote stands for one quote: 'O''Brien' yields O'Brien.
    for (++i;; ++i) {
      if (i >= s.size()) Malformed();
      if (s[i] == '\'') {
        if (i + 1 < s.size() && s[i + 1] == '\'') {
          out += '\'';
          ++i;
          continue;
        }
        ++i;
        return Variant(out);
      }
      out += s[i];
    }
  }
  if (s[i] == '#') {
    // The text between the two hashes must convert with CDate.
    size_t end = s.find('#', i + 1);
    if (end == std::string_view::npos) Malformed();
    const std::string text(s.substr(i + 1, end - i - 1));
    i = end + 1;
    // A literal that is no date makes the criterion malformed, like any
    // other bad literal.
    try {
      return Variant(CDate(Variant(text)));
    } catch (const AutomationError&) {
      Malformed();
    }
  }
  // A bare literal runs to the next space and must convert to a Double; e.g. 12.5 reads as the
  // Double 12.5.
  size_t end = i;
  while (end < s.size() && s[end] != ' ') ++end;
  std::string text(s.substr(i, end - i));
  i = end;
  try {
    return Variant(CDbl(Variant(text)));
  } catch (const AutomationError&) {
    Malformed();
  }
}

}  // namespace

FindCriterion ParseFindCriterion(std::string_view s, const RecordsetData& data) {
  FindCriterion c;
  size_t i = 0;
  SkipBlanks(s, i);
  size_t start = i;
  // A bracketed name may hold spaces and other characters and ends at the first ].
  if (i < s.size() && s[i] == '[') {
    size_t end = s.find(']', i);
    if (end == std::string_view::npos) Malformed();
    start = i + 1;
    i = end;
    c.field = data.FieldIndex(s.substr(start, end - start));
    ++i;
  } else {
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
    // An unbracketed name is made of letters, digits and underscores, and it may not be empty.
    if (i == start) Malformed();
    c.field = data.FieldIndex(s.substr(start, i - start));
  }
  // An unknown field raises kItemNotFound, not the malformed-criterion error.
  if (c.field < 0) Raise(err::kItemNotFound);
  SkipBlanks(s, i);

  // Two-character operators are tried first, so that "<=" is not read as "<" followed by "=".
  static const std::pair<std::string_view, FindCriterion::Op> kOps[] = {
      {"<>", FindCriterion::Op::Ne}, {"<=", FindCriterion::Op::Le}, {">=", FindCriterion::Op::Ge},
      {"=", FindCriterion::Op::Eq},  {"<", FindCriterion::Op::Lt},  {">", FindCriterion::Op::Gt},
  };
  bool found = false;
  for (const auto& [text, op] : kOps) {
    if (s.substr(i, text.size()) == text) {
      c.op = op;
      i += text.size();
      found = true;
      break;
    }
  }
  if (!found) {
    // LIKE is matched case-blind and needs no blank before its literal.
    if (!EqualsNoCase(s.substr(i, 4), "LIKE")) Malformed();
    c.op = FindCriterion::Op::Like;
    i += 4;
  }
  SkipBlanks(s, i);
  c.literal = ReadLiteral(s, i);
  SkipBlanks(s, i);
  // Any text left after the literal makes the whole criterion malformed.
  if (i != s.size()) Malformed();

  if (c.op == FindCriterion::Op::Like) {
    if (!c.literal.IsString()) Malformed();
    std::string pattern = c.literal.AsString();
    auto wild = [](char ch) { return ch == '*' || ch == '%'; };
    // A lone "*" counts only as leading, because trail needs a length above 1. It becomes an empty
    // suffix test that every non-null value passes.
    bool lead = !pattern.empty() && wild(pattern.front());
    bool trail = pattern.size() > 1 && wild(pattern.back());
    if (lead) pattern.erase(0, 1);
    if (trail) pattern.pop_back();
    // E.g. 'ab*' tests for the prefix ab, '*ab' for the suffix ab and '*ab*' for the substring ab.
    // A pattern with no wildcard at either end becomes plain equality with the string.
    c.match_start = trail && !lead;
    c.match_end = lead && !trail;
    c.literal = Variant(pattern);
    if (!lead && !trail) c.op = FindCriterion::Op::Eq;
  }
  return c;
}

bool FindCriterion::Matches(const Variant& v) const {
  // A Null value never matches, not even under <>.
  if (v.IsNull()) return false;
  if (op == Op::Like) {
    // LIKE compares the value's text form byte for byte, so it is case-sensitive.
    std::string text = CStr(v);
    const std::string& p = literal.AsString();
    if (match_start) return text.compare(0, p.size(), p) == 0 && text.size() >= p.size();
    if (match_end) return text.size() >= p.size() && text.compare(text.size() - p.size(), p.size(), p) == 0;
    return text.find(p) != std::string::npos;
  }
  // Every other operator goes through Compare of the value against the literal.
  int cmp = Compare(v, literal);
  switch (op) {
    case Op::Eq: return cmp == 0;
    case Op::Ne: return cmp != 0;
    case Op::Lt: return cmp < 0;
    case Op::Gt: return cmp > 0;
    case Op::Le: return cmp <= 0;
    case Op::Ge: return cmp >= 0;
    case Op::Like: break;
  }
  return false;
}

}  // namespace qxcgl
