// POSIX file operations under the registry store and the INI reader.
#ifndef QXCGL_OS_FILE_IO_H_
#define QXCGL_OS_FILE_IO_H_

#include <optional>
#include <string>
#include <string_view>

namespace qxcgl::os {

// The whole content of the regular file at `path`; nullopt when it is missing,
// not a regular file or cannot be read.
std::optional<std::string> ReadFileText(const std::string& path);

// True when `path` names a directory (or a link to one).
bool IsDirectory(const std::string& path);

// The absolute directory of the file that holds the library's code: the
// shared library, or the program the library is linked into; "" when the
// system cannot tell.
std::string CodeDirectory();

// Creates `dir` and each missing parent with mode 0700. True when `dir` is a
// directory afterwards.
bool MakeDirectories(const std::string& dir);

// Replaces the file at `path` with `content` through a temporary file in the
// same directory that is synced and renamed over it, so a crash leaves the old
// or the new content, never a mix. The new file has mode 0600. False on any
// failure, in which case the old file is untouched.
bool ReplaceFile(const std::string& path, std::string_view content);

// An exclusive flock on a lock file (created with mode 0600; a symbolic link
// there is refused), held for the life of the object. flock excludes other
// processes and other open descriptions in this process alike.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace qxcgl::os

#endif  // QXCGL_OS_FILE_IO_H_
