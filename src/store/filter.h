// The filter and sort languages that callers write, compiled to SQL that
// names only known columns and carries every literal as a bound parameter.
// No caller text ever reaches SQL as SQL.
//
// Filter:
//   filter    := [or]                          (blank: every row)
//   or        := and { OR and }
//   and       := not { AND not }
//   not       := NOT not | "(" or ")" | predicate
//   predicate := column compare value
//              | column LIKE text
//              | column IN "(" value { "," value } ")"
//              | column IS [NOT] NULL
//   compare   := = | <> | < | <= | > | >=
//   value     := number | text | date | TRUE | FALSE
//   number    := [+|-] digits [. digits]     text := '...' ('' for a quote)
//   date      := #yyyy-mm-dd[ hh:mm[:ss]]#
// Sort:
//   sort      := [column [ASC|DESC] { "," column [ASC|DESC] }]
// Keywords and column names are matched without regard to case. Anything
// else raises 5 with a description naming the problem and its character
// position, e.g. `Filter: unknown column "Foo" at 1`.
//
// A number beyond a Double, or compared with a Currency column and beyond
// Currency, is refused the same way (`Filter: number out of range at 10`,
// `Filter: amount out of range at 12`).
//
// A text compared with a Date column (with a comparison or in an IN list)
// is a date as the #...# form writes it, 'yyyy-mm-dd[ hh:mm[:ss]]', bound
// as a Date; any other text is refused naming its place, and so is LIKE on
// a Date column. The store keeps dates as day numbers, which a text would
// compare with as text.
//
// Limits, so that every accepted text also runs on the store: a filter
// nests at most 20 levels (each NOT and each parenthesis counts) and holds
// at most 500 predicates and 1000 values in all; a sort names at most 64
// columns. A text beyond one raises 5 saying which, e.g.
// `Filter: nests deeper than 20 levels at 61`, `Filter: more than 500
// conditions at 7001`.
#ifndef QXCGL_STORE_FILTER_H_
#define QXCGL_STORE_FILTER_H_

#include <string>
#include <string_view>
#include <vector>

#include "qxcgl/variant.h"
#include "store/column_list.h"

namespace qxcgl::store {

// An SQL condition and the values of its `?` parameters, in order. The
// condition stands alone: it can be joined with AND without parentheses.
// An empty condition selects every row.
struct CompiledFilter {
  std::string sql;
  std::vector<Variant> params;

  bool empty() const { return sql.empty(); }
};

// Dates are bound as Date values, TRUE and FALSE as Booleans, whole numbers
// that fit in 32 bits as Long and other numbers as Double.
CompiledFilter CompileFilter(std::string_view text, const ColumnList& columns);

// An ORDER BY list such as `"FNumber" ASC, "FName" DESC`; empty for a blank
// text.
std::string CompileSort(std::string_view text, const ColumnList& columns);

// `"column" = ?` with value. REQUIRES: column comes from the program, not
// from a caller.
CompiledFilter ColumnEquals(std::string_view column, Variant value);

// Both conditions (either may be empty).
CompiledFilter BothOf(CompiledFilter a, CompiledFilter b);

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_FILTER_H_
