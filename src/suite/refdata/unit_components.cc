/*
 * Defines measure units and unit groups as record kinds, with rules run on their writes, and
 * registers the three components that expose them. UnitRules checks each stored coefficient and
 * keeps a group's default unit at coefficient 1. It makes a group's first created unit its
 * default, and refuses to delete a unit that is in use or is a default with siblings. GroupRules
 * gives each new group a numeric code and refuses to delete groups in use. SetDefault and Rescale
 * both go through ScaleCoefficients, which checks every new coefficient before it writes any.
 */
#include "suite/refdata/unit_components.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/rows.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/record_checks.h"
#include "suite/data/record_members.h"
#include "suite/data/record_writer.h"

namespace qxcgl::refdata {
namespace {

using data::Filled;
using data::Joined;
using data::Writable;
namespace schema = data::schema;

const Variant kBlank("");
const Variant kZero(0);

// A live unit's group and coefficient; group 0 when there is no such unit.
struct UnitPlace {
  int32_t group = 0;
  double coefficient = 1;
};

// Deleted units are filtered out, so a unit marked FDeleted looks absent and yields group 0.
UnitPlace PlaceOf(store::Connection& connection, int32_t unit) {
  std::unique_ptr<store::Statement> stmt = connection.Prepare(
      "SELECT FUnitGroupID, FCoefficient FROM t_MeasureUnit WHERE FMeasureUnitID = ? AND FDeleted = 0");
  stmt->Bind(1, Variant(unit));
  // No matching live row gives the default UnitPlace.
  return stmt->Step() ? UnitPlace{CLng(stmt->Column(0)), CDbl(stmt->Column(1))} : UnitPlace{};
}

// What `coefficient` lacks to be one a unit keeps, as "must be ..."
// completes it; "" when it is one: a finite number above 0 with its full
// precision (not subnormal).
std::string CoefficientFault(double coefficient) {
  // Catches NaN and both infinities.
  if (!std::isfinite(coefficient)) return "a finite number";
  // Written as a negation so that 0, -0 and negative values all fail.
  if (!(coefficient > 0)) return "above 0";
  // A positive value below the smallest normal double, about 2.2e-308, is subnormal, e.g. 1e-310.
  if (coefficient < std::numeric_limits<double>::min()) {
    return "no smaller than " + FormatNumber(std::numeric_limits<double>::min()) + ", to keep its precision";
  }
  return "";
}

// A stored 0 means the group has no default yet, as AfterWrite and BeforeDelete treat it.
int32_t DefaultUnitOf(store::Connection& connection, int32_t group) {
  return CLng(data::FirstValue(connection, "SELECT FDefaultUnitID FROM t_UnitGroup WHERE FUnitGroupID = ?1", group));
}

// The places a unit can be referenced: accounts, voucher entries (named year/period/number) and
// voucher template entries.
constexpr data::UseQuery kUnitUses[] = {
    {"SELECT FNumber FROM t_Account WHERE FMeasureUnitID = ?1 ORDER BY FNumber LIMIT 1", "is used by account"},
    {"SELECT v.FYear || '/' || v.FPeriod || '/' || v.FNumber FROM t_VoucherEntry e "
     "JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID WHERE e.FMeasureUnitID = ?1 LIMIT 1",
     "is used by voucher"},
    {"SELECT t.FName FROM t_VoucherTempEntry e JOIN t_VoucherTemp t ON t.FVoucherTempID = e.FVoucherTempID "
     "WHERE e.FMeasureUnitID = ?1 LIMIT 1",
     "is used by voucher template"},
};

class UnitRules final : public data::KindRules {
 public:
  void BeforeStore(store::Connection& connection, const data::WriteEvent& event, const Dictionary&,
                   store::ColumnValues& values) const override {
    const std::string unit = "unit " + event.new_number;
    // The coefficient is validated first, so an invalid value is refused before any default-unit
    // rule is checked.
    const double coefficient = CDbl(*store::FindValue(values, "FCoefficient"));
    const std::string fault = CoefficientFault(coefficient);
    if (!fault.empty()) {
      Raise(store::kRuleBroken, unit + ": the coefficient must be " + fault + ", not " + FormatNumber(coefficient));
    }
    const int32_t group = CLng(*store::FindValue(values, "FUnitGroupID"));
    const int32_t default_unit = DefaultUnitOf(connection, group);
    // A group without a default gives its next stored unit the default role, so the coefficient
    // must already be 1; e.g. the first unit of a group with coefficient 2 is refused. On create,
    // event.id is 0 and cannot match an existing default.
    const bool is_default = default_unit == 0 || (event.id != 0 && default_unit == event.id);
    if (is_default && coefficient != 1) {
      Raise(store::kRuleBroken, unit + " is the default unit of its group and keeps the coefficient 1");
    }
    // Only updates can move a unit. A default may not leave its old group, which would be left
    // pointing at a unit outside it.
    if (event.id != 0) {
      const int32_t before = PlaceOf(connection, event.id).group;
      if (before != group && DefaultUnitOf(connection, before) == event.id) {
        Raise(store::kRuleBroken, unit + " is the default unit of its group and stays in it");
      }
    }
  }

  // The first unit of a group becomes its default.
  void AfterWrite(store::Connection& connection, const data::WriteEvent& event) const override {
    // The UPDATE matches only while FDefaultUnitID is still 0, so of all units created in a group
    // only the first becomes its default.
    if (event.operation != data::Operation::kCreate) return;
    data::RunStatement(connection,
        "UPDATE t_UnitGroup SET FDefaultUnitID = ?1 WHERE FDefaultUnitID = 0 AND FUnitGroupID = "
        "(SELECT FUnitGroupID FROM t_MeasureUnit WHERE FMeasureUnitID = ?1)",
        {Variant(event.id)});
  }

  // A default unit goes only as its group's last unit.
  void BeforeDelete(store::Connection& connection, const data::WriteEvent& event) const override {
    const std::string unit = "unit " + event.old_number;
    // Use checks run first, so a used unit is refused for its use even when it is also a default.
    data::RefuseIfUsed(connection, kUnitUses, event.id, unit);
    const int32_t group = PlaceOf(connection, event.id).group;
    // A non-default unit needs no further check.
    if (DefaultUnitOf(connection, group) != event.id) return;
    // Any other live unit of the same group; it is named in the refusal as a candidate default.
    const Variant other = data::FirstValue(connection,
                                           "SELECT FNumber FROM t_MeasureUnit WHERE FUnitGroupID = "
                                           "(SELECT FUnitGroupID FROM t_MeasureUnit WHERE FMeasureUnitID = ?1) "
                                           "AND FDeleted = 0 AND FMeasureUnitID <> ?1 LIMIT 1",
                                           event.id);
    if (!other.IsEmpty()) {
      Raise(store::kRuleBroken, unit + " is the default unit of its group; make another unit (such as " +
                                    CStr(other) + ") the default first");
    }
    // The last unit is going, so the default is cleared to 0 and the next unit created in the
    // group becomes its default.
    data::RunStatement(connection, "UPDATE t_UnitGroup SET FDefaultUnitID = 0 WHERE FUnitGroupID = ?", {Variant(group)});
  }
};

// Only live units hold a group; units marked deleted do not block its deletion.
constexpr data::UseQuery kGroupUses[] = {
    {"SELECT FNumber FROM t_MeasureUnit WHERE FUnitGroupID = ?1 AND FDeleted = 0 ORDER BY FNumber LIMIT 1",
     "holds unit"},
    {"SELECT FNumber FROM t_Account WHERE FUnitGroupID = ?1 ORDER BY FNumber LIMIT 1", "is used by account"},
};

class GroupRules final : public data::KindRules {
 public:
  // A new group takes the next free two-digit (or longer) code.
  void BeforeStore(store::Connection& connection, const data::WriteEvent& event, const Dictionary&,
                   store::ColumnValues& values) const override {
    // Only new groups get a code; renames keep theirs.
    if (event.operation != data::Operation::kCreate) return;
    std::unique_ptr<store::Statement> codes = connection.Prepare("SELECT FNumber FROM t_UnitGroup");
    int64_t highest = 0;
    while (codes->Step()) {
      const std::string code = CStr(codes->Column(0));
      // Codes with any non-digit are ignored. An empty code passes this test, but from_chars then
      // fails on it.
      if (code.find_first_not_of("0123456789") != std::string::npos) continue;
      int64_t value = 0;
      // Overflowing codes fail from_chars with result_out_of_range and are skipped.
      if (std::from_chars(code.data(), code.data() + code.size(), value).ec == std::errc()) {
        highest = std::max(highest, value);
      }
    }
    // E.g. codes "01", "07" and "AB" give highest 7 and the code "08". No numeric codes give "01",
    // and 99 gives "100".
    std::string next = std::to_string(highest + 1);
    if (next.size() < 2) next.insert(0, 2 - next.size(), '0');
    // FNumber is not among the group's writable columns, so it is supplied here.
    values.emplace_back("FNumber", Variant(next));
  }

  void BeforeDelete(store::Connection& connection, const data::WriteEvent& event) const override {
    data::RefuseIfUsed(connection, kGroupUses, event.id, "unit group " + event.old_number);
  }
};

data::RecordKind::Description UnitDescription() {
  // Static so the rules pointer outlives the description and the kind.
  static const UnitRules rules;
  // Reads come from the unit view, which supplies the joined FUnitGroup. FDeleted is the deletion
  // marker, which is why the queries in this file filter FDeleted = 0.
  return {
      .noun = "unit",
      .table = schema::kUnits,
      .read_source = schema::kUnitView,
      .id_column = "FMeasureUnitID",
      .number_column = "FNumber",
      .version_column = "FRowVersion",
      .deleted_column = "FDeleted",
      .list_order = "FUnitGroupID, FNumber",
      .columns =
          {
              Filled("FMeasureUnitID", VT::Long),
              data::Referring("FUnitGroupID", kZero, {schema::kUnitGroups, "FUnitGroupID", "unit group", false}),
              Joined("FUnitGroup"),
              Writable("FNumber", VT::String, kBlank),
              Writable("FName", VT::String, kBlank),
              Writable("FCoefficient", VT::Double, Variant(1.0)),
              Writable("FStandard", VT::Long, kZero),
              Writable("FAuxClass", VT::String, kBlank),
              Filled("FDeleted", VT::Boolean),
              Writable("UUID", VT::String, kBlank),
              Writable("FConversation", VT::Long, Variant(1)),
              Writable("FPrecision", VT::Long, kZero),
              Writable("FNameEn", VT::String, kBlank),
              Writable("FNameEnPlu", VT::String, kBlank),
              Filled("FRowVersion", VT::Long),
          },
      .rules = &rules,
      .offline_table = 7,
      .copied_with = {schema::kUnitGroups},
  };
}

data::RecordKind::Description GroupDescription() {
  static const GroupRules rules;
  // FName acts as the group's number; FNumber and FDefaultUnitID are filled, here by GroupRules
  // and by the unit rules and SetDefault.
  return {
      .noun = "unit group",
      .table = schema::kUnitGroups,
      .read_source = schema::kUnitGroupView,
      .id_column = "FUnitGroupID",
      .number_column = "FName",
      .version_column = "FRowVersion",
      .list_order = "FUnitGroupID",
      .columns =
          {
              Filled("FUnitGroupID", VT::Long),
              Filled("FNumber", VT::String),
              Writable("FName", VT::String, kBlank),
              Filled("FDefaultUnitID", VT::Long),
              Joined("FDefaultUnit"),
              Writable("UUID", VT::String, kBlank),
              Filled("FRowVersion", VT::Long),
          },
      .rules = &rules,
      .offline_table = 15,
  };
}

// Divides (or multiplies) the coefficient of every unit of `group` but
// `kept` by factor, each result rounded to the 15 significant digits its
// text shows, so that it reads back unchanged. Raises store::kRuleBroken
// after `refused`, storing nothing, naming the first unit whose result is
// no coefficient (see CoefficientFault).
void ScaleCoefficients(store::Connection& ledger, int32_t group, int32_t kept, double factor, bool divide,
                       const std::string& refused) {
  // Every unit of the group except kept, in code order, so the first failing unit is named
  // predictably.
  std::unique_ptr<store::Statement> units = ledger.Prepare(
      "SELECT FMeasureUnitID, FNumber, FCoefficient FROM t_MeasureUnit WHERE FUnitGroupID = ? AND FMeasureUnitID <> ? "
      "ORDER BY FNumber");
  units->BindAll(std::vector<Variant>{Variant(group), Variant(kept)});
  // Results are collected before any write, so a refusal leaves every coefficient unchanged.
  std::vector<std::pair<int32_t, double>> scaled;
  while (units->Step()) {
    const double coefficient = CDbl(units->Column(2));
    const double result = divide ? coefficient / factor : coefficient * factor;
    // Round trip through text, e.g. 1/3 is stored as 0.333333333333333, which reads back
    // identically.
    const double rounded = Val(FormatNumber(result));
    // The raw result is checked first, catching overflow to infinity or underflow to 0 or
    // subnormal values. The rounded value is checked after that.
    std::string fault = CoefficientFault(result);
    if (fault.empty()) fault = CoefficientFault(rounded);
    if (!fault.empty()) {
      // E.g. 1e300 times 1e10 is infinite and gives "... (1E+300 times 10000000000) must be a
      // finite number".
      Raise(store::kRuleBroken, refused + ": the coefficient of unit " + CStr(units->Column(1)) + " (" +
                                    FormatNumber(coefficient) + (divide ? " divided by " : " times ") +
                                    FormatNumber(factor) + ") must be " + fault);
    }
    scaled.emplace_back(CLng(units->Column(0)), rounded);
  }
  for (const auto& [unit, coefficient] : scaled) {
    data::RunStatement(ledger, "UPDATE t_MeasureUnit SET FCoefficient = ?2 WHERE FMeasureUnitID = ?1",
                       {Variant(unit), Variant(coefficient)});
  }
}

// Unknown groups raise an invalid call before any coefficient is touched.
std::string GroupName(store::Connection& ledger, int32_t group) {
  const Variant name = data::FirstValue(ledger, "SELECT FName FROM t_UnitGroup WHERE FUnitGroupID = ?1", group);
  if (name.IsEmpty()) Raise(err::kInvalidCall, "there is no unit group " + std::to_string(group));
  return CStr(name);
}

// SetDefaultMeasureUnit(GroupID, UnitID): the unit becomes its group's
// default; every coefficient of the group is divided by its own.
Variant SetDefault(store::Connection& ledger, const data::WriteContext& caller, ComponentArgs& args) {
  const int32_t group = CLng(args[0]);
  const int32_t unit = CLng(args[1]);
  // The unit must be live and belong to the named group, or the call is refused.
  const UnitPlace place = PlaceOf(ledger, unit);
  if (place.group != group) {
    Raise(err::kInvalidCall, "unit " + std::to_string(unit) + " is no unit of unit group " + std::to_string(group));
  }
  const std::string number =
      CStr(data::FirstValue(ledger, "SELECT FNumber FROM t_MeasureUnit WHERE FMeasureUnitID = ?1", unit));
  // Every other unit is divided by the new default's coefficient. E.g. g = 1 and kg = 1000 with kg
  // as the new default: g becomes 0.001.
  ScaleCoefficients(ledger, group, unit, place.coefficient, true,
                    "unit group " + GroupName(ledger, group) + " cannot take unit " + number + " as its default");
  // The new default is set to exactly 1 rather than divided by itself.
  data::RunStatement(ledger, "UPDATE t_MeasureUnit SET FCoefficient = 1 WHERE FMeasureUnitID = ?", {Variant(unit)});
  // The default pointer changes only after every coefficient has been rewritten.
  data::RunStatement(ledger, "UPDATE t_UnitGroup SET FDefaultUnitID = ?2 WHERE FUnitGroupID = ?1", {Variant(group), Variant(unit)});
  data::RecordAudit(ledger, "unit group", group, data::Operation::kUpdate, caller);
  return Variant();
}

// AdjustCoefficient(GroupID, Factor, bDivision): the coefficients of the
// group's units other than its default, multiplied or divided by Factor.
Variant Rescale(store::Connection& ledger, const data::WriteContext& caller, ComponentArgs& args) {
  const int32_t group = CLng(args[0]);
  const double factor = CDbl(args[1]);
  // bDivision missing, empty or null means multiply.
  const bool divide = !args.missing(2) && !args[2].IsEmptyOrNull() && CBool(args[2]);
  // Also refuses NaN. An infinite factor passes, but its results fail in ScaleCoefficients:
  // infinite when multiplying, 0 when dividing.
  if (!(factor > 0)) Raise(store::kRuleBroken, "the factor must be above 0");
  const std::string name = GroupName(ledger, group);
  // The group's current default is excluded, so its coefficient stays 1.
  ScaleCoefficients(ledger, group, DefaultUnitOf(ledger, group), factor, divide,
                    "unit group " + name + " cannot be rescaled");
  data::RecordAudit(ledger, "unit group", group, data::Operation::kUpdate, caller);
  return Variant();
}

// Shared by the online info component and the local one.
std::vector<data::RecordMember> UnitReads() {
  using namespace data;  // NOLINT: the argument builders
  const RecordKind* unit = &UnitKind();
  const RecordKind* group = &UnitGroupKind();
  return {
      {"GetUnitList", MemberOp::kList, unit, {ColumnArg("UnitGroupID", "FUnitGroupID", true), FilterArg()}},
      {"GetUnitDetail", MemberOp::kDetail, unit, {IdArg("MeasureUnitID")}},
      {"GetUnitGroupList", MemberOp::kList, group, {}},
      {"GetUnitGroupDetail", MemberOp::kDetail, group, {IdArg("GroupID")}},
      {"GetUnitGroupID", MemberOp::kIdOf, group, {ColumnArg("Name", "FName")}},
      {"UnitExistenceCheck", MemberOp::kExists, unit, {IdArg("UnitID", true), ColumnArg("UnitName", "FName", true)}},
  };
}

}  // namespace

const data::RecordKind& UnitKind() {
  // Function-local static, built once and thread-safely on first use.
  static const data::RecordKind kind(UnitDescription());
  return kind;
}

const data::RecordKind& UnitGroupKind() {
  static const data::RecordKind kind(GroupDescription());
  return kind;
}

void RegisterUnitComponents() {
  using namespace data;  // NOLINT: the argument builders
  RegisterClass("QXSGLUnit.MeasureUnitInfo", MemberComponentFactory([] {
                  return MemberComponentSpec{"MeasureUnitInfo", UnitReads()};
                }));
  // The local component serves the same read members as the online info component.
  RegisterClass("QXCGLLocal.QXCGLUnit", MemberComponentFactory([] {
                  return MemberComponentSpec{"QXCGLUnit", UnitReads(), {}, true};
                }));
  RegisterClass(
      "QXSGLUnit.MeasureUnitUpdate", MemberComponentFactory([] {
        const RecordKind* unit = &UnitKind();
        const RecordKind* group = &UnitGroupKind();
        return MemberComponentSpec{
            "MeasureUnitUpdate",
            {
                {"CreateUnit", MemberOp::kCreate, unit, {ColumnArg("UnitGroupID", "FUnitGroupID"), RecordArgument()}},
                {"UpdateUnit", MemberOp::kUpdate, unit, {IdArg("MeasureUnitID"), RecordArgument()}},
                {"DeleteUnit", MemberOp::kDelete, unit, {IdArg("MeasureUnitID"), MachineArg(), IpArg()}},
                {"UnitExistenceCheck", MemberOp::kExists, unit, {IdArg("UnitID")}},
                {"CreateUnitGroup", MemberOp::kCreate, group, {ColumnArg("Name", "FName"), MachineArg(), IpArg()}},
                {"RenameUnitGroup",
                 MemberOp::kUpdate,
                 group,
                 {IdArg("GroupID"), ColumnArg("Name", "FName"), MachineArg(), IpArg()}},
                {"DeleteUnitGroup", MemberOp::kDelete, group, {IdArg("GroupID"), MachineArg(), IpArg()}},
            },
            {
                {"SetDefaultMeasureUnit", VT::Empty, {Ref("GroupID"), Ref("UnitID")}, nullptr, SetDefault},
                {"AdjustCoefficient",
                 VT::Empty,
                 {Ref("GroupID"), Ref("Factor"), OptRef("bDivision")},
                 nullptr,
                 Rescale},
            }};
      }));
}

}  // namespace qxcgl::refdata
