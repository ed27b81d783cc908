/*
 * Draws and clears a progress bar on standard error; it is drawn only when standard error is a
 * terminal and the total is above zero.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace qxcgl::cli {
namespace {

constexpr size_t kBarWidth = 30;

}  // namespace

ProgressBar::ProgressBar(std::string label, size_t total)
    : label_(std::move(label)), total_(total), shown_(::isatty(STDERR_FILENO) == 1 && total > 0) {}

ProgressBar::~ProgressBar() {
  if (!drawn_) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
}

void ProgressBar::Update(size_t done) {
  if (!shown_) return;
  // Progress past the total fills the bar; for example, 7 of 20 fills 7 * 30 / 20 = 10 cells.
  const size_t filled = done >= total_ ? kBarWidth : done * kBarWidth / total_;
  const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '.');
  std::fprintf(stderr, "\r%s [%s] %zu/%zu", label_.c_str(), bar.c_str(), done, total_);
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace qxcgl::cli
