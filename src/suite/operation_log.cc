// JQLogMsg.Log: the suite's operation log. Appends one line when an operation
// starts and one when it ends to the file named by the setting QXCGL_OPLOG
// (read when the log object is created); disabled when that setting is unset
// or empty. A log file that cannot be opened or written loses the line and
// never fails the caller.
//
//   2024-05-01T08:30:00.125Z pid=4242 start 7 QXCGL.Item.Refresh
//   2024-05-01T08:30:00.140Z pid=4242 end 7 flag=0 ms=15
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

#include "os/env.h"
#include "qxcgl/convert.h"
#include "suite/factories.h"

namespace qxcgl::suite {
namespace {

using Clock = std::chrono::steady_clock;

// Handles are unique within the process and never 0 ("nothing logged").
int32_t NextHandle() {
  static std::atomic<uint32_t> count{0};
  return static_cast<int32_t>(count++ % 0x7fffffffu) + 1;
}

std::string Timestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
  return buf;
}

// Control characters would break the one-line-per-entry form.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return out;
}

class OperationLog : public Object {
 public:
  OperationLog() {
    if (auto path = os::Env::Current().Setting("QXCGL_OPLOG"); path && !path->empty()) path_ = *path;
  }

  const TypeInfo* type_info() const override {
    static const TypeInfo info = [] {
      auto self = [](Object& o) -> OperationLog& { return static_cast<OperationLog&>(o); };
      return TypeBuilder("Log", false, false)
          .Get("IsEnabled", VT::Boolean, [=](Object& o, Params&) { return Variant(self(o).enabled()); })
          .Method("LogStart", VT::Long, [=](Object& o, Params& p) { return Variant(self(o).Start(CStr(p[0]))); },
                  {Ref("Text", VT::String)})
          .Method("LogEnd", VT::Empty,
                  [=](Object& o, Params& p) {
                    self(o).End(CLng(p[0]), CLng(p[1]));
                    return Variant();
                  },
                  {Ref("Handle", VT::Long), Ref("Flag", VT::Long)})
          .Build();
    }();
    return &info;
  }

  bool enabled() const { return !path_.empty(); }

  int32_t Start(std::string_view text) {
    if (!enabled()) return 0;
    const int32_t handle = NextHandle();
    {
      std::lock_guard lock(mu_);
      started_[handle] = Clock::now();
    }
    Append("start " + std::to_string(handle) + " " + OneLine(text));
    return handle;
  }

  void End(int32_t handle, int32_t flag) {
    if (!enabled()) return;
    std::string elapsed = "-";
    {
      std::lock_guard lock(mu_);
      if (auto it = started_.find(handle); it != started_.end()) {
        using std::chrono::milliseconds;
        elapsed = std::to_string(std::chrono::duration_cast<milliseconds>(Clock::now() - it->second).count());
        started_.erase(it);
      }
    }
    Append("end " + std::to_string(handle) + " flag=" + std::to_string(flag) + " ms=" + elapsed);
  }

 private:
  // One write per line on a file opened for appending, so that lines of
  // several processes do not interleave.
  void Append(const std::string& entry) const {
    const std::string line =
        Timestamp() + " pid=" + std::to_string(os::Env::Current().ProcessId()) + " " + entry + "\n";
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
  }

  std::string path_;  // "" when disabled
  std::mutex mu_;
  std::map<int32_t, Clock::time_point> started_;
};

}  // namespace

ObjectPtr NewOperationLog() { return std::make_shared<OperationLog>(); }

}  // namespace qxcgl::suite
