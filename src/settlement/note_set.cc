/*
 * Defines NoteSet, a collection of Note entities read through QXSGLNote.NoteInfo and changed
 * through QXSGLNote.NoteUpdate, which can be looked up by id or by name. Its RecordSet property
 * prepares a recordset before handing it out, and accepts either a recordset or Nothing. Item and
 * ExistenceCheck come from the shared helpers; CreateNew makes a note from no detail record, with
 * an optional name.
 */
#include "qxcgl/note_set.h"

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "settlement/set_members.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  // Names GetDetailByName as the info method for text keys and Name as that key's name; deletes do
  // not stamp the machine.
  static const CollectionKind kind{.info_prog_id = "QXSGLNote.NoteInfo",
                                   .update_prog_id = "QXSGLNote.NoteUpdate",
                                   .detail_by_text = "GetDetailByName",
                                   .text_key_name = "Name",
                                   .delete_stamps_machine = false};
  return kind;
}

NoteSet& Self(Object& o) { return static_cast<NoteSet&>(o); }

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "RecordSet") {
    // The getter goes through NoteSet::get_RecordSet, so the recordset is prepared first.
    b.Get("RecordSet", VT::Object, [](Object& o, Params&) { return Variant(Self(o).get_RecordSet()); });
    b.Set("RecordSet", [](Object& o, Params& p) {
      RecordsetPtr rs = ObjectAs<Recordset>(p.value());
      // ObjectAs yields null for anything that is not a recordset. Null is accepted only when the
      // value was Nothing, and any other object raises a type mismatch.
      if (!rs && !p.value().IsNothing()) Raise(err::kTypeMismatch);
      Self(o).putref_RecordSet(std::move(rs));
      return Variant();
    });
  } else if (name == "Item") {
    settlement::AddItem<NoteSet>(b, false);
  } else if (name == "ExistenceCheck") {
    // ExistenceCheck takes NoteID and Name as its optional script arguments.
    settlement::AddExistenceCheck<NoteSet>(b, "NoteID", "Name");
  } else if (name == "CreateNew") {
    b.Method("CreateNew", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).CreateNew(p[0])); },
             {Opt("Name")});
  }
}

}  // namespace

NoteSet::NoteSet() : Collection(ClassKind()) {}

RecordsetPtr NoteSet::get_RecordSet() {
  // EnsureRecordset runs before the base getter, so the base getter returns the recordset it
  // prepared.
  EnsureRecordset();
  return Collection::get_RecordSet();
}

std::shared_ptr<Note> NoteSet::Item(const Variant& key) {
  return std::static_pointer_cast<Note>(MakeElement(ReadDetail(key)));
}

int32_t NoteSet::ExistenceCheck(const Variant& note_id, const Variant& name) {
  // Name is the only alternative key.
  return CheckExistence(note_id, {{"Name", name}});
}

std::shared_ptr<Note> NoteSet::CreateNew(const Variant& name) {
  // Makes an element from no detail record and sets the name only when one was passed.
  auto note = std::static_pointer_cast<Note>(MakeElement(nullptr));
  if (!name.IsMissing()) note->put_Name(CStr(name));
  return note;
}

const TypeInfo* NoteSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("NoteSet", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_NOTE_SET_MEMBERS(QXCGL_COLLECTION_MEMBER, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
