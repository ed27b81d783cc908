#include "suite/offline_marks.h"

#include <charconv>
#include <filesystem>

#include "os/env.h"
#include "os/file_io.h"
#include "qxcgl/error.h"

namespace qxcgl::suite {
namespace {

constexpr char kSource[] = "QXCLocalDataBase.QXCOffline";
constexpr std::string_view kHeader = "qxcgl-offline 1";

[[noreturn]] void MarksError(std::string text) { Raise(err::kInvalidCall, std::move(text), kSource); }

bool ParseNumber(std::string_view text, int32_t* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Lines after the header: "table <n>" or "item <id>".
bool Parse(std::string_view text, OfflineMarks* marks) {
  size_t line_no = 0;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    if (nl == std::string_view::npos) return false;
    const std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl + 1);
    if (line_no++ == 0) {
      if (line != kHeader) return false;
      continue;
    }
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return false;
    const std::string_view kind = line.substr(0, blank);
    int32_t number = 0;
    if (!ParseNumber(line.substr(blank + 1), &number)) return false;
    if (kind == "table") {
      marks->tables.insert(number);
    } else if (kind == "item") {
      marks->items.insert(number);
    } else {
      return false;
    }
  }
  return true;
}

std::string Serialize(const OfflineMarks& marks) {
  std::string text = std::string(kHeader) + "\n";
  for (int32_t t : marks.tables) text += "table " + std::to_string(t) + "\n";
  for (int32_t i : marks.items) text += "item " + std::to_string(i) + "\n";
  return text;
}

OfflineMarks ReadAt(const std::string& path) {
  OfflineMarks marks;
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return marks;
  const std::optional<std::string> text = os::ReadFileText(path);
  if (!text) MarksError("Cannot read the offline list " + path);
  if (!Parse(*text, &marks)) MarksError("The offline list " + path + " is damaged");
  return marks;
}

// Applies `change` to the stored list under the writers' lock.
template <class Change>
void UpdateMarks(Change change) {
  const std::string path = OfflineMarksPath();
  if (path.empty()) MarksError("No directory for the offline list is known (QXCGL_LOCALDB and HOME are unset)");
  if (!os::MakeDirectories(std::filesystem::path(path).parent_path().string()))
    MarksError("Cannot create the directory of the offline list " + path);
  os::FileLock lock(path + ".lock");
  if (!lock.locked()) MarksError("Cannot lock the offline list " + path);
  OfflineMarks marks = ReadAt(path);
  change(marks);
  if (!os::ReplaceFile(path, Serialize(marks))) MarksError("Cannot write the offline list " + path);
}

void SetMark(std::set<int32_t>& marks, int32_t number, bool on) {
  if (on) {
    marks.insert(number);
  } else {
    marks.erase(number);
  }
}

}  // namespace

std::string OfflineMarksPath() {
  os::Env& env = os::Env::Current();
  if (auto db = env.Setting("QXCGL_LOCALDB"); db && !db->empty()) {
    std::filesystem::path dir = std::filesystem::path(*db).parent_path();
    return ((dir.empty() ? std::filesystem::path(".") : dir) / "offline-marks").string();
  }
  const std::string state = env.StateDirectory();
  return state.empty() ? "" : state + "/offline-marks";
}

OfflineMarks ReadOfflineMarks() { return ReadAt(OfflineMarksPath()); }

void MarkTableOffline(int32_t table, bool offline) {
  UpdateMarks([&](OfflineMarks& m) { SetMark(m.tables, table, offline); });
}

void MarkItemLocal(int32_t item_id, bool local) {
  UpdateMarks([&](OfflineMarks& m) { SetMark(m.items, item_id, local); });
}

}  // namespace qxcgl::suite
