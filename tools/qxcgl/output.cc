/*
 * Puts a buffer of its own under std::cout that writes straight to descriptor 1 and keeps the
 * errno of the first failed write. After the command has run, main asks Failure for that reason,
 * and asks ChangeStored whether to say that a change was saved anyway.
 */
#include "output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace qxcgl::cli {
namespace {

bool change_stored = false;

}  // namespace

StandardOutput::Buffer::int_type StandardOutput::Buffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
  return traits_type::not_eof(c);
}

bool StandardOutput::Buffer::Drain() {
  const char* next = pbase();
  bool written = error_ == 0;
  while (written && next < pptr()) {
    const ssize_t n = ::write(STDOUT_FILENO, next, static_cast<size_t>(pptr() - next));
    if (n > 0) {
      next += n;
    } else if (n == 0 || errno != EINTR) {
      // A write that moves no bytes would loop for ever, so it counts as EIO; only EINTR is
      // retried.
      error_ = n == 0 ? EIO : errno;
      written = false;
    }
  }
  // The buffer is emptied even after a failure; once error_ is set, later drains write nothing and
  // drop what was buffered.
  setp(data_.data(), data_.data() + data_.size());
  return written;
}

StandardOutput::StandardOutput() : previous_(std::cout.rdbuf(&buffer_)) {}

StandardOutput::~StandardOutput() {
  std::cout.flush();
  std::cout.rdbuf(previous_);
}

std::string StandardOutput::Failure() {
  std::cout.flush();
  return buffer_.error() == 0 ? std::string() : std::strerror(buffer_.error());
}

void NoteChangeStored() { change_stored = true; }

bool ChangeStored() { return change_stored; }

}  // namespace qxcgl::cli
