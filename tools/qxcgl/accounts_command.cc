// qxcgl accounts list | show | add | set | rm | export | import
#include <iostream>

#include "commands.h"
#include "qxcgl/books.h"
#include "qxcgl/error.h"
#include "record_verbs.h"
#include "session.h"

namespace qxcgl::cli {

namespace {

// The first sub-account of an account takes over what names the account
// as a detail account; `add` says what moved, or with --no-take-over
// refuses to move anything.
void TakeOverOnAdd(Verb& add) {
  add.options.push_back({"--no-take-over", "",
                         "refuse the first sub-account of an account that voucher lines, balances or other records "
                         "name, instead of moving them to it"});
  add.notes += "\nThe first sub-account of an account takes over what names the account as a detail account "
               "(voucher lines, balances, template lines, layout columns, internal accounts, settlement types, "
               "the profile's accounts) in the same transaction, and the command says what moved.";
  // Wraps the verb's existing run, captured by value as add_record, so the take-over is checked
  // first and the original still adds the record.
  add.run = [add_record = add.run](const GlobalOptions& global, const Args& args) {
    const std::string number = args.Value(AccountKind().key_operand());
    OpenSession(global, args.usage());
    // The take-over is worked out from the given number before anything is added, so the moves can
    // be refused or reported.
    const TakeOver take_over = SubAccountTakeOver(number);
    std::string moves;
    // Joins the moves with ", ", so "voucher lines" and "balances" become "voucher lines,
    // balances".
    for (const std::string& move : take_over.moves) moves += (moves.empty() ? "" : ", ") + move;
    // --no-take-over refuses only when something would move; with no moves the add goes ahead.
    if (!moves.empty() && args.Has("--no-take-over")) {
      Raise(err::kInvalidCall, "account " + take_over.parent + " is named by " + moves +
                                   "; its first sub-account would take them over (--no-take-over)");
    }
    add_record(global, args);
    // Reported only after add_record returned without raising.
    if (!moves.empty()) std::cout << "Moved from " << take_over.parent << " to " << number << ": " << moves << "\n";
  };
}

}  // namespace

Verb AccountsCommand() {
  std::vector<Verb> verbs = RecordVerbs(AccountKind());
  const std::string item_classes =
      "\nItemClasses=01,02 sets the item classes the account is analysed by, by their codes; "
      "ItemClasses= clears them.";
  for (Verb& verb : verbs) {
    // Both add and set get the ItemClasses note; only add gets the take-over option.
    if (verb.name == "add" || verb.name == "set") verb.notes += item_classes;
    if (verb.name == "add") TakeOverOnAdd(verb);
  }
  return {.name = "accounts", .summary = "the chart of accounts", .verbs = std::move(verbs)};
}

}  // namespace qxcgl::cli
