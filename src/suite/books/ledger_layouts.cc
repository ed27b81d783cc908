/*
 * Defines the multi-column ledger layout as a record kind with two child kinds, its columns and
 * its sub-columns, and registers its info and update components. Before a column is stored it must
 * name an account and a side. Before the layout is stored it must name an account. After every
 * write other than a delete, the layout's stored columns are checked to lie under that account,
 * and the first one that does not raises. Child rows link to the layout by FLedgerID and are
 * ordered by FPosition. Sub-columns carry a currency and have no rules of their own.
 */
#include "suite/books/ledger_layouts.h"

#include <memory>
#include <string>

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/record_components.h"

namespace qxcgl::books {
namespace {

using data::Filled;
using data::Joined;
using data::Referring;
using data::Writable;
namespace schema = data::schema;

const Variant kBlank("");
const Variant kZero(0);

// Shared by the layout and its columns: both FAccountID references point into the accounts table.
const data::Reference kAccount{schema::kAccounts, "FAccountID", "account"};

// A column names an account and a side; the account's place under the
// layout's account is checked once the whole layout is stored.
class ColumnRules final : public data::KindRules {
 public:
  void BeforeStore(store::Connection&, const data::WriteEvent& event, const Dictionary&,
                   store::ColumnValues& values) const override {
    // Builds the prefix of messages such as "column 3 of the multi-column ledger names no
    // account".
    const std::string column = "column " + std::to_string(event.position);
    // FAccountID defaults to kZero, so 0 means no account was chosen.
    if (CLng(*store::FindValue(values, "FAccountID")) == 0) {
      Raise(store::kMissingValue, column + " of the multi-column ledger names no account");
    }
    const Variant& side = *store::FindValue(values, "FDC");
    // FDC defaults to Null, so a column saved without a side is refused here. Only 1 and 0 pass.
    if (side.IsNull() || (CLng(side) != 0 && CLng(side) != 1)) {
      Raise(store::kRuleBroken, column + " of the multi-column ledger needs the side 1 (debit) or 0 (credit)");
    }
  }
};

class LayoutRules final : public data::KindRules {
 public:
  void BeforeStore(store::Connection&, const data::WriteEvent& event, const Dictionary&,
                   store::ColumnValues& values) const override {
    // As for columns, the default 0 means no account was named.
    if (CLng(*store::FindValue(values, "FAccountID")) == 0) {
      Raise(store::kMissingValue, "the multi-column ledger " + event.new_number + " names no account");
    }
  }

  // Every column's account lies under the layout's account: the report
  // spreads that account's lines into the columns.
  void AfterWrite(store::Connection& connection, const data::WriteEvent& event) const override {
    // Deletes skip the check, so only stored layouts are compared with their columns.
    if (event.operation == data::Operation::kDelete) return;
    // The recursive under set gathers every account below the layout's account, at any depth,
    // through FParentID. The layout's own account starts outside the set, so a column naming that
    // account itself is refused. ORDER BY FPosition with LIMIT 1 reports only the first column out
    // of place.
    std::unique_ptr<store::Statement> outside = connection.Prepare(
        "WITH RECURSIVE under(id) AS ("
        "  SELECT a.FAccountID FROM t_Account a JOIN t_MultiLedger l ON a.FParentID = l.FAccountID "
        "  WHERE l.FLedgerID = ?1 "
        "  UNION SELECT a.FAccountID FROM t_Account a JOIN under ON a.FParentID = under.id) "
        "SELECT c.FPosition, a.FNumber, p.FNumber FROM t_MultiColumn c "
        "JOIN t_Account a ON a.FAccountID = c.FAccountID "
        "JOIN t_MultiLedger l ON l.FLedgerID = c.FLedgerID JOIN t_Account p ON p.FAccountID = l.FAccountID "
        "WHERE c.FLedgerID = ?1 AND c.FAccountID NOT IN (SELECT id FROM under) ORDER BY c.FPosition LIMIT 1");
    outside->Bind(1, Variant(event.id));
    if (outside->Step()) {
      Raise(store::kRuleBroken, "column " + CStr(outside->Column(0)) + " of the multi-column ledger " +
                                    event.new_number + ": account " + CStr(outside->Column(1)) +
                                    " does not lie under the ledger's account " + CStr(outside->Column(2)));
    }
  }
};

data::RecordKind::Description ColumnDescription() {
  // Static, so the pointer in .rules outlives every use of the kind.
  static const ColumnRules rules;
  return {
      .noun = "multi-column ledger column",
      .table = schema::kMultiColumns,
      .read_source = schema::kMultiColumnView,
      .id_column = "FColumnID",
      .columns =
          {
              Filled("FColumnID", VT::Long),
              Filled("FLedgerID", VT::Long),
              Filled("FPosition", VT::Long),
              Writable("FColumnName", VT::String, kBlank),
              Referring("FAccountID", kZero, kAccount),
              Joined("FAccountNumber"),
              Joined("FAccountName"),
              Writable("FDC", VT::Long, Variant::Null()),
          },
      .rules = &rules,
  };
}

data::RecordKind::Description SubColumnDescription() {
  return {
      .noun = "multi-column ledger sub-column",
      .table = schema::kMultiSubColumns,
      .read_source = schema::kMultiSubColumnView,
      .id_column = "FSubColumnID",
      .columns =
          {
              Filled("FSubColumnID", VT::Long),
              Filled("FLedgerID", VT::Long),
              Filled("FPosition", VT::Long),
              Referring("FCurrencyID", kZero, {schema::kCurrencies, "FCurrencyID", "currency", false}),
              Writable("FSerialNo", VT::Long, kZero),
              Writable("FSubColumnName", VT::String, kBlank),
              Joined("FCurrencyNumber"),
              Joined("FExchangeRate", VT::Double),
          },
  };
}

const data::RecordKind& ColumnKind() {
  // Built on the first call; LayoutDescription reaches it through .children.
  static const data::RecordKind kind(ColumnDescription());
  return kind;
}

const data::RecordKind& SubColumnKind() {
  // Built on the first call; LayoutDescription reaches it through .children.
  static const data::RecordKind kind(SubColumnDescription());
  return kind;
}

data::RecordKind::Description LayoutDescription() {
  // ColumnKind and SubColumnKind are called while this description is formed, so both child kinds
  // exist before the layout kind that points at them.
  static const LayoutRules rules;
  return {
      .noun = "multi-column ledger",
      .table = schema::kMultiLedgers,
      .read_source = schema::kMultiLedgerView,
      .id_column = "FLedgerID",
      .number_column = "FLedgerName",
      .number_max_length = 80,
      .version_column = "FRowVersion",
      .columns =
          {
              Filled("FLedgerID", VT::Long),
              Writable("FLedgerName", VT::String, kBlank),
              Referring("FAccountID", kZero, kAccount),
              Joined("FAccountNumber"),
              Joined("FAccountName"),
              Filled("FRowVersion", VT::Long),
          },
      .search_keys = {{"Name", "FLedgerName"}},
      .children = {{"_Columns", &ColumnKind(), "FLedgerID", "FPosition"},
                   {"_SubColumns", &SubColumnKind(), "FLedgerID", "FPosition"}},
      .rules = &rules,
  };
}

}  // namespace

const data::RecordKind& LedgerLayoutKind() {
  // Built on the first call and shared by both registered components.
  static const data::RecordKind kind(LayoutDescription());
  return kind;
}

// GetDetail takes the list's view switch and filter after the identifier;
// a layout is always answered whole, so both are accepted and left as they
// are. Delete takes the identifier alone.
void RegisterLedgerLayoutComponents() {
  RegisterClass("QXSGLMCLedger.MultiColumnLedgerInfo", data::InfoFactory([] {
                  ReadSignature reads;
                  reads.get_detail = {Ref("ID"), OptRef("ViewDisable"), OptRef("Filter")};
                  // A layout can also be fetched by its name, which is the FLedgerName number
                  // column.
                  reads.get_detail_by_number = {Ref("Name")};
                  return data::InfoSpec{"MultiColumnLedgerInfo", &LedgerLayoutKind(), reads, {}, "LedgerID"};
                }));
  RegisterClass("QXSGLMCLedger.MultiColumnLedgerUpdate", data::UpdateFactory([] {
                  UpdateSignature writes;
                  writes.remove = {Ref("ID")};
                  return data::UpdateSpec{"MultiColumnLedgerUpdate", &LedgerLayoutKind(), writes, {}};
                }));
}

}  // namespace qxcgl::books
