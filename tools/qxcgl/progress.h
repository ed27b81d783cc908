// A one-line progress bar on standard error, drawn only when standard error
// is a terminal, so that redirected output and logs stay clean.
#ifndef QXCGL_TOOLS_QXCGL_PROGRESS_H_
#define QXCGL_TOOLS_QXCGL_PROGRESS_H_

#include <string>

namespace qxcgl::cli {

class ProgressBar {
 public:
  ProgressBar(std::string label, size_t total);
  // Clears the bar's line.
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Shows `done` of the total.
  void Update(size_t done);

 private:
  std::string label_;
  size_t total_;
  bool shown_;
  bool drawn_ = false;
};

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_PROGRESS_H_
