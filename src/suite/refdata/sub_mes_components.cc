/*
 * Defines sub-message types and sub-messages as two record kinds, each built once on first use. It
 * also lists the members the item components serve over them and adds both kinds to the offline
 * copy. A type is keyed by FName, and a sub-message's FNumber is scoped by its FTypeID, which must
 * refer to an existing type. TypeRules refuses to delete a type while any t_SubMes row still
 * references it. MarkSubMes marks table 13 in the local database, and one table for each type
 * identifier read from the ledger.
 */
#include "suite/refdata/sub_mes_components.h"

#include <memory>
#include <string>

#include "qxcgl/convert.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/local_database.h"
#include "suite/data/offline_copy.h"
#include "suite/data/record_checks.h"

namespace qxcgl::refdata {
namespace {

using data::Filled;
using data::Writable;
namespace schema = data::schema;

// Shared empty-text default for the writable string columns of both kinds.
const Variant kBlank("");

// Offline table numbers of the local copy; MarkSubMes also marks the sub-message number.
constexpr int32_t kTypeTable = 11;
constexpr int32_t kSubMesTable = 13;

// Its first row, if any, names the lowest-numbered sub-message of the type bound as ?1, so a
// refusal names a concrete holder.
constexpr data::UseQuery kTypeUses[] = {
    {"SELECT FNumber FROM t_SubMes WHERE FTypeID = ?1 ORDER BY FNumber LIMIT 1", "holds sub-message"},
};

class TypeRules final : public data::KindRules {
 public:
  // The type is named by its old number, which for this kind is its FName.
  void BeforeDelete(store::Connection& connection, const data::WriteEvent& event) const override {
    data::RefuseIfUsed(connection, kTypeUses, event.id, "sub-message type " + event.old_number);
  }
};

data::RecordKind::Description TypeDescription() {
  // Static so that the rules pointer stored in the description stays valid for as long as the kind
  // built from it.
  static const TypeRules rules;
  // FName serves as the type's number, so name length and uniqueness checks apply to it.
  return {
      .noun = "sub-message type",
      .table = schema::kSubMesTypes,
      .id_column = "FTypeID",
      .number_column = "FName",
      .number_max_length = 80,
      .version_column = "FRowVersion",
      .list_order = "FTypeID",
      .columns =
          {
              Filled("FTypeID", VT::Long),
              Writable("FName", VT::String, kBlank),
              Filled("FRowVersion", VT::Long),
          },
      .rules = &rules,
      .offline_table = kTypeTable,
  };
}

data::RecordKind::Description SubMesDescription() {
  // No rules object is given, so deleting a sub-message runs no use check here.
  return {
      .noun = "sub-message",
      .table = schema::kSubMes,
      .id_column = "FItemID",
      .number_column = "FNumber",
      .number_scope = "FTypeID",
      .number_max_length = 80,
      .version_column = "FRowVersion",
      .list_order = "FTypeID, FNumber",
      .columns =
          {
              Filled("FItemID", VT::Long),
              data::Referring("FTypeID", Variant(0),
                              {schema::kSubMesTypes, "FTypeID", "sub-message type", false}),
              Writable("FNumber", VT::String, kBlank),
              Writable("FName", VT::String, kBlank),
              Writable("FDay", VT::Long, Variant(0)),
              Writable("FSpec", VT::String, kBlank),
              Writable("UUID", VT::String, kBlank),
              Filled("FRowVersion", VT::Long),
          },
      .offline_table = kSubMesTable,
  };
}

// The sub-message list answers as table 13 and as the table of each type.
void MarkSubMes(store::Connection& ledger, store::Connection& local) {
  // Table 13 is marked before the per-type marks, which are read live from the ledger's
  // t_SubMesType.
  data::SetMark(local, data::MarkKind::kTable, kSubMesTable, true);
  // Each type identifier is marked as a table, so lists asked for by type id can be answered from
  // the local copy.
  std::unique_ptr<store::Statement> types = ledger.Prepare("SELECT FTypeID FROM t_SubMesType");
  while (types->Step()) data::SetMark(local, data::MarkKind::kTable, CLng(types->Column(0)), true);
}

}  // namespace

const data::RecordKind& SubMesTypeKind() {
  // Function-local static: built once on first call, and initialised thread-safely under C++
  // rules.
  static const data::RecordKind kind(TypeDescription());
  return kind;
}

const data::RecordKind& SubMesKind() {
  static const data::RecordKind kind(SubMesDescription());
  return kind;
}

// The one list serves both the online info component and the local one.
std::vector<data::RecordMember> SubMesReads() {
  using namespace data;  // NOLINT: the argument builders
  // Kinds are taken by address; they are function statics, so the pointers never dangle.
  const RecordKind* type = &SubMesTypeKind();
  const RecordKind* sub = &SubMesKind();
  return {
      {"GetSubMesTypeList", MemberOp::kList, type, {OptionsArg(), FilterArg()}},
      {"GetSubMesTypeDetail", MemberOp::kDetail, type, {IdArg("TypeID")}},
      {"GetSubMesList", MemberOp::kList, sub,
       {ColumnArg("TypeID", "FTypeID", true), OptionsArg(), FilterArg(), SortArg()}},
      {"GetSubMesDetail", MemberOp::kDetail, sub, {IdArg("ItemID"), UnusedArg("TypeID")}},
      {"GetSubMesDetailByNumber", MemberOp::kFind, sub,
       {ColumnArg("TypeID", "FTypeID"), ColumnArg("Number", "FNumber")}},
  };
}

std::vector<data::RecordMember> SubMesWrites() {
  using namespace data;  // NOLINT: the argument builders
  const RecordKind* type = &SubMesTypeKind();
  const RecordKind* sub = &SubMesKind();
  // Types are created from a name alone; sub-messages take their type id plus a full record.
  return {
      {"CreateSubMesType", MemberOp::kCreate, type, {ColumnArg("Name", "FName"), MachineArg(), IpArg()}},
      {"RenameSubMesType", MemberOp::kUpdate, type,
       {IdArg("TypeID"), ColumnArg("Name", "FName"), MachineArg(), IpArg()}},
      {"DeleteSubMesType", MemberOp::kDelete, type, {IdArg("TypeID"), MachineArg(), IpArg()}},
      {"CreateSubMes", MemberOp::kCreate, sub, {ColumnArg("TypeID", "FTypeID"), RecordArgument()}},
      {"UpdateSubMes", MemberOp::kUpdate, sub, {IdArg("ItemID"), RecordArgument(), UnusedArg("TypeID")}},
      {"DeleteSubMes", MemberOp::kDelete, sub, {IdArg("ItemID"), UnusedArg("TypeID"), MachineArg(), IpArg()}},
  };
}

void AddSubMesOfflineKinds() {
  // The type kind is added before the sub-message kind; only the sub-message kind gets the
  // MarkSubMes marker.
  data::AddOfflineKind(SubMesTypeKind);
  data::AddOfflineKind(SubMesKind, MarkSubMes);
}

}  // namespace qxcgl::refdata
