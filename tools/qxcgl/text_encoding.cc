#include "text_encoding.h"

#include <iconv.h>

#include <algorithm>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The line of the first byte sequence that is not UTF-8; nullopt when all
// are. Sequences never span lines, so each line is checked on its own.
std::optional<size_t> FirstBadUtf8Line(std::string_view bytes) {
  size_t line = 1;
  for (size_t start = 0; start < bytes.size(); ++line) {
    const size_t end = std::min(bytes.find('\n', start), bytes.size());
    if (!IsValidUtf8(bytes.substr(start, end - start))) return line;
    start = end + 1;
  }
  return std::nullopt;
}

// Holds an iconv descriptor for its lifetime.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      Raise(err::kInvalidCall, std::string("this system cannot read ") + from + " text");
    }
  }
  ~Converter() { ::iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// bytes decoded from GB18030 into *utf8; otherwise the line of the first
// byte sequence that is not GB18030 (a sequence cut off at the end counts).
std::optional<size_t> FromGb18030(std::string_view bytes, std::string* utf8) {
  const Converter converter("UTF-8", "GB18030");
  std::string in(bytes);
  char* in_at = in.data();
  size_t in_left = in.size();
  // UTF-8 takes at most half as many bytes again: three for a character of
  // two bytes, four for one of four.
  std::string out(bytes.size() + bytes.size() / 2 + 4, '\0');
  char* out_at = out.data();
  size_t out_left = out.size();
  if (::iconv(converter.get(), &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1)) {
    return 1 + static_cast<size_t>(std::count(in.data(), in_at, '\n'));
  }
  out.resize(out.size() - out_left);
  *utf8 = std::move(out);
  return std::nullopt;
}

[[noreturn]] void RaiseBadText(size_t line, std::string_view problem) {
  Raise(err::kInvalidCall, "line " + std::to_string(line) + ": the text is " + std::string(problem));
}

}  // namespace

std::optional<TextEncoding> EncodingNamed(std::string_view name) {
  const std::string lower = ToLower(name);
  if (lower == "utf-8" || lower == "utf8") return TextEncoding::kUtf8;
  if (lower == "gb18030" || lower == "gbk") return TextEncoding::kGb18030;
  return std::nullopt;
}

DecodedText DecodeText(std::string_view bytes, TextEncoding encoding) {
  std::string utf8;
  if (encoding == TextEncoding::kGb18030) {
    if (const auto bad = FromGb18030(bytes, &utf8)) RaiseBadText(*bad, "not valid GB18030");
    return {std::move(utf8), TextEncoding::kGb18030};
  }
  const std::optional<size_t> bad = FirstBadUtf8Line(bytes);
  if (!bad) return {std::string(bytes), TextEncoding::kUtf8};
  if (encoding == TextEncoding::kUtf8 || bytes.starts_with(kByteOrderMark)) {
    RaiseBadText(*bad, "not valid UTF-8");
  }
  if (FromGb18030(bytes, &utf8)) RaiseBadText(*bad, "neither UTF-8 nor GB18030");
  return {std::move(utf8), TextEncoding::kGb18030};
}

}  // namespace qxcgl::cli
