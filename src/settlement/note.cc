/*
 * Defines Note, an entity read through QXSGLNote.NoteInfo and saved through QXSGLNote.NoteUpdate.
 * Its fields, accessors and script type table are generated from QXCGL_NOTE_MEMBERS, with the
 * identifier added by hand.
 */
#include "qxcgl/note.h"

#include "core/entity_members.h"
#include "core/field.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  // Saves are driven by the kDictionaryMarked rule, and the machine is not stamped. Settings left
  // out keep EntityKind's defaults.
  static const EntityKind kind{.id_key = "FNoteID",
                               .info_prog_id = "QXSGLNote.NoteInfo",
                               .update_prog_id = "QXSGLNote.NoteUpdate",
                               .save_when = SaveWhen::kDictionaryMarked,
                               .reloaded_mark = true,
                               .stamps_machine = false};
  return kind;
}

QXCGL_NOTE_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  // Only NoteID is handled; any other own-member name adds nothing.
  if (name == "NoteID") AddEntityId(b, "NoteID");
}

}  // namespace

#define QXCGL_CLASS Note
QXCGL_NOTE_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

Note::Note() : Entity(ClassKind()) {}

const TypeInfo* Note::ClassInfo() {
  // Built once, on first call, and shared by every Note.
  static const TypeInfo info = [] {
    TypeBuilder b("Note", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_NOTE_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
