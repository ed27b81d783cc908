/*
 * Validates and completes the item details on voucher lines, and checks each voucher's analysis as
 * a whole. Resolve finds a detail's item class by identifier or, when that is 0, by number
 * ignoring case, then finds its item within that class the same way. It raises when either is
 * missing or unknown, or when the item has sub-items or is marked deleted. CheckLineDetails runs
 * Resolve over a line record's _Details. DetailRules::BeforeStore runs it for each stored detail
 * row and writes the resolved numbers and names into the row's values. CheckLineAnalysis queries a
 * voucher's stored lines for the first missing, extra or doubled detail and the first line without
 * a proper unit.
 */
#include "suite/books/line_analysis.h"

#include <memory>
#include <optional>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "qxcgl/vector.h"
#include "store/errors.h"
#include "suite/data/record_io.h"

namespace qxcgl::books {
namespace {

// An absent, Empty or Null item gives 0, which the lookups below read as "find by number".
int32_t LongItem(const Dictionary& record, std::string_view key) {
  Variant value;
  if (!record.Lookup(key, &value) || value.IsEmptyOrNull()) return 0;
  return CLng(ValueOf(value));
}

// A detail's class and item as the ledger holds them.
struct ResolvedDetail {
  int32_t class_id = 0;
  std::string class_number, class_name;
  int32_t item_id = 0;
  std::string item_number, item_name, item_full_name;
};

// The class and item a detail names. Raises naming `where` ("line 2")
// when either is missing or unknown, or the item is no usable detail item.
ResolvedDetail Resolve(store::Connection& ledger, const Dictionary& detail, const std::string& where) {
  ResolvedDetail found;
  // When ?1 is nonzero only the identifier matches. When ?1 is 0 the number matches, ignoring
  // case. A nonzero identifier that matches nothing fails even if the number would match.
  std::unique_ptr<store::Statement> item_class =
      ledger.Prepare("SELECT FItemClassID, FNumber, FName FROM t_ItemClass WHERE FItemClassID = ?1 OR "
                     "(?1 = 0 AND FNumber = ?2 COLLATE NOCASE)");
  const std::string class_number = data::RecordText(detail, "FItemClassNumber");
  item_class->Bind(1, Variant(LongItem(detail, "FItemClassID")));
  item_class->Bind(2, Variant(class_number));
  if (!item_class->Step()) {
    // kMissingValue only when neither identifier nor number is given. Otherwise kBrokenReference,
    // naming the number when one is given, else the identifier's text.
    if (class_number.empty() && LongItem(detail, "FItemClassID") == 0) {
      Raise(store::kMissingValue, where + ": a detail names no item class");
    }
    Raise(store::kBrokenReference,
          where + ": there is no item class " + (class_number.empty() ? data::RecordText(detail, "FItemClassID") : class_number));
  }
  found.class_id = CLng(item_class->Column(0));
  found.class_number = CStr(item_class->Column(1));
  found.class_name = CStr(item_class->Column(2));
  // Names the class in the messages that follow, e.g. "item class 01 Customers".
  const std::string of_class = "item class " + found.class_number + " " + found.class_name;

  std::unique_ptr<store::Statement> item = ledger.Prepare(
      "SELECT FItemID, FNumber, FName, FFullName, FDetail, FDeleted FROM t_Item WHERE FItemClassID = ?1 AND "
      "(FItemID = ?2 OR (?2 = 0 AND FNumber = ?3 COLLATE NOCASE))");
  const std::string item_number = data::RecordText(detail, "FItemNumber");
  // The item is searched only within the resolved class, so an item identifier of another class
  // reads as "no item".
  item->Bind(1, Variant(found.class_id));
  item->Bind(2, Variant(LongItem(detail, "FItemID")));
  item->Bind(3, Variant(item_number));
  if (!item->Step()) {
    if (item_number.empty() && LongItem(detail, "FItemID") == 0) {
      Raise(store::kMissingValue, where + ": the detail of " + of_class + " names no item");
    }
    Raise(store::kBrokenReference, where + ": " + of_class + " has no item " +
                                       (item_number.empty() ? data::RecordText(detail, "FItemID") : item_number));
  }
  found.item_id = CLng(item->Column(0));
  found.item_number = CStr(item->Column(1));
  found.item_name = CStr(item->Column(2));
  found.item_full_name = CStr(item->Column(3));
  // FDetail 0 marks an item with sub-items; only detail items may be named.
  if (CLng(item->Column(4)) == 0) {
    Raise(store::kRuleBroken, where + ": item " + found.item_number + " of " + of_class +
                                  " has sub-items; a detail names a detail item");
  }
  if (CLng(item->Column(5)) != 0) {
    Raise(store::kRuleBroken, where + ": item " + found.item_number + " of " + of_class + " is marked deleted");
  }
  return found;
}

// Replaces the value of a column already in `values`, or appends it, so each column appears once.
void Put(store::ColumnValues& values, std::string_view column, Variant value) {
  if (Variant* held = store::FindValue(values, column)) {
    *held = std::move(value);
  } else {
    values.emplace_back(std::string(column), std::move(value));
  }
}

// The first row the query (with the voucher identifier as ?1) selects:
// line, account number, and what is missing or wrong.
std::optional<std::vector<std::string>> FirstFault(store::Connection& ledger, const char* sql, int32_t id) {
  // Returns the first row's columns as text, or nullopt when nothing is selected. Each query
  // orders by line and uses LIMIT 1, so the fault reported is that of the lowest line.
  std::unique_ptr<store::Statement> stmt = ledger.Prepare(sql);
  stmt->Bind(1, Variant(id));
  if (!stmt->Step()) return std::nullopt;
  std::vector<std::string> row;
  for (int i = 0; i < stmt->ColumnCount(); ++i) row.push_back(CStr(stmt->Column(i)));
  return row;
}

}  // namespace

void CheckLineDetails(store::Connection& ledger, const Dictionary& line_record, const std::string& line) {
  Variant details;
  // A line without _Details, or whose _Details is not an object, is not checked here. Whether a
  // line has the details its account asks for is left to CheckLineAnalysis.
  if (!line_record.Lookup("_Details", &details) || !details.IsObject()) return;
  VectorPtr list = ObjectAs<Vector>(details);
  if (!list) return;
  // Walks from LowerBound over Count items, whatever the vector's base; items that are not
  // dictionaries are skipped.
  for (int32_t i = list->LowerBound(); i < list->LowerBound() + list->Count(); ++i) {
    DictionaryPtr detail = ObjectAs<Dictionary>(list->Item(i));
    // The result is discarded; the call is made for the raise alone.
    if (detail) Resolve(ledger, *detail, line);
  }
}

void DetailRules::BeforeStore(store::Connection& connection, const data::WriteEvent& event, const Dictionary& record,
                              store::ColumnValues& values) const {
  // The detail's position names it in messages, e.g. "detail 3: there is no item class 05".
  const ResolvedDetail found = Resolve(connection, record, "detail " + std::to_string(event.position));
  Put(values, "FItemClassID", Variant(found.class_id));
  Put(values, "FItemClassNumber", Variant(found.class_number));
  Put(values, "FItemClassName", Variant(found.class_name));
  Put(values, "FItemID", Variant(found.item_id));
  Put(values, "FItemNumber", Variant(found.item_number));
  Put(values, "FItemName", Variant(found.item_name));
  Put(values, "FItemFullName", Variant(found.item_full_name));
  // Always true, since Resolve accepts only detail items.
  Put(values, "FDetail", Variant(true));
}

// The four checks run in this order and each raises on its first hit. A voucher with both a
// missing and an extra detail therefore reports the missing one.
void CheckLineAnalysis(store::Connection& ledger, int32_t id) {
  // Missing: a class the line's account lists in t_AccountItem with no detail of that class on the
  // line. Ordered by line, then by the class's position on the account.
  if (auto missing = FirstFault(
          ledger,
          "SELECT e.FEntry, a.FNumber, c.FNumber, c.FName FROM t_VoucherEntry e "
          "JOIN t_Account a ON a.FAccountID = e.FAccountID JOIN t_AccountItem ai ON ai.FAccountID = e.FAccountID "
          "JOIN t_ItemClass c ON c.FItemClassID = ai.FItemClassID WHERE e.FVoucherID = ?1 AND NOT EXISTS "
          "(SELECT 1 FROM t_VoucherDetail d WHERE d.FEntryID = e.FEntryID AND d.FItemClassID = ai.FItemClassID) "
          "ORDER BY e.FEntry, ai.FPosition LIMIT 1",
          id)) {
    const std::vector<std::string>& f = *missing;
    Raise(store::kRuleBroken, "line " + f[0] + " (account " + f[1] + "): needs a detail of item class " + f[2] +
                                  " " + f[3] + ", which the account is analysed by");
  }
  // Extra: a detail whose class the line's account does not list.
  if (auto extra = FirstFault(
          ledger,
          "SELECT e.FEntry, a.FNumber, d.FItemClassNumber, d.FItemClassName FROM t_VoucherEntry e "
          "JOIN t_Account a ON a.FAccountID = e.FAccountID JOIN t_VoucherDetail d ON d.FEntryID = e.FEntryID "
          "WHERE e.FVoucherID = ?1 AND NOT EXISTS "
          "(SELECT 1 FROM t_AccountItem ai WHERE ai.FAccountID = e.FAccountID AND ai.FItemClassID = d.FItemClassID) "
          "ORDER BY e.FEntry, d.FPosition LIMIT 1",
          id)) {
    const std::vector<std::string>& f = *extra;
    Raise(store::kRuleBroken, "line " + f[0] + " (account " + f[1] + "): account " + f[1] +
                                  " is not analysed by item class " + f[2] + " " + f[3]);
  }
  // Doubled: two or more details of one class on one line. Neither check above catches this.
  if (auto twice = FirstFault(
          ledger,
          "SELECT e.FEntry, a.FNumber, d.FItemClassNumber, d.FItemClassName FROM t_VoucherEntry e "
          "JOIN t_Account a ON a.FAccountID = e.FAccountID JOIN t_VoucherDetail d ON d.FEntryID = e.FEntryID "
          "WHERE e.FVoucherID = ?1 "
          "GROUP BY e.FEntryID, a.FAccountID, d.FItemClassID, d.FItemClassNumber, d.FItemClassName "
          "HAVING count(*) > 1 "
          "ORDER BY e.FEntry LIMIT 1",
          id)) {
    const std::vector<std::string>& f = *twice;
    Raise(store::kRuleBroken, "line " + f[0] + " (account " + f[1] + "): two details of item class " + f[2] +
                                  " " + f[3]);
  }
  // For an account with FQuantities set, the line's FMeasureUnitID must name a unit of the
  // account's unit group that is not deleted. The LEFT JOIN keeps accounts without a unit group;
  // their group is reported as "(none)".
  if (auto unit = FirstFault(
          ledger,
          "SELECT e.FEntry, a.FNumber, coalesce(g.FName, '') FROM t_VoucherEntry e "
          "JOIN t_Account a ON a.FAccountID = e.FAccountID LEFT JOIN t_UnitGroup g ON g.FUnitGroupID = a.FUnitGroupID "
          "WHERE e.FVoucherID = ?1 AND a.FQuantities <> 0 AND NOT EXISTS (SELECT 1 FROM t_MeasureUnit u "
          "WHERE u.FMeasureUnitID = e.FMeasureUnitID AND u.FUnitGroupID = a.FUnitGroupID AND u.FDeleted = 0) "
          "ORDER BY e.FEntry LIMIT 1",
          id)) {
    const std::vector<std::string>& f = *unit;
    Raise(store::kRuleBroken, "line " + f[0] + " (account " + f[1] + "): the account keeps quantities; the line " +
                                  "needs a unit of unit group " + (f[2].empty() ? std::string("(none)") : f[2]));
  }
}

}  // namespace qxcgl::books
