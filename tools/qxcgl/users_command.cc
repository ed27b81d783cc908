// qxcgl users add NAME | list [--json]
#include <iostream>

#include "commands.h"
#include "json.h"
#include "output.h"
#include "qxcgl/books.h"
#include "session.h"
#include "table.h"

namespace qxcgl::cli {
namespace {

void Add(const GlobalOptions& global, const Args& args) {
  // The session must be open before AddUser can write to the ledger.
  OpenSession(global, args.usage());
  const std::string name = args.Value("NAME");
  const int16_t id = AddUser(name);
  NoteChangeStored();
  // Reports the id AddUser assigned, which the caller did not choose.
  std::cout << "Added user " << name << " (id " << id << ")\n";
}

// With --json it prints an array of {id, name} objects and returns early. Otherwise it prints a
// two-column table whose ID column is right-aligned.
void List(const GlobalOptions& global, const Args& args) {
  OpenSession(global, args.usage());
  const std::vector<LedgerUser> users = ListUsers();
  if (args.Has("--json")) {
    JsonWriter json(std::cout);
    json.BeginArray();
    for (const LedgerUser& user : users) {
      json.BeginObject();
      json.Key("id");
      json.Number(user.id);
      json.Key("name");
      json.String(user.name);
      json.EndObject();
    }
    json.EndArray();
    return;
  }
  std::vector<std::vector<std::string>> rows;
  for (const LedgerUser& user : users) rows.push_back({std::to_string(user.id), user.name});
  PrintTable(std::cout, {{"ID", Align::Right}, {"Name"}}, rows);
}

}  // namespace

Verb UsersCommand() {
  return {
      .name = "users",
      .summary = "the ledger's users: who prepares, checks and posts vouchers",
      .verbs = {{.name = "add",
                 .summary = "add a user to the ledger",
                 .operands = {{"NAME", "the user's name, as --user gives it (unique without regard to case)"}},
                 .run = Add,
                 .notes = "A ledger starts with one user, the one who created it (qxcgl --user NAME init ...); only a user of the ledger adds others."},
                {.name = "list",
                 .summary = "print the ledger's users",
                 .options = {{"--json", "", "print JSON records of id and name"}},
                 .run = List}},
  };
}

}  // namespace qxcgl::cli
