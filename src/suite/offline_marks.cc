/*
 * Thin wrappers that route the offline-marks API to the local offline database in suite/data,
 * choosing the mark kind for tables or items.
 */
#include "suite/offline_marks.h"

#include "suite/data/local_database.h"

namespace qxcgl::suite {

std::string OfflineMarksPath() { return data::LocalDatabasePath(); }

OfflineMarks ReadOfflineMarks() { return data::ReadMarks(); }

void MarkTableOffline(int32_t table, bool offline) {
  data::SetMark(data::MarkKind::kTable, table, offline);
}

void MarkItemLocal(int32_t item_id, bool local) {
  data::SetMark(data::MarkKind::kItem, item_id, local);
}

}  // namespace qxcgl::suite
