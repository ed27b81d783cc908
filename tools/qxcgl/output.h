// Standard output of qxcgl, and what the command says when writing it fails
// (a full disk, a closed pipe): the work may be done, so the user must learn
// that only its report is missing.
#ifndef QXCGL_TOOLS_QXCGL_OUTPUT_H_
#define QXCGL_TOOLS_QXCGL_OUTPUT_H_

#include <array>
#include <streambuf>
#include <string>

namespace qxcgl::cli {

// While an object lives, std::cout writes through a buffer of its own to
// file descriptor 1 that remembers why its first failed write failed.
// REQUIRES: one at a time.
class StandardOutput {
 public:
  StandardOutput();
  // Flushes and gives std::cout its own buffer back.
  ~StandardOutput();
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // Flushes; then the reason the first failed write gave ("No space left on
  // device"), or "" when everything was written.
  std::string Failure();

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer() { setp(data_.data(), data_.data() + data_.size()); }
    int error() const { return error_; }

   protected:
    int_type overflow(int_type c) override;
    int sync() override { return Drain() ? 0 : -1; }

   private:
    // Writes out what the buffer holds; false (the error kept) when a write
    // fails, the rest then dropped.
    bool Drain();

    std::array<char, 1 << 16> data_;
    int error_ = 0;
  };

  Buffer buffer_;
  std::streambuf* previous_;
};

// Records that the running command has stored a change, so that a failure
// to print its report afterwards says that the change was saved.
void NoteChangeStored();
bool ChangeStored();

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_OUTPUT_H_
