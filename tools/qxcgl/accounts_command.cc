// qxcgl accounts list | show | add | set | rm | export | import
#include "commands.h"
#include "record_verbs.h"

namespace qxcgl::cli {

Verb AccountsCommand() {
  std::vector<Verb> verbs = RecordVerbs(AccountKind());
  const std::string item_classes =
      "\nItemClasses=01,02 sets the item classes the account is analysed by, by their codes; "
      "ItemClasses= clears them.";
  for (Verb& verb : verbs) {
    if (verb.name == "add" || verb.name == "set") verb.notes += item_classes;
  }
  return {.name = "accounts", .summary = "the chart of accounts", .verbs = std::move(verbs)};
}

}  // namespace qxcgl::cli
