// Print layouts (notes) as a record kind, with QXSGLNote.NoteInfo and
// QXSGLNote.NoteUpdate. A note is found by its name, unique without regard
// to case. Its layout data (FData) is stored as given, byte for byte, up
// to kMaxNoteDataBytes. A new note without a creator takes the writer as
// creator and now as its creation date; every write stamps the writer and
// the time as the last change, unless the record names them on create.
#ifndef QXCGL_SUITE_SETTLEMENT_NOTE_COMPONENTS_H_
#define QXCGL_SUITE_SETTLEMENT_NOTE_COMPONENTS_H_

#include <cstddef>

#include "suite/data/record_kind.h"

namespace qxcgl::settlement {

// The largest layout a note stores: 4 MiB.
inline constexpr size_t kMaxNoteDataBytes = size_t{4} << 20;

const data::RecordKind& NoteKind();

void RegisterNoteComponents();

}  // namespace qxcgl::settlement

#endif  // QXCGL_SUITE_SETTLEMENT_NOTE_COMPONENTS_H_
