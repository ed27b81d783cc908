// The persistent registry tree kept in one file, safe for several processes.
//
// Writers take an exclusive flock on "<path>.lock", re-read the file, apply
// their change and replace the file atomically (temp file, fsync, rename), so
// concurrent writers lose nothing and a crash leaves the old or the new tree.
// Readers take no lock; a process reads the file again only when it was
// replaced or changed since its last read. A damaged or unreadable file
// reads as the empty tree and is replaced by the next write; a file written
// by a newer format version reads as empty and is never overwritten (writes
// fail with access denied).
#ifndef QXCGL_OS_REGISTRY_FILE_H_
#define QXCGL_OS_REGISTRY_FILE_H_

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>

#include "os/registry.h"

namespace qxcgl::os {

class RegistryFile : public RegistryStore {
 public:
  // An empty path stores nothing: reads are empty and writes are refused.
  explicit RegistryFile(std::string path);

  // The tree as the file holds it, read again only when the file is not
  // the one read last (writers replace it whole, so a change is a new
  // file, or at least a new modification time or size).
  std::shared_ptr<const RegistryTree> Load() override;
  int32_t Update(const std::function<bool(RegistryTree&)>& change) override;

 private:
  // What tells one version of the file from another.
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const Identity& other) const;
  };

  const std::string path_;
  std::optional<Identity> read_;  // the file that `tree_` was read from
  std::shared_ptr<const RegistryTree> tree_ = std::make_shared<const RegistryTree>();
};

}  // namespace qxcgl::os

#endif  // QXCGL_OS_REGISTRY_FILE_H_
