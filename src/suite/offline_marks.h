// The local offline database's list of offline tables and local items: which
// reads QXCLocalDataBase.QXCOffline answers locally. The `qxcgl offline`
// command and the sync step mark tables and items through this API.
//
// The list is a small text file, "offline-marks", in the directory of the
// setting QXCGL_LOCALDB (the local database file), else in the state
// directory. Writers take a lock and replace the file whole, so two processes
// marking at once lose nothing and a crash leaves the old or the new list.
#ifndef QXCGL_SUITE_OFFLINE_MARKS_H_
#define QXCGL_SUITE_OFFLINE_MARKS_H_

#include <cstdint>
#include <set>
#include <string>

namespace qxcgl::suite {

struct OfflineMarks {
  std::set<int32_t> tables;  // table numbers answered locally
  std::set<int32_t> items;   // item identifiers held locally
};

// The path of the list; "" when no directory is known.
std::string OfflineMarksPath();

// The list as stored; empty when there is no file. Raises an automation error
// (5) when the file cannot be read or is damaged.
OfflineMarks ReadOfflineMarks();

// Adds (true) or removes (false) one mark. Raises an automation error (5)
// when no directory is known or the list cannot be written.
void MarkTableOffline(int32_t table, bool offline);
void MarkItemLocal(int32_t item_id, bool local);

}  // namespace qxcgl::suite

#endif  // QXCGL_SUITE_OFFLINE_MARKS_H_
