/*
 * Describes the six record kinds of vouchers and templates. Each description gives a kind's table,
 * read view, identifier column, columns, child lists and rules; each public accessor builds its
 * kind once, in a function-local static. A voucher holds its lines under _Entries, linked by
 * FVoucherID and ordered by FEntry. Each line holds its item details under _Details, linked by
 * FEntryID and ordered by FPosition. Templates mirror this with their own tables and
 * FVoucherTempID. Voucher lines and template lines share LineColumns and DetailRules; their
 * EntryRules differ only in whether an amount is required.
 */
#include "suite/books/voucher_kinds.h"

#include "suite/books/line_analysis.h"
#include "suite/books/voucher_rules.h"
#include "suite/data/ledger_schema.h"

namespace qxcgl::books {
namespace {

using data::Filled;
using data::Joined;
using data::Writable;
namespace schema = data::schema;

// Shared defaults of the Writable columns below.
const Variant kZero(0);
const Variant kNoAmount(Currency{});
const Variant kBlank("");
const Variant kNo(false);

// The item details of a line, of a voucher or of a template (stored in
// `table`).
data::RecordKind::Description DetailDescription(const char* noun, const char* table) {
  // One instance serves both detail kinds; BeforeStore is const.
  static const DetailRules rules;
  return {
      .noun = noun,
      .table = table,
      .id_column = "FDetailRowID",
      .columns =
          {
              Filled("FDetailRowID", VT::Long),
              Filled("FEntryID", VT::Long),
              Filled("FPosition", VT::Long),
              Writable("FItemClassID", VT::Long, kZero),
              Writable("FItemClassNumber", VT::String, kBlank),
              Writable("FItemClassName", VT::String, kBlank),
              Writable("FItemID", VT::Long, kZero),
              Writable("FItemNumber", VT::String, kBlank),
              Writable("FItemName", VT::String, kBlank),
              Writable("FItemFullName", VT::String, kBlank),
              Writable("FValue", VT::String, kBlank),
              Writable("FDetail", VT::Boolean, kNo),
          },
      .rules = &rules,
  };
}

// The columns of a line, of a voucher or of a template (whose identifier
// parent_column names).
std::vector<data::ColumnSpec> LineColumns(const char* parent_column) {
  // Voucher lines and template lines differ only in parent_column: FVoucherID or FVoucherTempID.
  return {
      Filled("FEntryID", VT::Long),
      Filled(parent_column, VT::Long),
      Filled("FEntry", VT::Long),
      Writable("FExplanation", VT::String, kBlank),
      Writable("FAccountID", VT::Long, kZero),
      Joined("FAccountNumber"),
      Joined("FAccountName"),
      Writable("FCurrencyID", VT::Long, kZero),
      Joined("FCurrencyNumber"),
      Joined("FCurrencyName"),
      Writable("FExchangeRate", VT::Double, Variant(0.0)),
      Writable("FDC", VT::Long, kZero),
      Writable("FAmount", VT::Currency, kNoAmount),
      Writable("FAmountFor", VT::Currency, kNoAmount),
      Writable("FMeasureUnitID", VT::Long, kZero),
      Writable("FUnitPrice", VT::Double, Variant(0.0)),
      Writable("FQuantity", VT::Double, Variant(0.0)),
      Writable("FInternalInd", VT::String, kBlank),
      Writable("FAccountID2", VT::Long, kZero),
      Writable("FSettleTypeID", VT::Long, kZero),
      Writable("FSettleNo", VT::String, kBlank),
      Writable("FCashFlowItem", VT::Long, kZero),
      Writable("FTransNo", VT::String, kBlank),
      Writable("FTaskID", VT::Long, kZero),
      Writable("FResourceID", VT::Long, kZero),
  };
}

data::RecordKind::Description EntryDescription() {
  // Voucher lines require an amount; TemplateEntryDescription passes false.
  static const EntryRules rules(/*amount_required=*/true);
  return {
      .noun = "voucher line",
      .table = schema::kEntries,
      .read_source = schema::kEntryView,
      .id_column = "FEntryID",
      .columns = LineColumns("FVoucherID"),
      .children = {{"_Details", &DetailKind(), "FEntryID", "FPosition"}},
      .rules = &rules,
  };
}

data::RecordKind::Description TemplateEntryDescription() {
  static const EntryRules rules(/*amount_required=*/false);
  return {
      .noun = "template line",
      .table = schema::kTemplateEntries,
      .read_source = schema::kTemplateEntryView,
      .id_column = "FEntryID",
      .columns = LineColumns("FVoucherTempID"),
      .children = {{"_Details", &TemplateDetailKind(), "FEntryID", "FPosition"}},
      .rules = &rules,
  };
}

// Has no rules object and no deleted column. FName serves as the number column, and the search
// keys combine Period, Group and Number without a year.
data::RecordKind::Description TemplateDescription() {
  return {
      .noun = "voucher template",
      .table = schema::kTemplates,
      .read_source = schema::kTemplateView,
      .id_column = "FVoucherTempID",
      .number_column = "FName",
      .version_column = "FRowVersion",
      .search_keys_combine = true,
      .columns =
          {
              Filled("FVoucherTempID", VT::Long),
              Writable("FName", VT::String, kBlank),
              Writable("FTypeID", VT::Long, kZero),
              Writable("FSaveFlag", VT::String, Variant("0")),
              Writable("FVoucherID", VT::Long, kZero),
              data::Referring("FGroupID", kZero, {schema::kVoucherGroups, "FGroupID", "voucher group"}),
              Joined("FGroup"),
              Writable("FPeriod", VT::Long, kZero),
              Writable("FNumber", VT::Long, kZero),
              Writable("FReference", VT::String, kBlank),
              Writable("FAttachments", VT::Long, kZero),
              Filled("FRowVersion", VT::Long),
          },
      .search_keys = {{"Period", "FPeriod"}, {"Group", "FGroup"}, {"Number", "FNumber"}},
      .children = {{"_Entries", &TemplateEntryKind(), "FVoucherTempID", "FEntry"}},
  };
}

data::RecordKind::Description VoucherDescription() {
  static const VoucherRules rules;
  // Unlike templates, vouchers have a deleted column, a list order and voucher rules. Their search
  // keys add nYear to Period, Group and Number.
  return {
      .noun = "voucher",
      .table = schema::kVouchers,
      .read_source = schema::kVoucherView,
      .id_column = "FVoucherID",
      .version_column = "FRowVersion",
      .deleted_column = "FDeleted",
      .search_keys_combine = true,
      .list_order = "FYear, FPeriod, FGroupID, FNumber",
      .columns =
          {
              Filled("FVoucherID", VT::Long),
              Writable("FYear", VT::Long, kZero),
              Writable("FPeriod", VT::Long, kZero),
              data::Referring("FGroupID", kZero, {schema::kVoucherGroups, "FGroupID", "voucher group"}),
              Joined("FGroup"),
              Writable("FNumber", VT::Long, kZero),
              Writable("FDate", VT::Date, Variant::Null()),
              Writable("FTransDate", VT::Date, Variant::Null()),
              Writable("FReference", VT::String, kBlank),
              Writable("FExplanation", VT::String, kBlank),
              Writable("FAttachments", VT::Long, kZero),
              Writable("FSerialNum", VT::Long, kZero),
              Writable("FObjectName", VT::String, Variant::Null()),
              Writable("FParameter", VT::String, Variant::Null()),
              Writable("FHandler", VT::String, kBlank),
              Writable("FTranType", VT::Long, kZero),
              Writable("FInternalInd", VT::String, kBlank),
              Writable("FFootNote", VT::String, kBlank),
              Filled("FChecked", VT::Boolean),
              Filled("FPosted", VT::Boolean),
              Filled("FPreparerID", VT::Integer),
              Joined("FPreparer"),
              Filled("FCheckerID", VT::Integer),
              Joined("FChecker"),
              Filled("FPosterID", VT::Integer),
              Joined("FPoster"),
              Filled("FCashierID", VT::Integer),
              Joined("FCashier"),
              Filled("FApproveID", VT::Integer),
              Joined("FApprover"),
              Filled("FOwnerGroupID", VT::Integer),
              Filled("FSummarized", VT::Boolean),
              Writable("FLockDate", VT::Boolean, kNo),
              Writable("FBlankOutFlag", VT::Long, kZero),
              Writable("FAmortizeSchemeID", VT::Long, kZero),
              Filled("FIsAmortize", VT::Long),
              Filled("FDebitTotal", VT::Currency),
              Filled("FCreditTotal", VT::Currency),
              Filled("FDeleted", VT::Boolean),
              Filled("FRowVersion", VT::Long),
          },
      .search_keys = {{"nYear", "FYear"}, {"Period", "FPeriod"}, {"Group", "FGroup"}, {"Number", "FNumber"}},
      .children = {{"_Entries", &EntryKind(), "FVoucherID", "FEntry"}},
      .rules = &rules,
  };
}

}  // namespace

// Function-local statics are initialized once, on first call, and C++ makes that initialization
// thread-safe.
const data::RecordKind& DetailKind() {
  static const data::RecordKind kind(DetailDescription("voucher detail", schema::kDetails));
  return kind;
}

const data::RecordKind& TemplateDetailKind() {
  static const data::RecordKind kind(DetailDescription("template detail", schema::kTemplateDetails));
  return kind;
}

const data::RecordKind& EntryKind() {
  static const data::RecordKind kind(EntryDescription());
  return kind;
}

const data::RecordKind& TemplateEntryKind() {
  static const data::RecordKind kind(TemplateEntryDescription());
  return kind;
}

const data::RecordKind& TemplateKind() {
  static const data::RecordKind kind(TemplateDescription());
  return kind;
}

// Building the voucher kind calls EntryKind() for its children, and that calls DetailKind(). Each
// child kind is therefore built before the description that refers to it.
const data::RecordKind& VoucherKind() {
  static const data::RecordKind kind(VoucherDescription());
  return kind;
}

}  // namespace qxcgl::books
