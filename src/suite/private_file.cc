/*
 * Checks that a directory or file belongs to the effective user with no group or other
 * permissions, and reads such a file whole.
 */
#include "suite/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/file_io.h"

namespace qxcgl::suite {
namespace {

bool IsPrivate(const struct stat& st) {
  // The mode bits 077 are all the group and other permissions; any one of them set makes the entry
  // exposed.
  return st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Reads the open file `fd` when it is a regular file private to this user.
PrivateRead ReadOpened(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return PrivateRead{};
  if (!S_ISREG(st.st_mode) || !IsPrivate(st)) return PrivateRead{PrivacyCheck::kExposed, ""};
  PrivateRead result{PrivacyCheck::kPrivate, ""};
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return result;
    if (got > 0) {
      result.text.append(buffer, static_cast<size_t>(got));
    } else if (errno != EINTR) {
      return PrivateRead{};
    }
  }
}

}  // namespace

PrivacyCheck CheckPrivateDirectory(const std::string& dir, bool create) {
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0) {
    if (errno != ENOENT || !create || !os::MakeDirectories(dir) || ::lstat(dir.c_str(), &st) != 0)
      return PrivacyCheck::kMissing;
  }
  return S_ISDIR(st.st_mode) && IsPrivate(st) ? PrivacyCheck::kPrivate : PrivacyCheck::kExposed;
}

PrivateRead ReadPrivateFile(const std::string& path) {
  // O_NOFOLLOW makes open fail with ELOOP on a symbolic link, which counts as exposed. O_NONBLOCK
  // keeps a FIFO from blocking the open before fstat rejects it as not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return PrivateRead{errno == ELOOP ? PrivacyCheck::kExposed : PrivacyCheck::kMissing, ""};
  PrivateRead result = ReadOpened(fd);
  ::close(fd);
  return result;
}

}  // namespace qxcgl::suite
