// Files that only the current user may see: a directory owned by the user
// with no access for group or others, and files in it of the same kind.
#ifndef QXCGL_SUITE_PRIVATE_FILE_H_
#define QXCGL_SUITE_PRIVATE_FILE_H_

#include <string>

namespace qxcgl::suite {

enum class PrivacyCheck {
  kPrivate,  // owned by the current user, no access for group or others
  kMissing,  // does not exist (or could not be created)
  kExposed,  // owned by someone else, open to group or others, or of the wrong kind
};

// Checks the directory `dir` (a symbolic link is refused as exposed). With
// `create`, a missing directory and its missing parents are made with mode 0700.
PrivacyCheck CheckPrivateDirectory(const std::string& dir, bool create);

struct PrivateRead {
  PrivacyCheck status = PrivacyCheck::kMissing;
  std::string text;  // the content when status is kPrivate
};

// Reads the regular file at `path` when it is private to the current user.
// A symbolic link, a file of another owner or one open to group or others is
// kExposed and left unread; a file that cannot be opened is kMissing.
PrivateRead ReadPrivateFile(const std::string& path);

}  // namespace qxcgl::suite

#endif  // QXCGL_SUITE_PRIVATE_FILE_H_
