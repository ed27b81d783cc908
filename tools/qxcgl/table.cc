/*
 * Lays out plain-text tables in terminal display columns. DisplayWidth counts one column per
 * character through CharLength and adds one more for each code point that DecodeAt decodes into
 * kWideRanges. PrintTable and PrintPairs measure all cells first, then pad each cell to its
 * column's width with AppendCell and print each line through PrintLine, which drops trailing
 * blanks.
 */
#include "table.h"

#include <algorithm>
#include <array>

#include "qxcgl/convert.h"

namespace qxcgl::cli {
namespace {

// Code point ranges that terminals draw two columns wide: Hangul Jamo, CJK
// radicals to Yi, Hangul syllables, CJK compatibility ideographs, vertical
// and small forms, full-width forms, emoji and the supplementary ideographs.
constexpr std::array<std::pair<uint32_t, uint32_t>, 13> kWideRanges = {{
    {0x1100, 0x115F},
    {0x2E80, 0x303E},
    {0x3041, 0x33FF},
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},
    {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F64F},
    {0x20000, 0x3FFFD},
}};

bool IsWide(uint32_t cp) {
  // A linear scan over the 13 ranges, both ends inclusive.
  return std::any_of(kWideRanges.begin(), kWideRanges.end(),
                     [cp](const auto& r) { return cp >= r.first && cp <= r.second; });
}

// The code point of the UTF-8 sequence at text[i] (leniently: malformed bytes
// give what their bits say) and its length.
uint32_t DecodeAt(std::string_view text, size_t i, size_t& length) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // The lead byte gives the length: 0xE4 gives 3, while a stray continuation byte (0x80 to 0xBF)
  // or an ASCII byte gives 1.
  length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // A sequence cut off by the end of text is shortened, so the loop below never reads past the
  // end.
  length = std::min(length, text.size() - i);
  // The mask keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4; E4 B8
  // 80 gives (0x4 << 12) | (0x38 << 6) | 0 = 0x4E00, inside a wide range.
  uint32_t cp = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  return cp;
}

size_t WideCount(std::string_view text) {
  size_t wide = 0;
  // DecodeAt always sets length to at least 1, so i always moves forward and the loop ends.
  for (size_t i = 0, length = 0; i < text.size(); i += length) {
    if (IsWide(DecodeAt(text, i, length))) ++wide;
  }
  return wide;
}

void AppendCell(std::string& line, const std::string& text, size_t width, Align align) {
  // width must be at least the text's display width, since the size_t subtraction would otherwise
  // wrap; the callers pass maxima taken over every cell.
  const std::string pad(width - DisplayWidth(text), ' ');
  line += align == Align::Right ? pad + text : text + pad;
}

void PrintLine(std::ostream& out, std::string line) {
  // On an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
  // is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  out << line << '\n';
}

}  // namespace

size_t DisplayWidth(std::string_view utf8) { return CharLength(utf8) + WideCount(utf8); }

std::string PrintableText(std::string_view text) {
  std::string out(text);
  // The test is per byte; UTF-8 multibyte sequences use only bytes from 0x80 up, so wide
  // characters pass through unchanged.
  std::replace_if(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; },
                  ' ');
  return out;
}

void PrintTable(std::ostream& out, const std::vector<Column>& columns,
                const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::vector<std::string>> lines;
  lines.reserve(rows.size() + 2);
  std::vector<std::string> header;
  for (const Column& c : columns) header.push_back(c.header);
  lines.push_back(header);
  // A placeholder row of empty cells holds the rule's place; it adds nothing to the widths and
  // becomes dashes once the widths are known.
  lines.emplace_back(columns.size());
  for (const auto& row : rows) {
    std::vector<std::string> cells;
    for (const std::string& cell : row) cells.push_back(PrintableText(cell));
    lines.push_back(std::move(cells));
  }
  std::vector<size_t> widths(columns.size(), 0);
  for (const auto& line : lines) {
    // The header row takes part, so each column is at least as wide as its header.
    for (size_t c = 0; c < columns.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(line[c]));
  }
  for (size_t c = 0; c < columns.size(); ++c) lines[1][c] = std::string(widths[c], '-');
  for (const auto& cells : lines) {
    std::string line;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) line += "  ";
      AppendCell(line, cells[c], widths[c], columns[c].align);
    }
    PrintLine(out, std::move(line));
  }
}

void PrintPairs(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& pairs) {
  size_t width = 0;
  // Names are measured before PrintableText, which replaces byte for byte, so the widths still
  // match.
  for (const auto& [name, value] : pairs) width = std::max(width, DisplayWidth(name));
  for (const auto& [name, value] : pairs) {
    std::string line;
    AppendCell(line, PrintableText(name), width, Align::Left);
    PrintLine(out, line + "  " + PrintableText(value));
  }
}

}  // namespace qxcgl::cli
