/*
 * Checks that record values pass before a write stores them: text must be valid UTF-8 without
 * control characters, numbers must also have no blank at either end and fit the kind's length, and
 * referring columns must name existing rows. The text checks decode code point by code point with
 * CodePointAt, which relies on CheckText having validated the UTF-8 first. RefuseIfUsed uses
 * FirstValue to ask each use query in turn.
 */
#include "suite/data/record_checks.h"

#include <memory>
#include <string>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/errors.h"

namespace qxcgl::data {
namespace {

// The code point that starts at text[i] in valid UTF-8, and its length.
char32_t CodePointAt(std::string_view text, size_t i, size_t* length) {
  // ASCII bytes are their own code point. Otherwise the lead byte gives the count of continuation
  // bytes, and the mask keeps its payload bits: for "é" (C3 A9), 0xC3 & 0x1F = 0x03, then (0x03 <<
  // 6) | 0x29 = 0xE9, with length 2.
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    *length = 1;
    return lead;
  }
  const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t code = lead & (0x3F >> extra);
  for (size_t k = 1; k <= extra; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  *length = extra + 1;
  return code;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// "U+000D".
std::string CodePointName(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name = "U+";
  // Always four hex digits, from shift 12 down to 0: carriage return 0x0D gives "U+000D".
  for (int shift = 12; shift >= 0; shift -= 4) name += kHex[(c >> shift) & 0xF];
  return name;
}

// Blanks a reader cannot see at the ends of a code: the ASCII space, the
// no-break space and the ideographic space of East Asian input methods.
bool IsBlank(char32_t c) { return c == 0x20 || c == 0xA0 || c == 0x3000; }

}  // namespace

void CheckText(const std::string& what, std::string_view text) {
  // Validation comes first because the loop below decodes without checking lengths or continuation
  // bytes.
  if (!IsValidUtf8(text)) Raise(store::kRuleBroken, what + " is not valid UTF-8 text");
  for (size_t i = 0, length = 0; i < text.size(); i += length) {
    const char32_t c = CodePointAt(text, i, &length);
    if (IsControl(c)) Raise(store::kRuleBroken, what + " holds a control character (" + CodePointName(c) + ")");
  }
}

void CheckNumberText(const RecordKind& kind, std::string_view number) {
  const std::string what = "the " + kind.noun() + " number";
  // The empty case is tested first so that it reports kMissingValue; CheckText alone would let
  // empty text pass.
  if (number.empty()) Raise(store::kMissingValue, what + " is missing");
  CheckText(what, number);
  size_t characters = 0;
  char32_t first = 0;
  char32_t last = 0;
  // Counts code points, not bytes: "é1" is three bytes but two characters, so the length limit is
  // in characters.
  for (size_t i = 0, length = 0; i < number.size(); i += length) {
    last = CodePointAt(number, i, &length);
    if (characters++ == 0) first = last;
  }
  if (IsBlank(first) || IsBlank(last)) Raise(store::kRuleBroken, what + " begins or ends with a blank");
  if (characters > kind.number_max_length()) {
    Raise(store::kRuleBroken,
          what + " is longer than " + std::to_string(kind.number_max_length()) + " characters");
  }
}

void CheckTexts(const RecordKind& kind, const store::ColumnValues& values, const std::string& where) {
  for (const ColumnSpec& column : kind.columns()) {
    // Only writable text columns are checked; a column absent from values or holding a non-text
    // value is left alone.
    if (column.type != VT::String || column.role != ColumnRole::kWritable) continue;
    const Variant* value = store::FindValue(values, column.name);
    if (value != nullptr && value->IsString()) CheckText(where + ": " + column.name, value->AsString());
  }
}

void CheckReferences(store::Connection& connection, const RecordKind& kind,
                     const store::ColumnValues& values) {
  for (const auto& [column, value] : values) {
    const Reference* reference = kind.ReferenceOf(column);
    if (reference == nullptr || value.IsNull()) continue;
    // Null, and zero where the reference allows it, mean no record and skip the lookup; every
    // other value costs one SELECT.
    const int32_t id = CLng(value);
    if (id == 0 && reference->zero_is_none) continue;
    std::unique_ptr<store::Statement> stmt =
        connection.Prepare("SELECT 1 FROM " + store::QuoteIdentifier(reference->table) + " WHERE " +
                           store::QuoteIdentifier(reference->column) + " = ?");
    stmt->Bind(1, Variant(id));
    if (!stmt->Step()) {
      Raise(store::kBrokenReference,
            column + ": there is no " + reference->noun + " with the identifier " + std::to_string(id));
    }
  }
}

Variant FirstValue(store::Connection& connection, const std::string& sql, int32_t id) {
  std::unique_ptr<store::Statement> stmt = connection.Prepare(sql);
  stmt->Bind(1, Variant(id));
  return stmt->Step() ? stmt->Column(0) : Variant();
}

void RefuseIfUsed(store::Connection& connection, std::span<const UseQuery> uses, int32_t id,
                  const std::string& what) {
  // Queries run in the given order and the first one that finds a user raises, so the message
  // names only that use.
  for (const UseQuery& use : uses) {
    const Variant user = FirstValue(connection, use.sql, id);
    if (!user.IsEmpty()) {
      Raise(store::kBrokenReference,
            what + " " + use.phrase + " " + CStr(user) + " and cannot be deleted");
    }
  }
}

void RunStatement(store::Connection& connection, const std::string& sql, const std::vector<Variant>& params) {
  std::unique_ptr<store::Statement> stmt = connection.Prepare(sql);
  stmt->BindAll(params);
  // Steps once; any row it yields is not read.
  stmt->Step();
}

}  // namespace qxcgl::data
