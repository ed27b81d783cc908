// The verbs every kind of record has under its group (qxcgl accounts ...,
// qxcgl units ...): list, show, add, set, rm, export and, for kinds that
// take it, import, each driving the kind's set and element objects.
#ifndef QXCGL_TOOLS_QXCGL_RECORD_VERBS_H_
#define QXCGL_TOOLS_QXCGL_RECORD_VERBS_H_

#include <string>
#include <vector>

#include "command_line.h"
#include "record_access.h"

namespace qxcgl::cli {

// list [--filter TEXT] [--sort TEXT] [--json], show [KEY] [--id N]
// [--json], add KEY [NAME] [MEMBER=VALUE ...], set KEY MEMBER=VALUE ...,
// rm KEY, export [--csv] [--json], import FILE.csv [--encoding E]; each
// with the kind's scope option. A write applies every MEMBER=VALUE through
// the element's own rules and checks that the key is not another record's
// before anything is saved.
// REQUIRES: kind outlives the verbs.
std::vector<Verb> RecordVerbs(const RecordKind& kind);

// rename NAME NEW_NAME: writes Name as `set` would, for kinds named by
// their Name.
Verb RenameVerb(const RecordKind& kind);

// The bytes of the file at path; error 5 naming it when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// The text of the file to import at path, in UTF-8: read in the encoding
// the arguments' --encoding names, else detected (with a note on standard
// error when it was read as GB18030). UsageError for an unknown encoding.
std::string ReadImportText(const std::string& path, const Args& args);

// Opens the session and the kind's records in the scope the arguments
// give; UsageError when the scope option is missing where the verb needs
// it (naming: the verb names a record by key; adding: it makes one).
Records OpenRecords(const RecordKind& kind, const GlobalOptions& global, const Args& args, bool naming = false,
                    bool adding = false);

// The whole record as `show` prints it: every field, or with json a JSON
// object keyed by the column names.
void ShowRecord(const RecordKind& kind, Records& records, Object& record, bool json);

// Prints records of kind as a table of the kind's columns.
void PrintRecords(const RecordKind& kind, const std::vector<ObjectPtr>& records);

// Reads the collection's list (as its Filter and Sort ask) and prints it:
// a table of the columns, or with json an array of JSON records.
void PrintCollection(Collection& set, const std::vector<ListColumn>& columns, bool json);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_RECORD_VERBS_H_
