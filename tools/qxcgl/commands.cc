#include "commands.h"

namespace qxcgl::cli {

const std::string_view kUsageLine = "qxcgl [--ledger PATH] [--user NAME] [--lang CHS|CHT|ENG] COMMAND ... (qxcgl --help)";

const std::string_view kUsageText =
    "usage: qxcgl init PATH [--sample]\n"
    "       qxcgl [--ledger PATH] [--user NAME] [--lang CHS|CHT|ENG] COMMAND ...\n"
    "\n"
    "commands:\n"
    "  init PATH [--sample]                      create a ledger (--sample: a small chart of accounts)\n"
    "  accounts list [--filter TEXT] [--sort TEXT] [--json]\n"
    "  accounts show NUMBER | --id N [--json]    the full record of one account\n"
    "  accounts add NUMBER NAME [MEMBER=VALUE ...]\n"
    "  accounts set NUMBER MEMBER=VALUE ...\n"
    "  accounts rm NUMBER\n"
    "  accounts import FILE.csv [--encoding utf-8|gbk|gb18030]\n"
    "                                            header of member names; all rows or none\n"
    "  accounts export [--csv | --json]\n"
    "  offline status | on | off | sync          which source answers; switch; fill the local copy\n"
    "  typelib [--json]                          the classes registered under QXCGL.*\n"
    "\n"
    "--ledger defaults to $QXCGL_LEDGER, --user to the login name, --lang to $QXCGL_LANGUAGE or CHS.\n"
    "MEMBER is an Account member: DC=1, CurrencyID=2, HelperCode=xj, ...\n";

void RunVerb(std::span<const Verb> verbs, std::string_view group, const GlobalOptions& global,
             std::span<const std::string> args, std::string_view usage) {
  const std::string group_text(group);
  if (args.empty()) {
    throw UsageError(group.empty() ? "missing command" : "missing command after '" + group_text + "'",
                     std::string(usage));
  }
  for (const Verb& verb : verbs) {
    if (args[0] == verb.name) return verb.run(global, args.subspan(1));
  }
  const std::string command = group.empty() ? args[0] : group_text + " " + args[0];
  throw UsageError("unknown command '" + command + "'", std::string(usage));
}

}  // namespace qxcgl::cli
