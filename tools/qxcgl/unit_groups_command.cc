// qxcgl unitgroups list | show | add | set | rm | export, and a group's
// default unit and coefficients: default | rescale.
#include <iostream>

#include "commands.h"
#include "output.h"
#include "qxcgl/create.h"
#include "record_verbs.h"
#include "refdata_kinds.h"

namespace qxcgl::cli {
namespace {

// A group's set, the group found by name, and a unit set scoped to that group, so unit lookups and
// visits see only its units.
struct OpenedGroup {
  Records groups;
  ObjectPtr group;
  Records units;  // the group's units
};

OpenedGroup OpenGroup(const GlobalOptions& global, const Args& args) {
  Records groups = OpenRecords(UnitGroupKind(), global, args);
  ObjectPtr group = UnitGroupKind().Lookup(groups, args.Value("GROUP"));
  // The unit Records take the group's ID as scope and the GROUP operand as the scope text, which
  // error messages quote.
  Records units{CreateObject("QXCGL.MeasureUnitSet"), UnitGroupKind().IdOf(*group), args.Value("GROUP")};
  return {std::move(groups), std::move(group), std::move(units)};
}

// The group's units with their coefficients as they now are.
void PrintUnits(Records& units) {
  std::vector<ObjectPtr> list;
  UnitKind().Visit(units, [&](Object& unit) { list.push_back(unit.shared_from_this()); });
  PrintRecords(UnitKind(), list);
}

void SetDefault(const GlobalOptions& global, const Args& args) {
  OpenedGroup g = OpenGroup(global, args);
  // The unit is looked up only within the group, so a code that belongs to another group raises.
  ObjectPtr unit = UnitKind().Lookup(g.units, args.Value("UNIT"));
  Call(Variant(g.group), "SetDefaultUnit", {Variant(UnitKind().IdOf(*unit))});
  NoteChangeStored();
  // Printed after the change so the coefficients shown are the rescaled ones.
  PrintUnits(g.units);
}

void Rescale(const GlobalOptions& global, const Args& args) {
  OpenedGroup g = OpenGroup(global, args);
  const std::string factor = args.Value("FACTOR");
  try {
    Call(Variant(g.group), "AdjustCoefficient", {Variant(factor), Variant(args.Has("--divide"))});
  } catch (const AutomationError& e) {
    // Only an error without a description is reworded. Its number and the other ErrorInfo fields
    // are kept; an error with its own text passes through unchanged.
    if (!e.info().description.empty()) throw;
    ErrorInfo info = e.info();
    info.description = "the factor " + factor + " is 0, or not exact in 15 significant digits";
    throw AutomationError(std::move(info));
  }
  NoteChangeStored();
  PrintUnits(g.units);
}

}  // namespace

Verb UnitGroupsCommand() {
  // The group's standard record verbs, extended with default and rescale, which act on one group's
  // units.
  std::vector<Verb> verbs = RecordVerbs(UnitGroupKind());
  const OperandDecl group{"GROUP", "the unit group, by its name"};
  verbs.push_back({
      .name = "default",
      .summary = "make a unit the group's default: every coefficient of the group is divided by the unit's",
      .operands = {group, {"UNIT", "a unit of the group, by its code"}},
      .run = SetDefault,
  });
  verbs.push_back({
      .name = "rescale",
      .summary = "multiply the coefficients of the group's units other than its default by FACTOR",
      .operands = {group, {"FACTOR", "a number above 0"}},
      .options = {{"--divide", "", "divide them by FACTOR instead"}},
      .run = Rescale,
  });
  return {.name = "unitgroups",
          .summary = "groups of measure units, between which quantities convert",
          .verbs = std::move(verbs)};
}

}  // namespace qxcgl::cli
