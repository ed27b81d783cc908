// qxcgl groups list | show | add | set | rm | export
#include "commands.h"
#include "record_verbs.h"

namespace qxcgl::cli {

Verb GroupsCommand() {
  std::vector<Verb> verbs = RecordVerbs(VoucherGroupKind());
  // The rules begin with a newline, so they form their own paragraph after any notes that add and
  // set already carry.
  const std::string rules =
      "\nA range text lists account numbers and ranges, such as 1001,1002 or 1001-1012; an account is listed "
      "when its number or a parent account's number is. A voucher of the group must have a debit line "
      "(DRange), a credit line (CRange) or a line (DCRange) on a listed account, and may have no debit line "
      "(NDRange), credit line (NCRange) or line (NDCRange) on one.\nExample: qxcgl groups add 收 DRange=1001,1002";
  // Only add and set take range texts, so only they get the rules. The other verbs from
  // RecordVerbs keep their notes unchanged.
  for (Verb& verb : verbs) {
    if (verb.name == "add" || verb.name == "set") verb.notes += rules;
  }
  return {.name = "groups",
          .summary = "voucher groups (记, 收, 付, 转) and the account rules of their vouchers",
          .verbs = std::move(verbs)};
}

}  // namespace qxcgl::cli
