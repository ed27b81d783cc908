// qxcgl init PATH [--sample] [--year Y] [--company NAME]
#include <filesystem>
#include <iostream>

#include "commands.h"
#include "output.h"
#include "qxcgl/ledger.h"
#include "qxcgl/qxcgl.h"
#include "session.h"
#include "settlement_sample.h"

namespace qxcgl::cli {
namespace {

void Init(const GlobalOptions& global, const Args& args) {
  const std::string path = args.Value("PATH");
  const bool sample = args.Has("--sample");
  // This is 0 when --year is left out. CreateLedger receives the value as it is.
  const int32_t year = args.Has("--year") ? args.Whole("--year") : 0;
  // The user creating the ledger is its first user.
  const std::string user = SessionUser(global, args.usage());
  Initialize();
  CreateLedger(path, "", sample, year, args.Value("--company"), user);
  // If the login or the sample fails, the file at path is removed and the error is rethrown. The
  // caller sees the original error.
  if (sample) {
    // The sample is whole or the ledger is not made.
    try {
      LoginToLedger(path, user);
      AddSettlementSample();
    } catch (...) {
      std::filesystem::remove(path);
      throw;
    }
  }
  // The change is noted only after the ledger, and any sample, is complete.
  NoteChangeStored();
  std::cout << "Created ledger " << path << (sample ? " with the sample chart" : "") << "\n";
}

}  // namespace

Verb InitCommand() {
  return {
      .name = "init",
      .summary = "create a ledger",
      .operands = {{"PATH", "the new ledger file (an existing file is refused), or postgresql://USER@HOST[:PORT]/DATABASE (an empty database, made when missing)"}},
      .options = {{"--sample", "", "add a small chart of accounts and settlement-centre records"},
                  {"--year", "Y", "the ledger's current year, 1900 to 9998 (default: this year)", ValueKind::kWhole},
                  {"--company", "NAME", "the company's name"}},
      .run = Init,
      .notes = "The user creating the ledger (--user, else the login name) becomes its first user.",
  };
}

}  // namespace qxcgl::cli
