/*
 * Describes three small coded lists (purposes, payments and settlement types) as record kinds and
 * registers Info and Update components for each through RegisterCodedComponents. Each Description
 * function gives the table, identifier, number and row-version columns and the column list. The
 * matching Kind accessor turns that description into a function-local static RecordKind on its
 * first call, and the registration hands over the accessor itself. Only settlement types read
 * through a separate view, refer to a ledger account and carry rules, which check voucher use
 * before a delete.
 */
#include "suite/settlement/coded_list_components.h"

#include <string>

#include "suite/data/ledger_schema.h"
#include "suite/data/record_checks.h"
#include "suite/settlement/coded_components.h"

namespace qxcgl::settlement {
namespace {

using data::Filled;
using data::Joined;
using data::Writable;
namespace schema = data::schema;

const Variant kBlank("");

// Each entry pairs a query with the wording for a refusal. The query is bound to the settlement
// type's identifier as ?1 and yields at most one voucher (LIMIT 1), as year/period/number text.
constexpr data::UseQuery kSettTypeUses[] = {
    {"SELECT v.FYear || '/' || v.FPeriod || '/' || v.FNumber FROM t_VoucherEntry e "
     "JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID WHERE e.FSettleTypeID = ?1 LIMIT 1",
     "is used by voucher"},
};

class SettTypeRules final : public data::KindRules {
 public:
  // Passes the use queries, the deleted type's identifier and a label built from its number before
  // the change to RefuseIfUsed; number 01 gives the label "settlement type 01".
  void BeforeDelete(store::Connection& connection, const data::WriteEvent& event) const override {
    data::RefuseIfUsed(connection, kSettTypeUses, event.id, "settlement type " + event.old_number);
  }
};

// Purpose numbers may hold at most 6 characters, against 80 for payments and settlement types.
// Identifier and row version are Filled columns, while number and name are Writable with blank
// text as their third argument.
data::RecordKind::Description PurposeDescription() {
  return {
      .noun = "purpose",
      .table = schema::kPurposes,
      .id_column = "FPurposeID",
      .number_column = "FNumber",
      .number_max_length = 6,
      .version_column = "FRowVersion",
      .columns =
          {
              Filled("FPurposeID", VT::Long),
              Writable("FNumber", VT::String, kBlank),
              Writable("FName", VT::String, kBlank),
              Filled("FRowVersion", VT::Long),
          },
  };
}

// Every column between identifier and row version is a String, the date and amount included.
data::RecordKind::Description PayDescription() {
  return {
      .noun = "payment",
      .table = schema::kPays,
      .id_column = "FPayID",
      .number_column = "FNumber",
      .number_max_length = 80,
      .version_column = "FRowVersion",
      .columns =
          {
              Filled("FPayID", VT::Long),
              Writable("FNumber", VT::String, kBlank),
              Writable("FName", VT::String, kBlank),
              Writable("FPayDate", VT::String, kBlank),
              Writable("FPayAmount", VT::String, kBlank),
              Writable("FSerial", VT::String, kBlank),
              Filled("FRowVersion", VT::Long),
          },
  };
}

// Reads go through kSettTypeView while writes go to kSettTypes; the Joined AcctNumber and AcctName
// columns come from that view. FDeleted takes integer 0 and FBrNo the text "0" as their third
// argument. FAcctID refers to FAccountID in kAccounts.
data::RecordKind::Description SettTypeDescription() {
  // The rules are static so that the address stored in .rules stays valid after this function
  // returns.
  static const SettTypeRules rules;
  return {
      .noun = "settlement type",
      .table = schema::kSettTypes,
      .read_source = schema::kSettTypeView,
      .id_column = "FItemID",
      .number_column = "FNumber",
      .number_max_length = 80,
      .version_column = "FRowVersion",
      .columns =
          {
              Filled("FItemID", VT::Long),
              Writable("FNumber", VT::String, kBlank),
              Writable("FName", VT::String, kBlank),
              Writable("FDeleted", VT::Integer, Variant(int16_t{0})),
              Writable("FBrNo", VT::String, Variant("0")),
              data::Referring("FAcctID", Variant(0), {schema::kAccounts, "FAccountID", "ledger account", false}),
              Joined("AcctNumber"),
              Joined("AcctName"),
              Filled("FRowVersion", VT::Long),
          },
      .rules = &rules,
  };
}

}  // namespace

// Each accessor builds its kind once, on its first call, from its Description; later calls return
// that same object.
const data::RecordKind& PurposeKind() {
  static const data::RecordKind kind(PurposeDescription());
  return kind;
}

const data::RecordKind& PayKind() {
  static const data::RecordKind kind(PayDescription());
  return kind;
}

const data::RecordKind& SettTypeKind() {
  static const data::RecordKind kind(SettTypeDescription());
  return kind;
}

// Every list is found by its "Number" parameter over column FNumber, and by_key keeps its default
// "GetDetailByNumber".
void RegisterCodedListComponents() {
  RegisterCodedComponents({"QXSCSPurpose.PurposeInfo", "QXSCSPurpose.PurposeUpdate", PurposeKind, "PurposeID",
                           "Number", "FNumber"});
  RegisterCodedComponents({"QXSCSPay.PayInfo", "QXSCSPay.PayUpdate", PayKind, "PayID", "Number", "FNumber"});
  RegisterCodedComponents({"QXSGLSettType.SettTypeInfo", "QXSGLSettType.SettTypeUpdate", SettTypeKind,
                           "ItemID", "Number", "FNumber"});
}

}  // namespace qxcgl::settlement
