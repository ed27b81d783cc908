// Aligned plain-text tables for a terminal. Widths are display columns: a
// character counts one column, an East Asian wide character (Chinese names)
// two, so that columns line up on screen.
#ifndef QXCGL_TOOLS_QXCGL_TABLE_H_
#define QXCGL_TOOLS_QXCGL_TABLE_H_

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qxcgl::cli {

// The number of terminal columns utf8 takes.
size_t DisplayWidth(std::string_view utf8);

// text with every control character replaced by a blank, so that a value
// can neither break a row nor send escape sequences to the terminal.
std::string PrintableText(std::string_view text);

enum class Align { Left, Right };

struct Column {
  std::string header;
  Align align = Align::Left;
};

// Prints a header line, a rule of dashes and one line per row, the columns
// two blanks apart; cells are made printable. No blanks end a line.
// REQUIRES: every row has one cell per column.
void PrintTable(std::ostream& out, const std::vector<Column>& columns,
                const std::vector<std::vector<std::string>>& rows);

// Prints "name  value" lines with the values aligned.
void PrintPairs(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_TABLE_H_
