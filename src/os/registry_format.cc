/*
 * Converts a RegistryTree to and from its checksummed text form. SerializeRegistry writes a
 * header, then one K line per key in the tree's folded-path order with that key's V lines after
 * it, and seals the text with a CRC-32 line. ParseRegistry checks the header, the version and the
 * checksum before ParseBody rebuilds the keys and values into a scratch tree. The caller's tree
 * therefore changes only when the whole text is accepted.
 */
#include "os/registry_format.h"

#include <array>
#include <charconv>
#include <optional>

namespace qxcgl::os {
namespace {

constexpr std::string_view kMagic = "qxcgl-registry ";
constexpr uint32_t kVersion = 1;
constexpr std::string_view kChecksumTag = "crc32 ";
constexpr char kHexDigits[] = "0123456789abcdef";

// A table-driven reflected CRC-32 whose table is built once, on the first call; the initial and
// final inversions make empty input yield 0.
uint32_t Crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFFu] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Eight lower-case hex digits, most significant nibble first, so a CRC of 0x1A2B3C4D is written as
// "crc32 1a2b3c4d". ParseRegistry rebuilds this line and compares it as text, so upper-case digits
// also count as damage.
std::string ChecksumLine(std::string_view covered) {
  std::string line(kChecksumTag);
  const uint32_t crc = Crc32(covered);
  for (int shift = 28; shift >= 0; shift -= 4) line += kHexDigits[(crc >> shift) & 0xFu];
  line += '\n';
  return line;
}

// Printable ASCII except the blank and the three bytes that quoting, escaping and path separation
// rely on; every other byte is written as a %xx escape.
bool IsPlain(unsigned char c) { return c >= '!' && c <= '~' && c != '"' && c != '%' && c != '\\'; }

void AppendByteHex(unsigned char byte, std::string* out) {
  out->push_back(kHexDigits[byte >> 4]);
  out->push_back(kHexDigits[byte & 0xFu]);
}

void AppendEscaped(std::string_view text, std::string* out) {
  for (unsigned char c : text) {
    if (IsPlain(c)) {
      out->push_back(static_cast<char>(c));
    } else {
      out->push_back('%');
      AppendByteHex(c, out);
    }
  }
}

void AppendQuoted(std::string_view text, std::string* out) {
  out->push_back('"');
  AppendEscaped(text, out);
  out->push_back('"');
}

// Components are escaped, so the raw '\' separators between them stay unambiguous.
void AppendPath(const KeyPath& path, std::string* out) {
  out->push_back('"');
  for (size_t i = 0; i < path.size(); ++i) {
    if (i > 0) out->push_back('\\');
    AppendEscaped(path[i], out);
  }
  out->push_back('"');
}

// Accepts lower-case digits only, matching what AppendByteHex writes.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<unsigned char> ParseByteHex(std::string_view two) {
  if (two.size() != 2) return std::nullopt;
  const int high = HexValue(two[0]);
  const int low = HexValue(two[1]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<unsigned char>(high * 16 + low);
}

// The inner text of a "..." field with its escapes undone; only the canonical
// escaping that AppendQuoted writes is accepted.
std::optional<std::string> ParseEscaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsPlain(c)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (c != '%') return std::nullopt;
    // substr stops at the end of the text, so a '%' followed by fewer than two bytes gives a short
    // view, which ParseByteHex rejects.
    const auto byte = ParseByteHex(text.substr(i + 1, 2));
    // An escape of a byte that could have been written plain, such as %41, is refused, so only the
    // spelling AppendEscaped produces is accepted.
    if (!byte || IsPlain(*byte)) return std::nullopt;
    out.push_back(static_cast<char>(*byte));
    i += 2;
  }
  return out;
}

std::optional<std::string_view> Unquote(std::string_view field) {
  if (field.size() < 2 || field.front() != '"' || field.back() != '"') return std::nullopt;
  return field.substr(1, field.size() - 2);
}

std::optional<KeyPath> ParsePath(std::string_view field) {
  const auto inner = Unquote(field);
  if (!inner) return std::nullopt;
  KeyPath path;
  // Empty quotes are the root. Otherwise every component between separators must decode to
  // non-empty text, so a leading, trailing or doubled '\' makes the path invalid.
  if (inner->empty()) return path;
  std::string_view rest = *inner;
  while (true) {
    const size_t separator = rest.find('\\');
    auto component = ParseEscaped(rest.substr(0, separator));
    if (!component || component->empty()) return std::nullopt;
    path.push_back(std::move(*component));
    if (separator == std::string_view::npos) return path;
    rest.remove_prefix(separator + 1);
  }
}

std::optional<uint32_t> ParseDecimal(std::string_view text) {
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole field must be digits whose value fits in uint32_t; trailing characters, a sign or an
  // overflow all fail.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text) {
  // Two lower-case digits per byte. An empty field is valid and gives no bytes, which is how an
  // empty value is serialized.
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const auto byte = ParseByteHex(text.substr(i, 2));
    if (!byte) return std::nullopt;
    bytes.push_back(*byte);
  }
  return bytes;
}

// Splits on every single blank. Two blanks in a row produce an empty field, and an empty line
// gives one empty field; neither matches the tag and field count of a K or V line.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const size_t blank = line.find(' ');
    fields.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) return fields;
    line.remove_prefix(blank + 1);
  }
}

// Parses the key and value lines between the header and the checksum line.
bool ParseBody(std::string_view body, RegistryTree* tree) {
  bool seen_root = false;
  KeyPath current;
  while (!body.empty()) {
    // Every body line ends in '\n', because the body stops right after the newline that comes
    // before the checksum line; so eol is never npos here.
    const size_t eol = body.find('\n');
    const auto fields = SplitFields(body.substr(0, eol));
    body.remove_prefix(eol + 1);
    if (fields[0] == "K" && fields.size() == 2) {
      auto path = ParsePath(fields[1]);
      if (!path) return false;
      if (!seen_root) {
        // The root comes first, exactly once; the tree holds it already.
        if (!path->empty()) return false;
        seen_root = true;
      } else {
        // After the root, a key is accepted only once its parent has been added, which holds for
        // serialized text because keys are written in folded-path order. AddKey fails on a
        // case-insensitive repeat of an earlier key.
        if (path->empty()) return false;
        const KeyPath parent(path->begin(), path->end() - 1);
        if (!tree->HasKey(parent) || !tree->AddKey(*path)) return false;
      }
      current = std::move(*path);
    } else if (fields[0] == "V" && fields.size() == 4 && seen_root) {
      const auto type = ParseDecimal(fields[1]);
      const auto quoted_name = Unquote(fields[2]);
      const auto name = quoted_name ? ParseEscaped(*quoted_name) : std::nullopt;
      const auto data = ParseHexBytes(fields[3]);
      // FindValue rejects a second value on this key whose name folds to the same text as a value
      // already set.
      if (!type || !name || !data || tree->FindValue(current, *name)) return false;
      tree->SetValue(current, *name, *type, *data);
    } else {
      return false;
    }
  }
  // An empty body has no root line and so counts as damaged.
  return seen_root;
}

}  // namespace

std::string SerializeRegistry(const RegistryTree& tree) {
  std::string out(kMagic);
  out += std::to_string(kVersion);
  out += '\n';
  // The root, stored under "", comes first and every key follows its parent, which ParseBody
  // requires.
  for (const auto& [folded, key] : tree.keys()) {
    out += "K ";
    AppendPath(key.path, &out);
    out += '\n';
    for (const auto& [folded_name, value] : key.values) {
      out += "V ";
      out += std::to_string(value.type);
      out += ' ';
      AppendQuoted(value.name, &out);
      out += ' ';
      // Empty data leaves the line ending in a blank, which SplitFields reads as an empty fourth
      // field.
      for (uint8_t byte : value.data) AppendByteHex(byte, &out);
      out += '\n';
    }
  }
  return SealRegistryText(std::move(out));
}

std::string SealRegistryText(std::string lines) {
  lines += ChecksumLine(lines);
  return lines;
}

RegistryParse ParseRegistry(std::string_view text, RegistryTree* tree) {
  const size_t header_end = text.find('\n');
  if (header_end == std::string_view::npos || !text.starts_with(kMagic)) {
    return RegistryParse::kDamaged;
  }
  const auto version = ParseDecimal(text.substr(kMagic.size(), header_end - kMagic.size()));
  if (!version) return RegistryParse::kDamaged;
  // A newer version is reported before the trailing-newline and checksum checks, so such a file is
  // recognized even when its later layout differs.
  if (*version > kVersion) return RegistryParse::kNewerVersion;
  if (*version != kVersion || text.back() != '\n') return RegistryParse::kDamaged;

  // Finds the newline that comes before the last line. For a text that is only the header line,
  // rfind finds none, npos + 1 wraps to 0, and the check below rejects it because 0 is not past
  // header_end.
  const size_t checksum_start = text.rfind('\n', text.size() - 2) + 1;
  if (checksum_start <= header_end ||
      text.substr(checksum_start) != ChecksumLine(text.substr(0, checksum_start))) {
    return RegistryParse::kDamaged;
  }
  RegistryTree parsed;
  // Parses into a local tree that is moved out only on success, so damaged text leaves *tree as it
  // was.
  if (!ParseBody(text.substr(header_end + 1, checksum_start - header_end - 1), &parsed)) {
    return RegistryParse::kDamaged;
  }
  *tree = std::move(parsed);
  return RegistryParse::kOk;
}

}  // namespace qxcgl::os
