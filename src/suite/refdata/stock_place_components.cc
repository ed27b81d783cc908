/*
 * Describes stock places and their groups as record kinds and registers an info component and an
 * update component over both. A place belongs to one group and may have a parent place in that
 * same group. One place of a group can be its default, which is kept in the group's FDefaultSPID.
 * PlaceRules checks the parent before a store, and after it keeps the group's default in step with
 * the record's Default key. GroupRules checks that a group's default is one of its own places.
 * Deletes are refused while a place has sub-places or a group holds any place.
 */
#include "suite/refdata/stock_place_components.h"

#include <memory>
#include <string>

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/rows.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/record_checks.h"
#include "suite/data/record_members.h"

namespace qxcgl::refdata {
namespace {

using data::Filled;
using data::Joined;
using data::Writable;
namespace schema = data::schema;

const Variant kBlank("");
const Variant kZero(0);

// For a place, only sub-places block a delete.
constexpr data::UseQuery kPlaceUses[] = {
    {"SELECT FNumber FROM t_StockPlace WHERE FParentID = ?1 ORDER BY FNumber LIMIT 1", "has the sub-place"},
};

class PlaceRules final : public data::KindRules {
 public:
  // A parent value of 0 means no parent. Any other parent must be an existing place of the same
  // group: place 12 in group 3 with parent 7 stores only if place 7 exists in group 3.
  void BeforeStore(store::Connection& connection, const data::WriteEvent& event, const Dictionary&,
                   store::ColumnValues& values) const override {
    const int32_t parent = CLng(*store::FindValue(values, "FParentID"));
    if (parent == 0) return;
    const Variant group = data::FirstValue(connection, "SELECT FSPGroupID FROM t_StockPlace WHERE FSPID = ?1", parent);
    // group comes back empty when no place has the parent's identifier; a place that names itself
    // as parent is refused as well.
    if (parent == event.id || group.IsEmpty() || CLng(group) != CLng(*store::FindValue(values, "FSPGroupID"))) {
      Raise(store::kBrokenReference, "stock place " + event.new_number + ": its parent " + std::to_string(parent) +
                                         " is no other stock place of its group");
    }
  }

  // The group's default place follows the record's Default, when it has one.
  void AfterStore(store::Connection& connection, const data::WriteEvent& event,
                  const Dictionary& record) const override {
    // A place moved to another group is no longer its old group's default.
    data::RunStatement(connection,
                       "UPDATE t_StockPlaceGroup SET FDefaultSPID = 0 WHERE FDefaultSPID = ?1 AND FSPGroupID <> "
                       "(SELECT FSPGroupID FROM t_StockPlace WHERE FSPID = ?1)",
                       {Variant(event.id)});
    // Default is optional: when it is absent, Empty or Null, the group's default stays as the
    // first statement left it.
    Variant given;
    if (!record.Lookup("Default", &given) || given.IsEmptyOrNull()) return;
    // True makes this place its group's default and replaces any other place. False clears the
    // default only where it points at this place, so another place's default is untouched.
    data::RunStatement(connection,
                       CBool(ValueOf(given)) ? "UPDATE t_StockPlaceGroup SET FDefaultSPID = ?1 WHERE FSPGroupID = "
                                               "(SELECT FSPGroupID FROM t_StockPlace WHERE FSPID = ?1)"
                                             : "UPDATE t_StockPlaceGroup SET FDefaultSPID = 0 WHERE FDefaultSPID = ?1",
                       {Variant(event.id)});
  }

  // A place with sub-places stays. Otherwise any group that names it as default is reset to 0
  // before the row is removed.
  void BeforeDelete(store::Connection& connection, const data::WriteEvent& event) const override {
    data::RefuseIfUsed(connection, kPlaceUses, event.id, "stock place " + event.old_number);
    data::RunStatement(connection, "UPDATE t_StockPlaceGroup SET FDefaultSPID = 0 WHERE FDefaultSPID = ?1",
                       {Variant(event.id)});
  }
};

constexpr data::UseQuery kGroupUses[] = {
    {"SELECT FNumber FROM t_StockPlace WHERE FSPGroupID = ?1 ORDER BY FNumber LIMIT 1", "holds stock place"},
};

// Rules for the group record: a valid default on store, no places on delete.
class GroupRules final : public data::KindRules {
 public:
  // 0 means no default. Any other value must be a place whose FSPGroupID is this group, so group 3
  // with default 12 stores only if place 12 is in group 3.
  void BeforeStore(store::Connection& connection, const data::WriteEvent& event, const Dictionary&,
                   store::ColumnValues& values) const override {
    const int32_t place = CLng(*store::FindValue(values, "FDefaultSPID"));
    if (place == 0) return;
    const Variant group = data::FirstValue(connection, "SELECT FSPGroupID FROM t_StockPlace WHERE FSPID = ?1", place);
    if (group.IsEmpty() || CLng(group) != event.id) {
      Raise(store::kBrokenReference, "stock-place group " + event.new_number + ": its default place " +
                                         std::to_string(place) + " is no place of the group");
    }
  }

  // A group that holds any place cannot be deleted.
  void BeforeDelete(store::Connection& connection, const data::WriteEvent& event) const override {
    data::RefuseIfUsed(connection, kGroupUses, event.id, "stock-place group " + event.old_number);
  }
};

// Codes are unique within a group. Default is a joined boolean column, and writes act on it only
// through AfterStore.
data::RecordKind::Description PlaceDescription() {
  static const PlaceRules rules;
  return {
      .noun = "stock place",
      .table = schema::kStockPlaces,
      .read_source = schema::kStockPlaceView,
      .id_column = "FSPID",
      .number_column = "FNumber",
      .number_scope = "FSPGroupID",
      .number_max_length = 80,
      .version_column = "FRowVersion",
      .list_order = "FSPGroupID, FNumber",
      .columns =
          {
              Filled("FSPID", VT::Long),
              data::Referring("FSPGroupID", kZero,
                              {schema::kStockPlaceGroups, "FSPGroupID", "stock-place group", false}),
              Joined("FSPGroupNumber"),
              Joined("FSPGroupName"),
              Writable("FNumber", VT::String, kBlank),
              Writable("FName", VT::String, kBlank),
              Writable("FFullNumber", VT::String, kBlank),
              Writable("FShortNumber", VT::String, kBlank),
              Writable("FLevel", VT::Integer, Variant(int16_t{1})),
              Writable("FDetail", VT::Boolean, Variant(true)),
              Writable("FParentID", VT::Long, kZero),
              Writable("FDescription", VT::String, kBlank),
              Writable("FDeleted", VT::Boolean, Variant(false)),
              Writable("FFullName", VT::String, kBlank),
              Joined("Default", VT::Boolean),
              Filled("FRowVersion", VT::Long),
          },
      .rules = &rules,
  };
}

// Group codes are in FNumber; GroupRules checks FDefaultSPID before each store.
data::RecordKind::Description GroupDescription() {
  static const GroupRules rules;
  return {
      .noun = "stock-place group",
      .table = schema::kStockPlaceGroups,
      .id_column = "FSPGroupID",
      .number_column = "FNumber",
      .version_column = "FRowVersion",
      .columns =
          {
              Filled("FSPGroupID", VT::Long),
              Writable("FNumber", VT::String, kBlank),
              Writable("FName", VT::String, kBlank),
              Writable("FDeleted", VT::Integer, Variant(int16_t{0})),
              Writable("FDefaultSPID", VT::Long, kZero),
              Filled("FRowVersion", VT::Long),
          },
      .rules = &rules,
  };
}

}  // namespace

const data::RecordKind& StockPlaceKind() {
  static const data::RecordKind kind(PlaceDescription());
  return kind;
}

const data::RecordKind& StockPlaceGroupKind() {
  static const data::RecordKind kind(GroupDescription());
  return kind;
}

// Each of the two components serves both kinds. CreateSPGroup and UpdateSPGroup take number and
// name as separate arguments rather than as a record.
void RegisterStockPlaceComponents() {
  using namespace data;  // NOLINT: the argument builders
  RegisterClass(
      "QXSGLStockPlace.StockPlaceInfo", MemberComponentFactory([] {
        const RecordKind* place = &StockPlaceKind();
        const RecordKind* group = &StockPlaceGroupKind();
        return MemberComponentSpec{
            "StockPlaceInfo",
            {
                {"GetList", MemberOp::kList, place, {OptionsArg(), FilterArg(), SortArg()}},
                {"GetSPDetail", MemberOp::kDetail, place, {IdArg("SPID")}},
                {"SPExistenceCheck",
                 MemberOp::kExists,
                 place,
                 {IdArg("SPID", true), ColumnArg("SPGID", "FSPGroupID", true), ColumnArg("SPNumber", "FNumber", true)}},
                {"GetSPGroupList", MemberOp::kList, group, {}},
                {"GetGroupDetail", MemberOp::kDetail, group, {IdArg("SPGroupID")}},
                {"GetSPGroupID", MemberOp::kIdOf, group, {ColumnArg("Number", "FNumber")}},
                {"SPGroupExistenceCheck",
                 MemberOp::kExists,
                 group,
                 {IdArg("SPGID", true), ColumnArg("SPGNumber", "FNumber", true)}},
            }};
      }));
  RegisterClass(
      "QXSGLStockPlace.StockPlaceUpdate", MemberComponentFactory([] {
        const RecordKind* place = &StockPlaceKind();
        const RecordKind* group = &StockPlaceGroupKind();
        // DeleteSPGroup accepts a fourth argument, lngDelSign, that it marks unused; place and
        // group deletes both take machine name and IP address.
        return MemberComponentSpec{
            "StockPlaceUpdate",
            {
                {"CreateStockPlace", MemberOp::kCreate, place, {RecordArgument()}},
                {"UpdateStockPlace", MemberOp::kUpdate, place, {IdArg("SPID"), RecordArgument()}},
                {"Delete", MemberOp::kDelete, place, {IdArg("SPID"), MachineArg(), IpArg()}},
                {"CreateSPGroup",
                 MemberOp::kCreate,
                 group,
                 {ColumnArg("Number", "FNumber"), ColumnArg("Name", "FName"), MachineArg(), IpArg()}},
                {"UpdateSPGroup",
                 MemberOp::kUpdate,
                 group,
                 {IdArg("GroupID"), ColumnArg("Name", "FName"), ColumnArg("Number", "FNumber"), MachineArg(), IpArg()}},
                {"DeleteSPGroup",
                 MemberOp::kDelete,
                 group,
                 {IdArg("GroupID"), MachineArg(), IpArg(), UnusedArg("lngDelSign")}},
            }};
      }));
}

}  // namespace qxcgl::refdata
