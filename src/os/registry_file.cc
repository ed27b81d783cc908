#include "os/registry_file.h"

#include <filesystem>

#include "os/env.h"
#include "os/file_io.h"
#include "os/registry_format.h"

namespace qxcgl::os {
namespace {

// Sets *tree when the file at `path` holds an intact tree; a missing or
// unreadable file counts as damaged.
RegistryParse ReadTree(const std::string& path, RegistryTree* tree) {
  const auto text = ReadFileText(path);
  return text ? ParseRegistry(*text, tree) : RegistryParse::kDamaged;
}

}  // namespace

RegistryFile::RegistryFile(std::string path) : path_(std::move(path)) {}

RegistryTree RegistryFile::Load() {
  RegistryTree tree;
  if (!path_.empty()) ReadTree(path_, &tree);
  return tree;
}

int32_t RegistryFile::Update(const std::function<bool(RegistryTree&)>& change) {
  if (path_.empty()) return kRegAccessDenied;
  const std::string dir = std::filesystem::path(path_).parent_path().string();
  if (!dir.empty() && !MakeDirectories(dir)) return kRegAccessDenied;
  const FileLock lock(path_ + ".lock");
  if (!lock.locked()) return kRegAccessDenied;
  RegistryTree tree;
  if (ReadTree(path_, &tree) == RegistryParse::kNewerVersion) return kRegAccessDenied;
  if (!change(tree)) return kRegOk;
  return ReplaceFile(path_, SerializeRegistry(tree)) ? kRegOk : kRegAccessDenied;
}

}  // namespace qxcgl::os
