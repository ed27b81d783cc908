// The local offline database's list of offline tables and local items: which
// reads QXCLocalDataBase.QXCOffline answers locally. The `qxcgl offline`
// command and the sync step mark tables and items through this API.
//
// The list is a table of the local offline database (suite/data/
// local_database.h): the file of the setting QXCGL_LOCALDB, else local.db in
// the state directory. Each mark is written in a transaction of that file, so
// two processes marking at once lose nothing and a crash leaves the old or
// the new list.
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
// (5) when the file is damaged or not a local offline database.
OfflineMarks ReadOfflineMarks();

// Adds (true) or removes (false) one mark, creating the local database when
// there is none. Raises an automation error (5) when no place is known or the
// file is damaged.
void MarkTableOffline(int32_t table, bool offline);
void MarkItemLocal(int32_t item_id, bool local);

}  // namespace qxcgl::suite

#endif  // QXCGL_SUITE_OFFLINE_MARKS_H_
