// qxcgl notes list | show | set | rm | import | export: print layouts,
// whose layout data goes in and out as a file's bytes, unchanged.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <vector>

#include "commands.h"
#include "output.h"
#include "qxcgl/convert.h"
#include "record_verbs.h"
#include "settlement_kinds.h"

namespace qxcgl::cli {
namespace {

// The note name names, else the note with that identifier when name is a
// whole number that names none.
ObjectPtr NoteNamedOrNumbered(Records& records, const std::string& name) {
  const RecordKind& kind = NoteKind();
  if (CLng(Call(Variant(records.set), "ExistenceCheck", {Omitted(), Variant(name)})) == 0 && !name.empty() &&
      name.find_first_not_of("0123456789") == std::string::npos) {
    return kind.LookupId(records, CLng(Variant(name)));
  }
  return kind.Lookup(records, name);
}

// Stores the file's bytes as the layout data of the note NAME, a new note
// unless one has that name; --type sets its type. The note components
// refuse data over their limit, and then nothing is stored.
void Import(const GlobalOptions& global, const Args& args) {
  const RecordKind& kind = NoteKind();
  const std::string bytes = ReadWholeFile(args.Value("FILE"));
  const std::string name = args.Value("NAME");
  Records records = OpenRecords(kind, global, args);
  const bool exists = CLng(Call(Variant(records.set), "ExistenceCheck", {Omitted(), Variant(name)})) != 0;
  ObjectPtr note = exists ? kind.Lookup(records, name) : kind.Make(records);
  if (!exists) kind.Write(records, *note, {"Name", name});
  if (args.Has("--type")) kind.Write(records, *note, {"NoteType", args.Value("--type")});
  LetProp(Variant(note), "Data", Variant(std::vector<uint8_t>(bytes.begin(), bytes.end())));
  note = kind.Store(records, note);
  NoteChangeStored();
  std::cout << (exists ? "Replaced" : "Imported") << " note " << kind.KeyOf(*note) << " (" << bytes.size()
            << " bytes)\n";
}

// Writes the layout data of a note to FILE, byte for byte.
void Export(const GlobalOptions& global, const Args& args) {
  Records records = OpenRecords(NoteKind(), global, args);
  const ObjectPtr note = NoteNamedOrNumbered(records, args.Value("NAME_OR_ID"));
  const Variant data = GetProp(Variant(note), "Data");
  const std::string bytes = data.type() == VT::ByteArray
                                ? std::string(data.AsBytes().begin(), data.AsBytes().end())
                                : data.IsEmptyOrNull() ? std::string() : CStr(data);
  const std::string path = args.Value("FILE");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) Raise(err::kInvalidCall, "cannot write " + path);
  std::cout << "Exported note " << NoteKind().KeyOf(*note) << " to " << path << " (" << bytes.size()
            << " bytes)\n";
}

}  // namespace

Verb NotesCommand() {
  std::vector<Verb> verbs;
  for (Verb& verb : RecordVerbs(NoteKind())) {
    if (verb.name == "list" || verb.name == "show" || verb.name == "set" || verb.name == "rm")
      verbs.push_back(std::move(verb));
  }
  verbs.push_back({.name = "import",
                   .summary = "store a file's bytes, unchanged, as a note's layout data",
                   .operands = {{"NAME", "the note (a new one unless a note has that name, any case)"},
                                {"FILE", "the layout file"}},
                   .options = {{"--type", "T", "the note's type"}},
                   .run = Import,
                   .notes = "A layout larger than 4 MiB (4194304 bytes) is refused and nothing is stored."});
  verbs.push_back({.name = "export",
                   .summary = "write a note's layout data to a file, byte for byte",
                   .operands = {{"NAME_OR_ID", "the note's name, or its identifier"}, {"FILE", "the file to write"}},
                   .run = Export});
  return {.name = "notes", .summary = "print layouts (notes), by name", .verbs = std::move(verbs)};
}

}  // namespace qxcgl::cli
