// qxcgl items | units | stockplacegroups | stockplaces: list, show, add,
// set, rm, import and export of the reference data that needs no verbs of
// its own.
#include "commands.h"
#include "record_verbs.h"
#include "refdata_kinds.h"

namespace qxcgl::cli {

// Starts from the verbs every kind has and appends the custom-property note only to add and set,
// the verbs that take MEMBER=VALUE; every other verb keeps its notes as RecordVerbs gave them.
Verb ItemsCommand() {
  std::vector<Verb> verbs = RecordVerbs(ItemKind());
  const std::string custom =
      "\nA MEMBER may also name a custom property of the class (any case): its value is checked against the "
      "property's type and size.\nExample: qxcgl items add C001 甲公司 --class 01";
  for (Verb& verb : verbs) {
    if (verb.name == "add" || verb.name == "set") verb.notes += custom;
  }
  return {.name = "items", .summary = "the items of an item class (--class CODE)", .verbs = std::move(verbs)};
}

// Only add gets the example; set and the rest keep the shared notes.
Verb UnitsCommand() {
  std::vector<Verb> verbs = RecordVerbs(UnitKind());
  for (Verb& verb : verbs) {
    if (verb.name == "add") verb.notes += "\nExample: qxcgl units add KG2 公斤 --group 重量组 Coefficient=1";
  }
  return {.name = "units", .summary = "measure units, by code, in their unit groups", .verbs = std::move(verbs)};
}

// Groups of stock places need nothing beyond the shared verbs, so those pass through unchanged.
Verb StockPlaceGroupsCommand() {
  return {.name = "stockplacegroups", .summary = "groups of stock places", .verbs = RecordVerbs(StockPlaceGroupKind())};
}

// The same note and example go under both add and set, since either can write Default.
Verb StockPlacesCommand() {
  std::vector<Verb> verbs = RecordVerbs(StockPlaceKind());
  for (Verb& verb : verbs) {
    if (verb.name == "add" || verb.name == "set")
      verb.notes += "\nDefault=True makes the place its group's default.\nExample: qxcgl stockplaces add 01.01 "
                    "一号货架 --group A";
  }
  return {.name = "stockplaces", .summary = "stock places, by code within their group (--group CODE)",
          .verbs = std::move(verbs)};
}

}  // namespace qxcgl::cli
