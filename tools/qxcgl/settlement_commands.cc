// qxcgl acnts | innerclients | outerclients | purposes | pays | setttypes |
// submestypes | submes: the records of the settlement centre, with the
// verbs every kind has, and closing and reopening internal accounts.
#include <algorithm>
#include <iostream>

#include "commands.h"
#include "output.h"
#include "qxcgl/convert.h"
#include "record_verbs.h"
#include "settlement_kinds.h"

namespace qxcgl::cli {
namespace {

// Runs member (Destroy or CancelDestroy) of the internal account set on the
// account CODE names.
void SendToAcnt(const GlobalOptions& global, const Args& args, const char* member, const char* done) {
  // Opens with naming set, so the scope check for a verb that names a record applies; the account
  // is found by the CODE operand, the set's member gets its identifier, and the key is echoed,
  // e.g. "Closed internal account A002".
  const RecordKind& kind = AcntKind();
  Records records = OpenRecords(kind, global, args, true);
  const ObjectPtr record = kind.Lookup(records, args.Value(kind.key_operand()));
  Call(Variant(records.set), member, {Variant(kind.IdOf(*record))});
  NoteChangeStored();
  std::cout << done << " internal account " << kind.KeyOf(*record) << "\n";
}

// The verbs of kind with these names, in their order.
std::vector<Verb> VerbsNamed(std::vector<Verb> verbs, std::initializer_list<std::string_view> names) {
  // erase_if keeps the survivors in the order RecordVerbs made them, not in the order of names; a
  // name that no verb has is simply absent from the result.
  std::erase_if(verbs, [&](const Verb& verb) { return std::ranges::find(names, verb.name) == names.end(); });
  return verbs;
}

// The verbs of kind, with an example under add and set.
std::vector<Verb> WithExamples(const RecordKind& kind, const std::string& add, const std::string& set = {}) {
  // The add example is always appended; the set example only when it is non-empty, so kinds
  // passing one string leave set's notes alone.
  std::vector<Verb> verbs = RecordVerbs(kind);
  for (Verb& verb : verbs) {
    if (verb.name == "add") verb.notes += "\nExample: " + add;
    if (verb.name == "set" && !set.empty()) verb.notes += "\nExample: " + set;
  }
  return verbs;
}

}  // namespace

Verb AcntsCommand() {
  std::vector<Verb> verbs =
      WithExamples(AcntKind(), "qxcgl acnts add A002 201102 02 Rate=1.5 AcntInt=True IntAcct=6411",
                   "qxcgl acnts set A002 Rate=2 RateFrom=2026-03-01");
  // Appended after the examples, so under add and set the example line comes first and this text
  // follows it.
  const std::string links =
      "\nClient names the inner client by its number; IntAcct, OppAcct, ARIntAcct, OutRptAcct and ODAcct name "
      "ledger accounts by number. A changed Rate applies from RateFrom (a date; default: today).";
  for (Verb& verb : verbs) {
    if (verb.name == "add" || verb.name == "set") verb.notes += links;
  }
  const OperandDecl code{"CODE", "the internal account's code"};
  // destroy and undestroy differ only in the set member SendToAcnt calls and the word it prints.
  verbs.push_back({.name = "destroy",
                   .summary = "close an internal account: its ledger account takes no new voucher lines",
                   .operands = {code},
                   .run = [](const GlobalOptions& global,
                             const Args& args) { SendToAcnt(global, args, "Destroy", "Closed"); },
                   .notes = "An account with a balance or with unposted vouchers on its ledger account is refused."});
  verbs.push_back({.name = "undestroy",
                   .summary = "reopen a closed internal account",
                   .operands = {code},
                   .run = [](const GlobalOptions& global,
                             const Args& args) { SendToAcnt(global, args, "CancelDestroy", "Reopened"); }});
  return {.name = "acnts",
          .summary = "internal accounts of the settlement centre, by code",
          .verbs = std::move(verbs)};
}

// Shared verbs with an add example only; set gets no example.
Verb InnerClientsCommand() {
  return {.name = "innerclients",
          .summary = "inner clients of the settlement centre (the group's own units), by number",
          .verbs = WithExamples(InnerClientKind(), "qxcgl innerclients add 03 三分公司 City=上海")};
}

Verb OuterClientsCommand() {
  std::vector<Verb> verbs = WithExamples(OuterClientKind(), "qxcgl outerclients add W01 华联商厦 Bank=B01");
  for (Verb& verb : verbs) {
    // Under add this follows the example line; set gets only this note, as no set example was
    // given.
    if (verb.name == "add" || verb.name == "set")
      verb.notes += "\nBank names the bank by its number in the item class BANK; Bank= removes it.";
  }
  return {.name = "outerclients",
          .summary = "outer clients of the settlement centre, by number",
          .verbs = std::move(verbs)};
}

Verb PurposesCommand() {
  return {.name = "purposes",
          .summary = "purposes of the settlement centre, by number",
          .verbs = WithExamples(PurposeKind(), "qxcgl purposes add 01 货款")};
}

Verb PaysCommand() {
  return {.name = "pays",
          .summary = "payment records of the settlement centre, by number (date and amount kept as typed)",
          .verbs = WithExamples(PayKind(), "qxcgl pays add P01 设备款 PayDate=2026-03-01 PayAmount=1000.00")};
}

// Only add is illustrated; the example ties the type to its ledger account through AccountNumber.
Verb SettTypesCommand() {
  return {.name = "setttypes",
          .summary = "settlement types, by number, each tied to a ledger account",
          .verbs = WithExamples(SettTypeKind(), "qxcgl setttypes add 01 转账支票 AccountNumber=100201")};
}

Verb SubMesTypesCommand() {
  // Keeps list, show, add and rm in RecordVerbs' order; inserting at index 3 places rename after
  // add and before rm, so set is dropped and rename is offered in its place.
  std::vector<Verb> verbs = VerbsNamed(RecordVerbs(SubMesTypeKind()), {"list", "show", "add", "rm"});
  verbs.insert(verbs.begin() + 3, RenameVerb(SubMesTypeKind()));
  return {.name = "submestypes",
          .summary = "sub-message types, by name (or identifier)",
          .verbs = std::move(verbs)};
}

// add makes a record, so OpenRecords requires the scope option; the example gives it as --type
// 1001.
Verb SubMesCommand() {
  return {.name = "submes",
          .summary = "the sub-messages of a sub-message type (--type ID), by code",
          .verbs = WithExamples(SubMesKind(), "qxcgl submes add 01 一级 --type 1001 sDay=30")};
}

}  // namespace qxcgl::cli
