// qxcgl currencies list | show | add | set | rm | export
#include "commands.h"
#include "record_verbs.h"

namespace qxcgl::cli {

Verb CurrenciesCommand() {
  return {.name = "currencies", .summary = "the ledger's currencies", .verbs = RecordVerbs(CurrencyKind())};
}

}  // namespace qxcgl::cli
