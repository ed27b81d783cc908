#include "store/filter.h"

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/connection.h"
#include "store/filter_lexer.h"

namespace qxcgl::store {

namespace {

// The limits of one text. Each keeps the compiled statement well inside
// what SQLite runs with its default limits: its parser holds 100 symbols
// (one level of parentheses takes up to three, and the statement around the
// filter some more), an expression may be 1000 levels deep (a chain of n
// conditions is n deep), a statement may bind 32766 parameters (999 before
// SQLite 3.32) and sort by 2000 terms. A text beyond a limit is refused
// before any SQL runs.
//
// Deepest nesting of parentheses and NOTs.
constexpr int kMaxDepth = 20;
// Most conditions (comparisons, LIKE, IN, IS NULL) in one filter.
constexpr size_t kMaxConditions = 500;
// Most literals one filter may carry.
constexpr size_t kMaxValues = 1000;
// Most columns in one sort order.
constexpr size_t kMaxSortColumns = 64;

// The current word as a known column, in its canonical spelling; moves on.
const std::string& TakeColumn(FilterLexer& lexer, const ColumnList& columns) {
  const Token& token = lexer.current();
  if (token.kind != TokenKind::kWord || lexer.AtKeyword()) {
    lexer.Fail("expected a column", token.offset);
  }
  const std::string* column = columns.Find(token.source);
  if (column == nullptr) {
    lexer.Fail("unknown column " + FilterLexer::Quote(token.source), token.offset);
  }
  lexer.Advance();
  return *column;
}

// A piece of condition; grouped when it is enclosed in parentheses.
struct Condition {
  std::string sql;
  bool grouped = false;
};

class FilterParser {
 public:
  FilterParser(std::string_view text, const ColumnList& columns)
      : lexer_(text, "Filter"), columns_(columns) {}

  CompiledFilter Parse() {
    if (lexer_.current().kind == TokenKind::kEnd) return {};
    Condition condition = ParseOr();
    if (lexer_.current().kind != TokenKind::kEnd) lexer_.FailUnexpected();
    return {std::move(condition.sql), std::move(params_)};
  }

 private:
  // Counts one level of nesting for its lifetime.
  class Nesting {
   public:
    // offset: where the level opens, for the message.
    Nesting(FilterParser& parser, size_t offset) : parser_(parser) {
      if (++parser_.depth_ > kMaxDepth) {
        parser_.lexer_.Fail("nests deeper than " + std::to_string(kMaxDepth) + " levels", offset);
      }
    }
    ~Nesting() { --parser_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    FilterParser& parser_;
  };

  Condition ParseOr() { return ParseJoined("OR", &FilterParser::ParseAnd); }
  Condition ParseAnd() { return ParseJoined("AND", &FilterParser::ParseNot); }

  // operand { keyword operand }, grouped in parentheses when there are two
  // or more.
  Condition ParseJoined(std::string_view keyword, Condition (FilterParser::*operand)()) {
    Condition first = (this->*operand)();
    if (!lexer_.TakeKeyword(keyword)) return first;
    std::string sql = "(" + first.sql;
    do {
      sql += ' ';
      sql += keyword;
      sql += ' ';
      sql += (this->*operand)().sql;
    } while (lexer_.TakeKeyword(keyword));
    sql += ')';
    return {std::move(sql), true};
  }

  Condition ParseNot() {
    const size_t offset = lexer_.current().offset;
    if (lexer_.TakeKeyword("NOT")) {
      Nesting nesting(*this, offset);
      Condition inner = ParseNot();
      return {"NOT " + (inner.grouped ? inner.sql : "(" + inner.sql + ")"), false};
    }
    if (lexer_.current().kind == TokenKind::kOpen) {
      Nesting nesting(*this, offset);
      lexer_.Advance();
      Condition inner = ParseOr();
      Expect(TokenKind::kClose, "expected \")\"");
      return inner;
    }
    return ParsePredicate();
  }

  Condition ParsePredicate() {
    if (++conditions_ > kMaxConditions) {
      lexer_.Fail("more than " + std::to_string(kMaxConditions) + " conditions",
                  lexer_.current().offset);
    }
    const std::string& name = TakeColumn(lexer_, columns_);
    const std::string column = QuoteIdentifier(name);
    column_type_ = columns_.TypeOf(name);
    const Token& token = lexer_.current();
    const size_t operator_offset = token.offset;
    if (token.kind == TokenKind::kCompare) {
      const std::string op(token.source);
      lexer_.Advance();
      return {column + " " + op + " " + TakeValue()};
    }
    if (lexer_.TakeKeyword("LIKE")) {
      // A pattern matches text; the store keeps dates as day numbers.
      if (column_type_ == VT::Date) lexer_.Fail(name + " holds dates, which LIKE cannot match", operator_offset);
      if (lexer_.current().kind != TokenKind::kText) {
        lexer_.Fail("expected a text", lexer_.current().offset);
      }
      // Without regard to the case of ASCII letters, whatever the column's
      // type and collation, alike on both stores: SQLite's LIKE ignores
      // case and collation, PostgreSQL's takes both, and refuses the
      // case-blind collation of the ledgers' number and name columns.
      // The collation "binary" is SQLite's own; server ledgers define it.
      return {"lower(CAST(" + column + " AS TEXT) COLLATE \"binary\") LIKE lower(" + TakeValue() + ")"};
    }
    if (lexer_.TakeKeyword("IN")) {
      Expect(TokenKind::kOpen, "expected \"(\"");
      std::string sql = column + " IN (" + TakeValue();
      while (lexer_.current().kind == TokenKind::kComma) {
        lexer_.Advance();
        sql += ", " + TakeValue();
      }
      Expect(TokenKind::kClose, "expected \")\"");
      return {sql + ")"};
    }
    if (lexer_.TakeKeyword("IS")) {
      const bool negated = lexer_.TakeKeyword("NOT");
      if (!lexer_.TakeKeyword("NULL")) lexer_.Fail("expected NULL", lexer_.current().offset);
      return {column + (negated ? " IS NOT NULL" : " IS NULL")};
    }
    lexer_.Fail("expected an operator", operator_offset);
  }

  // The current literal as a parameter; moves on.
  std::string TakeValue() {
    const Token& token = lexer_.current();
    if (params_.size() >= kMaxValues) {
      lexer_.Fail("more than " + std::to_string(kMaxValues) + " values", token.offset);
    }
    switch (token.kind) {
      case TokenKind::kNumber:
        params_.push_back(column_type_ == VT::Currency ? Variant(Amount(token)) : token.value);
        lexer_.Advance();
        break;
      case TokenKind::kText:
        params_.push_back(column_type_ == VT::Date ? Variant(DateOf(token)) : token.value);
        lexer_.Advance();
        break;
      case TokenKind::kDate:
        params_.push_back(token.value);
        lexer_.Advance();
        break;
      default:
        if (lexer_.TakeKeyword("TRUE")) {
          params_.emplace_back(true);
        } else if (lexer_.TakeKeyword("FALSE")) {
          params_.emplace_back(false);
        } else {
          lexer_.Fail("expected a value", token.offset);
        }
    }
    return "?";
  }

  // A number compared with a Currency column, as a Currency.
  Currency Amount(const Token& token) const {
    try {
      return CCur(Variant(std::string(token.source)));
    } catch (const AutomationError&) {
      lexer_.Fail("amount out of range", token.offset);
    }
  }

  // A text compared with a Date column, as a Date: never compared as text
  // with the day numbers the store keeps.
  Date DateOf(const Token& token) const {
    const std::optional<Date> date = ReadDate(token.value.AsString());
    if (!date) lexer_.Fail("expected a date as 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM[:SS]'", token.offset);
    return *date;
  }

  void Expect(TokenKind kind, std::string_view problem) {
    if (lexer_.current().kind != kind) lexer_.Fail(problem, lexer_.current().offset);
    lexer_.Advance();
  }

  FilterLexer lexer_;
  const ColumnList& columns_;
  std::vector<Variant> params_;
  VT column_type_ = VT::Variant;  // the marked type of the current condition's column
  int depth_ = 0;
  size_t conditions_ = 0;
};

}  // namespace

CompiledFilter CompileFilter(std::string_view text, const ColumnList& columns) {
  return FilterParser(text, columns).Parse();
}

std::string CompileSort(std::string_view text, const ColumnList& columns) {
  FilterLexer lexer(text, "Sort");
  std::string sql;
  size_t count = 0;
  while (lexer.current().kind != TokenKind::kEnd) {
    if (!sql.empty()) {
      if (lexer.current().kind != TokenKind::kComma) lexer.FailUnexpected();
      lexer.Advance();
      sql += ", ";
    }
    if (++count > kMaxSortColumns) {
      lexer.Fail("more than " + std::to_string(kMaxSortColumns) + " columns",
                 lexer.current().offset);
    }
    sql += QuoteIdentifier(TakeColumn(lexer, columns));
    if (lexer.TakeKeyword("DESC")) {
      sql += " DESC";
    } else {
      lexer.TakeKeyword("ASC");
      sql += " ASC";
    }
  }
  return sql;
}

CompiledFilter ColumnEquals(std::string_view column, Variant value) {
  return {QuoteIdentifier(column) + " = ?", {std::move(value)}};
}

CompiledFilter BothOf(CompiledFilter a, CompiledFilter b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  a.sql = "(" + a.sql + " AND " + b.sql + ")";
  a.params.insert(a.params.end(), std::make_move_iterator(b.params.begin()),
                  std::make_move_iterator(b.params.end()));
  return a;
}

}  // namespace qxcgl::store
