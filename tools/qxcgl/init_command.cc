// qxcgl init PATH [--sample]
#include <iostream>

#include "commands.h"
#include "output.h"
#include "qxcgl/ledger.h"
#include "qxcgl/qxcgl.h"

namespace qxcgl::cli {

void RunInit(const GlobalOptions&, std::span<const std::string> args) {
  static constexpr std::string_view kInitUsage = "qxcgl init PATH [--sample]";
  static constexpr OptionSpec kOptions[] = {{"--sample", false}};
  const VerbArgs parsed = ParseVerbArgs(args, kOptions, kInitUsage);
  RequireOperands(parsed, 1, 1, kInitUsage);
  Initialize();
  CreateLedger(parsed.operands[0], "", parsed.Has("--sample"));
  NoteChangeStored();
  std::cout << "Created ledger " << parsed.operands[0] << (parsed.Has("--sample") ? " with the sample chart" : "")
            << "\n";
}

}  // namespace qxcgl::cli
