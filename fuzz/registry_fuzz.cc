// The registry file. The input is parsed as it stands, and again sealed
// with its own checksum so that its body reaches the key and value parser.
// Invariants:
// - a tree that parses is written back to a text that parses to the same
//   tree, and writing that tree gives the same text again;
// - the file: Load gives the parsed tree (the empty tree when damaged); an
//   Update replaces a damaged file with an intact one keeping nothing, an
//   intact one keeping every key, and leaves a newer version's file as it
//   was, refusing the write.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "check.h"
#include "os/env.h"
#include "os/registry_file.h"
#include "os/registry_format.h"

using namespace qxcgl::os;
using qxcgl::fuzz::Check;

namespace {

// A directory for the file, in memory when the system has one (the file
// is replaced, with fsync, on every run), removed at exit.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string dir = (base / "qxcgl-fuzz-registry.XXXXXX").string();
    Check(mkdtemp(dir.data()) != nullptr, "a scratch directory is made");
    path_ = dir;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const std::string& FilePath() {
  static const ScratchDirectory directory;
  static const std::string path = directory.path() + "/registry";
  return path;
}

void WriteText(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  Check(static_cast<bool>(out), "the scratch file is written");
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RegistryParse CheckParse(std::string_view text, RegistryTree* tree) {
  const RegistryParse result = ParseRegistry(text, tree);
  if (result != RegistryParse::kOk) return result;
  const std::string written = SerializeRegistry(*tree);
  RegistryTree again;
  Check(ParseRegistry(written, &again) == RegistryParse::kOk, "a written tree parses");
  Check(again.keys() == tree->keys(), "a written tree reads back equal");
  Check(SerializeRegistry(again) == written, "writing is canonical");
  return result;
}

void CheckFile(std::string_view text) {
  RegistryTree parsed;
  const RegistryParse result = ParseRegistry(text, &parsed);
  const std::string& path = FilePath();
  WriteText(path, text);
  Check(RegistryFile(path).Load()->keys() == parsed.keys(), "Load gives the parsed tree, or the empty tree");

  const KeyPath key = {"Fuzz"};
  const int32_t status = RegistryFile(path).Update([&](RegistryTree& tree) {
    tree.AddKeyAndAncestors(key);
    tree.SetValue(key, "Seen", kRegSz, {});
    return true;
  });
  if (result == RegistryParse::kNewerVersion) {
    Check(status == kRegAccessDenied, "a newer version's file is not written");
    Check(ReadText(path) == text, "a newer version's file is left as it was");
    return;
  }
  Check(status == kRegOk, "the update is written");
  RegistryTree updated;
  Check(ParseRegistry(ReadText(path), &updated) == RegistryParse::kOk, "the written file is intact");
  Check(updated.FindValue(key, "Seen") != nullptr, "the update is in the file");
  for (const auto& [folded, before] : parsed.keys()) {
    Check(updated.HasKey(before.path), "an update keeps every key");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = qxcgl::fuzz::TextOf(data, size);
  RegistryTree tree;
  CheckParse(text, &tree);
  const std::string sealed = SealRegistryText(std::string(text));
  CheckParse(sealed, &tree);
  CheckFile(sealed);
  return 0;
}
