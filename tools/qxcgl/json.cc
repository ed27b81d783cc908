/*
 * Turns text and record values (Variants) into JSON. JsonQuote and JsonWriter share AppendQuoted,
 * which copies plain ASCII runs whole, escapes quotes, backslashes and other ASCII control bytes,
 * keeps valid UTF-8 sequences and writes U+FFFD for each byte that starts none. JsonWriter
 * collects output in buffer_ and keeps one Level per open object or array, so BeforeValue can
 * place the comma, newline and indentation before each value except the one right after a Key.
 * Value dispatches on the Variant's type and recurses through Record and Vector items. The
 * destructor ends the document and hands what is left in the buffer to the stream.
 */
#include "json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <span>

#include "qxcgl/convert.h"
#include "qxcgl/vector.h"

namespace qxcgl::cli {
namespace {

// Digit counts handed to FormatNumber for Single and Double values respectively.
constexpr int kSingleDigits = 7;
constexpr int kDoubleDigits = 15;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the valid UTF-8 sequence that starts text, 0 when none does.
size_t ValidSequenceLength(std::string_view text) {
  // Bytes are read as unsigned so that leads and continuation bytes compare against 0x80 and
  // above; AppendQuoted calls this only with a first byte at or above 0x80, so text is never empty
  // here.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  uint32_t min = 0;
  uint32_t cp = 0;
  if (lead < 0x80) return 1;
  // Leads 0xC0 and 0xC1 fall to the final else, since they could only start overlong two-byte
  // forms.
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
  // A sequence cut off by the end of text is invalid, so its lead and then each following
  // continuation byte become one replacement character apiece.
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // cp collects the payload bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC, which is at least
    // min 0x800, so 3 is returned.
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  // Overlong forms (below min), values past U+10FFFF and UTF-16 surrogates are refused, as UTF-8
  // requires.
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
  constexpr char kHex[] = "0123456789abcdef";
  const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
  out.append(escaped, sizeof escaped);
}

// Printable ASCII other than the quote and the backslash: copied as it is.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  // Every byte outside the loop's range, meaning control bytes, DEL and all bytes from 0x80, stays
  // false and takes the slow path in AppendQuoted.
  for (int c = 0x20; c < 0x7F; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

// Appends text as a JSON string, copying runs of plain text whole.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    size_t plain = 0;
    while (plain < text.size() && kPlain[static_cast<unsigned char>(text[plain])]) ++plain;
    out.append(text.data(), plain);
    text.remove_prefix(plain);
    // Stops when the text ends on a plain run.
    if (text.empty()) break;
    const auto c = static_cast<unsigned char>(text[0]);
    // A non-plain ASCII byte is a quote, backslash, control byte or DEL, and is escaped.
    if (c < 0x80) {
      AppendEscaped(out, c);
      text.remove_prefix(1);
      continue;
    }
    const size_t length = ValidSequenceLength(text);
    // An invalid byte is replaced on its own and scanning resumes at the next byte, so a broken
    // sequence yields one U+FFFD per byte.
    if (length == 0) {
      out += kReplacement;
      text.remove_prefix(1);
    } else {
      out.append(text.data(), length);
      text.remove_prefix(length);
    }
  }
  out += '"';
}

// A Currency in the text CStr gives it: the whole part, then the fraction
// without trailing zeros.
std::string_view CurrencyText(Currency value, std::span<char, 32> buf) {
  // The magnitude is computed in unsigned arithmetic so that even the most negative scaled value
  // negates without overflow.
  const bool negative = value.scaled < 0;
  const uint64_t magnitude =
      negative ? uint64_t{0} - static_cast<uint64_t>(value.scaled) : static_cast<uint64_t>(value.scaled);
  char* p = buf.data();
  if (negative) *p++ = '-';
  // scaled holds ten-thousandths: scaled 123450 gives the whole part 12 and the fraction 3450.
  p = std::to_chars(p, buf.data() + buf.size(), magnitude / 10000).ptr;
  uint64_t fraction = magnitude % 10000;
  if (fraction != 0) {
    int places = 4;
    // Trailing zeros are dropped: 3450 becomes 345 with 3 places, giving 12.345; the loop ends
    // because fraction is nonzero here.
    while (fraction % 10 == 0) {
      fraction /= 10;
      --places;
    }
    *p++ = '.';
    char* end = p + places;
    // Digits are written right to left over exactly places characters, so leading zeros survive:
    // fraction 5 with 4 places gives .0005.
    for (char* q = end; q > p; fraction /= 10) *--q = static_cast<char>('0' + fraction % 10);
    p = end;
  }
  return {buf.data(), static_cast<size_t>(p - buf.data())};
}

// Below this magnitude a whole Double has at most 15 digits, so its text is
// the whole number's.
constexpr double kExactWhole = 1e15;

}  // namespace

std::string JsonQuote(std::string_view text) {
  std::string out;
  // Room for the text and its two quotes; escapes and replacements grow the string past that.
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
      // Only the two object types Value can write have a JSON form; any other object has none.
      return ObjectAs<Dictionary>(v) != nullptr || ObjectAs<Vector>(v) != nullptr;
    default:
      return true;
  }
}

// Reserved past kFlushSize so that the append crossing the flush threshold usually fits without
// reallocating.
JsonWriter::JsonWriter(std::ostream& out) : out_(out) { buffer_.reserve(kFlushSize + 4096); }

JsonWriter::~JsonWriter() {
  // A writer that wrote nothing adds no newline and flushes an empty buffer.
  if (wrote_any_) Put("\n");
  Flush();
}

void JsonWriter::Put(std::string_view text) {
  buffer_ += text;
  // The buffer is handed on once it reaches kFlushSize, so the stream gets pieces of at least that
  // size except for the last.
  if (buffer_.size() >= kFlushSize) Flush();
}

void JsonWriter::Flush() {
  out_ << buffer_;
  buffer_.clear();
}

void JsonWriter::NewLine() {
  constexpr std::string_view kIndent = "\n                                ";
  // Two blanks per open level: three levels give a newline and six blanks, taken from kIndent in
  // one append, and any width beyond what kIndent holds is added a blank at a time.
  size_t width = 2 * levels_.size();
  buffer_ += kIndent.substr(0, 1 + std::min(width, kIndent.size() - 1));
  for (width -= std::min(width, kIndent.size() - 1); width > 0; --width) buffer_ += ' ';
}

void JsonWriter::BeforeValue() {
  wrote_any_ = true;
  // The value after a Key gets no comma or newline, because Key already placed them before writing
  // the quoted name.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  // The top-level value starts the document with nothing before it.
  if (levels_.empty()) return;
  // count grows once per array item or object member (a Key calls here, its value does not), and
  // each one after the first is preceded by a comma.
  if (levels_.back().count++ > 0) buffer_ += ',';
  NewLine();
}

void JsonWriter::BeginObject() {
  BeforeValue();
  Put("{");
  // The level is pushed after the bracket, so the bracket sits at the outer level's indentation.
  levels_.push_back({true, 0});
}

void JsonWriter::BeginArray() {
  BeforeValue();
  Put("[");
  levels_.push_back({false, 0});
}

void JsonWriter::Close(char bracket) {
  // An empty container closes as {} or [] on one line; otherwise the level is popped first, so the
  // closing bracket goes on a new line at the outer level's indentation.
  const bool empty = levels_.back().count == 0;
  levels_.pop_back();
  if (!empty) NewLine();
  Put(std::string_view(&bracket, 1));
}

void JsonWriter::EndObject() { Close('}'); }

void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  // The quoted key goes straight into buffer_, not through Put, so it triggers no flush.
  AppendQuoted(buffer_, key);
  buffer_ += ": ";
  after_key_ = true;
}

void JsonWriter::QuotedKey(size_t column, std::string_view key) {
  // keys_ grows to cover column, and new entries start with an empty name.
  if (column >= keys_.size()) keys_.resize(column + 1);
  QuotedName& cached = keys_[column];
  // Comparing names keeps the cache right when records in one run carry different keys at the same
  // column.
  if (cached.name != key) {
    cached.name = key;
    cached.quoted.clear();
    AppendQuoted(cached.quoted, key);
    cached.quoted += ": ";
  }
  BeforeValue();
  buffer_ += cached.quoted;
  after_key_ = true;
}

void JsonWriter::String(std::string_view text) {
  BeforeValue();
  AppendQuoted(buffer_, text);
  // AppendQuoted writes to buffer_ directly, bypassing Put, so the flush check is repeated here.
  if (buffer_.size() >= kFlushSize) Flush();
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

void JsonWriter::Number(int64_t value) {
  char buf[24];
  // 24 characters hold any int64 with its sign, so to_chars cannot run out of room.
  RawNumber({buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf)});
}

void JsonWriter::Value(const Variant& v) {
  switch (v.type()) {
    case VT::Empty:
    case VT::Null:
      return Null();
    case VT::Boolean:
      return Bool(v.AsBool());
    case VT::Byte:
      return Number(v.AsByte());
    case VT::Integer:
      return Number(v.AsInteger());
    case VT::Long:
      return Number(v.AsLong());
    case VT::Currency: {
      char buf[32];
      return RawNumber(CurrencyText(v.AsCurrency(), buf));
    }
    case VT::Decimal:
      return RawNumber(CStr(v));
    case VT::Single:
    case VT::Double: {
      const bool single = v.type() == VT::Single;
      const double value = single ? v.AsSingle() : v.AsDouble();
      // NaN and infinities have no JSON number and are written as null.
      if (!std::isfinite(value)) return Null();
      // Whole Doubles under 1e15 in magnitude are written as integers: 3.0 gives 3 and -42.0 gives
      // -42; Singles always go through FormatNumber.
      if (!single && std::abs(value) < kExactWhole && value == std::trunc(value))
        return Number(static_cast<int64_t>(value));
      return RawNumber(FormatNumber(value, single ? kSingleDigits : kDoubleDigits));
    }
    case VT::Date:
      // Dates become JSON strings in FormatDate's default form.
      return String(FormatDate(v.AsDate()));
    case VT::String:
      return String(v.AsString());
    default:
      break;
  }
  // Objects get here: a Dictionary is written as an object by Record, and a Vector as an array
  // from LowerBound to UpperBound inclusive.
  if (auto dict = ObjectAs<Dictionary>(v)) return Record(*dict);
  if (auto list = ObjectAs<Vector>(v)) {
    BeginArray();
    for (int32_t i = list->LowerBound(); i <= list->UpperBound(); ++i) {
      const Variant& item = list->Item(i);
      // An item with no JSON form becomes null rather than being dropped, so the array keeps one
      // entry per index.
      if (HasJsonForm(item)) {
        Value(item);
      } else {
        Null();
      }
    }
    return EndArray();
  }
  // Error values, byte arrays and other objects that reach here are written as null.
  Null();
}

void JsonWriter::Record(const Dictionary& record) {
  BeginObject();
  // Dictionary positions run from 1, while the key cache is indexed from 0, hence i - 1.
  for (int32_t i = 1; i <= record.Count(); ++i) {
    const Variant& value = record.ValueAt(i);
    // A value with no JSON form drops its key too, so no key is left without a value.
    if (!HasJsonForm(value)) continue;
    QuotedKey(static_cast<size_t>(i - 1), record.KeyAt(i));
    Value(value);
  }
  EndObject();
}

}  // namespace qxcgl::cli
