// qxcgl accounts list | show | add | set | rm | export | import
#include <fstream>
#include <iostream>
#include <sstream>

#include "account_import.h"
#include "commands.h"
#include "output.h"
#include "record_verbs.h"
#include "session.h"
#include "text_encoding.h"

namespace qxcgl::cli {
namespace {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Raise(err::kInvalidCall, "cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) Raise(err::kInvalidCall, "cannot read " + path);
  return text.str();
}

// The encoding --encoding names; kDetect when it is not given.
TextEncoding ImportEncoding(const Args& args) {
  if (!args.Has("--encoding")) return TextEncoding::kDetect;
  const std::optional<TextEncoding> encoding = EncodingNamed(args.Value("--encoding"));
  if (!encoding) throw UsageError("unknown encoding '" + args.Value("--encoding") + "'", args.usage());
  return *encoding;
}

void Import(const GlobalOptions& global, const Args& args) {
  const std::string path = args.Value("FILE.csv");
  const TextEncoding asked = ImportEncoding(args);
  const DecodedText text = DecodeText(ReadWholeFile(path), asked);
  if (asked == TextEncoding::kDetect && text.encoding == TextEncoding::kGb18030)
    std::cerr << "note: read " << path << " as GB18030\n";
  OpenSession(global, args.usage());
  auto set = AccountKind().NewSet();
  const size_t count = ImportAccounts(*set, text.utf8);
  NoteChangeStored();
  std::cout << "Imported " << count << (count == 1 ? " account" : " accounts") << "\n";
}

}  // namespace

Verb AccountsCommand() {
  std::vector<Verb> verbs = RecordVerbs(AccountKind());
  verbs.push_back({
      .name = "import",
      .summary = "add the accounts of a CSV file: all rows or none",
      .operands = {{"FILE.csv", "a header row of Account member names (Number among them), then one account a row"}},
      .options = {EncodingOption()},
      .run = Import,
      .notes = "Every row is checked before anything is saved, and the rows are saved in one transaction: "
               "a failure, Ctrl-C or kill -9 half-way leaves the ledger as it was.",
  });
  return {.name = "accounts", .summary = "the chart of accounts", .verbs = std::move(verbs)};
}

}  // namespace qxcgl::cli
