#include "json.h"

#include <cmath>
#include <cstdio>

#include "qxcgl/convert.h"
#include "qxcgl/vector.h"

namespace qxcgl::cli {
namespace {

constexpr int kSingleDigits = 7;
constexpr int kDoubleDigits = 15;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the valid UTF-8 sequence that starts text, 0 when none does.
size_t ValidSequenceLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  uint32_t min = 0;
  uint32_t cp = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    min = 0x80;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    min = 0x800;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    min = 0x10000;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  return cp < min || cp > 0x10FFFF || surrogate ? 0 : length;
}

void AppendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", c);
  out += buf;
}

// Printable ASCII other than the quote and the backslash: copied as it is.
bool IsPlain(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

// Appends text as a JSON string.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    size_t plain = 0;
    while (plain < text.size() && IsPlain(static_cast<unsigned char>(text[plain]))) ++plain;
    out += text.substr(0, plain);
    text.remove_prefix(plain);
    if (text.empty()) break;
    const auto c = static_cast<unsigned char>(text[0]);
    if (c < 0x80) {
      AppendEscaped(out, c);
      text.remove_prefix(1);
      continue;
    }
    const size_t length = ValidSequenceLength(text);
    if (length == 0) {
      out += kReplacement;
      text.remove_prefix(1);
    } else {
      out += text.substr(0, length);
      text.remove_prefix(length);
    }
  }
  out += '"';
}

}  // namespace

std::string JsonQuote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  AppendQuoted(out, text);
  return out;
}

bool HasJsonForm(const Variant& v) {
  switch (v.type()) {
    case VT::Error:
    case VT::ByteArray:
      return false;
    case VT::Object:
      return ObjectAs<Dictionary>(v) != nullptr || ObjectAs<Vector>(v) != nullptr;
    default:
      return true;
  }
}

JsonWriter::~JsonWriter() {
  if (wrote_any_) Put("\n");
  Flush();
}

void JsonWriter::Put(std::string_view text) {
  buffer_ += text;
  if (buffer_.size() >= 1 << 16) Flush();
}

void JsonWriter::Flush() {
  out_ << buffer_;
  buffer_.clear();
}

void JsonWriter::NewLine() {
  Put("\n");
  for (size_t i = 0; i < levels_.size(); ++i) Put("  ");
}

void JsonWriter::BeforeValue() {
  wrote_any_ = true;
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (levels_.empty()) return;
  if (levels_.back().count++ > 0) Put(",");
  NewLine();
}

void JsonWriter::BeginObject() {
  BeforeValue();
  Put("{");
  levels_.push_back({true, 0});
}

void JsonWriter::BeginArray() {
  BeforeValue();
  Put("[");
  levels_.push_back({false, 0});
}

void JsonWriter::Close(char bracket) {
  const bool empty = levels_.back().count == 0;
  levels_.pop_back();
  if (!empty) NewLine();
  Put(std::string_view(&bracket, 1));
}

void JsonWriter::EndObject() { Close('}'); }

void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  AppendQuoted(buffer_, key);
  Put(": ");
  after_key_ = true;
}

void JsonWriter::String(std::string_view text) {
  BeforeValue();
  AppendQuoted(buffer_, text);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  Put(value ? "true" : "false");
}

void JsonWriter::Null() {
  BeforeValue();
  Put("null");
}

void JsonWriter::RawNumber(std::string_view text) {
  BeforeValue();
  Put(text);
}

void JsonWriter::Number(int64_t value) { RawNumber(std::to_string(value)); }

void JsonWriter::Value(const Variant& v) {
  switch (v.type()) {
    case VT::Empty:
    case VT::Null:
      return Null();
    case VT::Boolean:
      return Bool(v.AsBool());
    case VT::Byte:
    case VT::Integer:
    case VT::Long:
    case VT::Currency:
    case VT::Decimal:
      return RawNumber(CStr(v));
    case VT::Single:
    case VT::Double: {
      const bool single = v.type() == VT::Single;
      const double value = single ? v.AsSingle() : v.AsDouble();
      if (!std::isfinite(value)) return Null();
      return RawNumber(FormatNumber(value, single ? kSingleDigits : kDoubleDigits));
    }
    case VT::Date:
      return String(FormatDate(v.AsDate()));
    case VT::String:
      return String(v.AsString());
    default:
      break;
  }
  if (auto dict = ObjectAs<Dictionary>(v)) return Record(*dict);
  if (auto list = ObjectAs<Vector>(v)) {
    BeginArray();
    for (int32_t i = list->LowerBound(); i <= list->UpperBound(); ++i) {
      const Variant& item = list->Item(i);
      if (HasJsonForm(item)) {
        Value(item);
      } else {
        Null();
      }
    }
    return EndArray();
  }
  Null();
}

void JsonWriter::Record(const Dictionary& record) {
  BeginObject();
  for (int32_t i = 1; i <= record.Count(); ++i) {
    const Variant& value = record.ValueAt(i);
    if (!HasJsonForm(value)) continue;
    Key(record.KeyAt(i));
    Value(value);
  }
  EndObject();
}

}  // namespace qxcgl::cli
