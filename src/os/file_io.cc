#include "os/file_io.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace qxcgl::os {
namespace {

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports failure, which on some file systems is where a
  // failed write first shows.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Makes a completed rename durable. Best effort: some file systems refuse to
// sync a directory, and the rename itself has already happened.
void SyncDirectory(const std::string& dir) {
  UniqueFd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

// Its address lies in the module that holds this code (the shared library or
// the program), which dladdr names.
const char kCodeMarker = 0;

}  // namespace

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CodeDirectory() {
  Dl_info code{};
  if (::dladdr(&kCodeMarker, &code) == 0 || code.dli_fname == nullptr) return "";
  // dladdr names a program by its argv[0], which need not be a path; the
  // kernel knows the program's file.
  Dl_info program{};
  const auto* program_headers = reinterpret_cast<const void*>(::getauxval(AT_PHDR));
  const bool in_program = program_headers != nullptr && ::dladdr(program_headers, &program) != 0 &&
                          program.dli_fbase == code.dli_fbase;
  std::error_code error;
  const std::filesystem::path file =
      std::filesystem::canonical(in_program ? "/proc/self/exe" : code.dli_fname, error);
  return error ? "" : file.parent_path().string();
}

std::optional<std::string> ReadFileText(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string text;
  char buffer[8192];
  while (true) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) return text;
    text.append(buffer, static_cast<size_t>(got));
  }
}

bool MakeDirectories(const std::string& dir) {
  if (IsDirectory(dir)) return true;
  for (size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    if (::mkdir(dir.substr(0, end).c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (end == std::string::npos) break;
  }
  return IsDirectory(dir);
}

bool ReplaceFile(const std::string& path, std::string_view content) {
  std::string temp = path + ".tmp.XXXXXX";
  UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.valid()) return false;
  const bool written = WriteAll(fd.get(), content) && ::fsync(fd.get()) == 0 && fd.Close() &&
                       ::rename(temp.c_str(), path.c_str()) == 0;
  if (!written) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncDirectory(std::filesystem::path(path).parent_path().string());
  return true;
}

FileLock::FileLock(const std::string& path)
    : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace qxcgl::os
