/*
 * Stores the persistent registry tree in one file. Load keeps the last parsed tree and parses
 * again only when stat reports a different file identity. Update ignores that cached tree and
 * re-reads the file while holding the lock file before it writes the changed tree whole.
 */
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

bool RegistryFile::Identity::operator==(const Identity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
         changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

std::shared_ptr<const RegistryTree> RegistryFile::Load() {
  struct stat info;
  if (path_.empty() || ::stat(path_.c_str(), &info) != 0) {
    read_.reset();
    return std::make_shared<const RegistryTree>();
  }
  const Identity now{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
  // An unset read_ never equals `now`, so the first Load, and the first one after a failed stat,
  // always parses. The parse result is not checked: kDamaged and kNewerVersion both leave the
  // fresh tree holding the root only.
  if (read_ != now) {
    auto tree = std::make_shared<RegistryTree>();
    ReadTree(path_, tree.get());
    tree_ = std::move(tree);
    read_ = now;
  }
  return tree_;
}

int32_t RegistryFile::Update(const std::function<bool(RegistryTree&)>& change) {
  if (path_.empty()) return kRegAccessDenied;
  const std::string dir = std::filesystem::path(path_).parent_path().string();
  if (!dir.empty() && !MakeDirectories(dir)) return kRegAccessDenied;
  const FileLock lock(path_ + ".lock");
  if (!lock.locked()) return kRegAccessDenied;
  RegistryTree tree;
  // A missing or damaged file leaves `tree` holding the root only, so the write below replaces it.
  // Reading again under the lock keeps any change that another process stored since this one's
  // last Load.
  if (ReadTree(path_, &tree) == RegistryParse::kNewerVersion) return kRegAccessDenied;
  if (!change(tree)) return kRegOk;
  return ReplaceFile(path_, SerializeRegistry(tree)) ? kRegOk : kRegAccessDenied;
}

}  // namespace qxcgl::os
