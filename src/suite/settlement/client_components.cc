/*
 * Defines the inner-client and outer-client record kinds and registers each with the coded info
 * and update components. Inner clients are read and written on one table, and their only rule
 * refuses to delete a client that an internal account names. Outer clients are read through a
 * view, and before each store their rule checks that a non-zero FBankID names an item of the bank
 * item class.
 */
#include "suite/settlement/client_components.h"

#include <string>

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/rows.h"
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

// Takes the first internal account, by code, that names the client; that code goes into the
// refusal message.
constexpr data::UseQuery kInnerClientUses[] = {
    {"SELECT FAcnt FROM t_Acnt WHERE FClientID = ?1 ORDER BY FAcnt LIMIT 1", "keeps internal account"},
};

class InnerClientRules final : public data::KindRules {
 public:
  void BeforeDelete(store::Connection& connection, const data::WriteEvent& event) const override {
    data::RefuseIfUsed(connection, kInnerClientUses, event.id, "inner client " + event.old_number);
  }
};

// A bank is an item of the BANK item class.
class OuterClientRules final : public data::KindRules {
 public:
  void BeforeStore(store::Connection& connection, const data::WriteEvent& event, const Dictionary&,
                   store::ColumnValues& values) const override {
    // FBankID 0 means no bank and skips the lookup.
    const int32_t bank = CLng(*store::FindValue(values, "FBankID"));
    if (bank == 0) return;
    // The class id is a constant written into the SQL text; only the bank id is bound. The result
    // is empty when no matching item exists.
    const Variant found = data::FirstValue(
        connection, "SELECT 1 FROM t_Item WHERE FItemID = ?1 AND FItemClassID = " +
                        std::to_string(schema::kBankItemClass), bank);
    if (found.IsEmpty()) {
      Raise(store::kBrokenReference, "outer client " + event.new_number + ": there is no bank (an item of class "
                                     "BANK) with identifier " + std::to_string(bank));
    }
  }
};

// No read_source and no Joined columns are given, so an inner client's record holds only its own
// columns.
data::RecordKind::Description InnerClientDescription() {
  static const InnerClientRules rules;
  return {
      .noun = "inner client",
      .table = schema::kInnerClients,
      .id_column = "FInnerClientID",
      .number_column = "FNumber",
      .version_column = "FRowVersion",
      .columns =
          {
              Filled("FInnerClientID", VT::Long),
              Writable("FNumber", VT::String, kBlank),
              Writable("FName", VT::String, kBlank),
              Writable("FBank", VT::String, kBlank),
              Writable("FBankAcnt", VT::String, kBlank),
              Writable("FProvince", VT::String, kBlank),
              Writable("FCity", VT::String, kBlank),
              Filled("FRowVersion", VT::Long),
          },
      .rules = &rules,
  };
}

// Outer client numbers are limited to 6 characters, and the record read back carries FBankName and
// FBankNumber from the read source.
data::RecordKind::Description OuterClientDescription() {
  static const OuterClientRules rules;
  return {
      .noun = "outer client",
      .table = schema::kOuterClients,
      .read_source = schema::kOuterClientView,
      .id_column = "FOuterClientID",
      .number_column = "FNumber",
      .number_max_length = 6,
      .version_column = "FRowVersion",
      .columns =
          {
              Filled("FOuterClientID", VT::Long),
              Writable("FNumber", VT::String, kBlank),
              Writable("FName", VT::String, kBlank),
              Writable("FAcnt", VT::String, kBlank),
              Writable("FBankID", VT::Long, Variant(0)),
              Joined("FBankName"),
              Joined("FBankNumber"),
              Filled("FRowVersion", VT::Long),
          },
      .rules = &rules,
  };
}

}  // namespace

// Each kind is built once, on first call.
const data::RecordKind& InnerClientKind() {
  static const data::RecordKind kind(InnerClientDescription());
  return kind;
}

const data::RecordKind& OuterClientKind() {
  static const data::RecordKind kind(OuterClientDescription());
  return kind;
}

void RegisterClientComponents() {
  // Only six fields are given for each kind, so the remaining fields of CodedComponents, including
  // the update extras, keep their defaults.
  RegisterCodedComponents({"QXSCSOuterClient.InnerClientInfo", "QXSCSOuterClient.InnerClientUpdate",
                           InnerClientKind, "InnerClientID", "Number", "FNumber"});
  RegisterCodedComponents({"QXSCSOuterClient.OuterClientInfo", "QXSCSOuterClient.OuterClientUpdate",
                           OuterClientKind, "OuterClientID", "Number", "FNumber"});
}

}  // namespace qxcgl::settlement
