// The verbs every kind of record has under its group (qxcgl accounts ...,
// qxcgl currencies ...): list, show, add, set, rm and export, each driving
// the kind's collection and entity objects.
#ifndef QXCGL_TOOLS_QXCGL_RECORD_VERBS_H_
#define QXCGL_TOOLS_QXCGL_RECORD_VERBS_H_

#include <vector>

#include "command_line.h"
#include "record_access.h"

namespace qxcgl::cli {

// list [--filter TEXT] [--sort TEXT] [--json], show [NUMBER] [--id N]
// [--json], add NUMBER NAME [MEMBER=VALUE ...], set NUMBER MEMBER=VALUE
// ..., rm NUMBER, export [--csv] [--json]. A write applies every
// MEMBER=VALUE through the entity's own rules and checks that the number is
// not another record's before anything is saved.
// REQUIRES: kind outlives the verbs.
std::vector<Verb> RecordVerbs(const RecordKind& kind);

// Reads the collection's list (as its Filter and Sort ask) and prints it:
// a table of the columns, or with json an array of JSON records.
void PrintCollection(Collection& set, const std::vector<ListColumn>& columns, bool json);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_RECORD_VERBS_H_
