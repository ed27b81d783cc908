// The encodings of the text files qxcgl reads (CSV for import): UTF-8, and
// GB18030 (which includes GBK), what spreadsheet programs on Chinese systems
// save. Text is decoded to UTF-8 before anything parses it.
#ifndef QXCGL_TOOLS_QXCGL_TEXT_ENCODING_H_
#define QXCGL_TOOLS_QXCGL_TEXT_ENCODING_H_

#include <optional>
#include <string>
#include <string_view>

namespace qxcgl::cli {

enum class TextEncoding {
  kDetect,  // UTF-8, else GB18030 when the bytes are no UTF-8
  kUtf8,
  kGb18030,
};

// The encoding an --encoding value names: "utf-8" (or "utf8"), "gb18030",
// or "gbk" (read as GB18030, its superset), in any case; nullopt for any
// other name.
std::optional<TextEncoding> EncodingNamed(std::string_view name);

// Text in UTF-8 and the encoding it was read in (never kDetect).
struct DecodedText {
  std::string utf8;
  TextEncoding encoding;
};

// bytes as UTF-8 text. A UTF-8 byte-order mark is kept (CSV parsing passes
// over it). kDetect reads the bytes as UTF-8 when they are valid UTF-8 or
// begin with a UTF-8 byte-order mark, otherwise as GB18030 when they decode
// as GB18030 without error. Raises 5 "line N: ..." when they are not valid
// text in the encoding, N the line of the first bad byte sequence (of UTF-8
// when detecting).
DecodedText DecodeText(std::string_view bytes, TextEncoding encoding);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_TEXT_ENCODING_H_
