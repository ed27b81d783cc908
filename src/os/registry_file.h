// The persistent registry tree kept in one file, safe for several processes.
//
// Writers take an exclusive flock on "<path>.lock", re-read the file, apply
// their change and replace the file atomically (temp file, fsync, rename), so
// concurrent writers lose nothing and a crash leaves the old or the new tree.
// Readers take no lock. A damaged or unreadable file reads as the empty tree
// and is replaced by the next write; a file written by a newer format version
// reads as empty and is never overwritten (writes fail with access denied).
#ifndef QXCGL_OS_REGISTRY_FILE_H_
#define QXCGL_OS_REGISTRY_FILE_H_

#include <string>

#include "os/registry.h"

namespace qxcgl::os {

class RegistryFile : public RegistryStore {
 public:
  // An empty path stores nothing: reads are empty and writes are refused.
  explicit RegistryFile(std::string path);

  RegistryTree Load() override;
  int32_t Update(const std::function<bool(RegistryTree&)>& change) override;

 private:
  const std::string path_;
};

}  // namespace qxcgl::os

#endif  // QXCGL_OS_REGISTRY_FILE_H_
