// NoteSet: the stored print layouts as a collection.
#ifndef QXCGL_NOTE_SET_H_
#define QXCGL_NOTE_SET_H_

#include <memory>

#include "qxcgl/collection.h"
#include "qxcgl/note.h"

// The members of _NoteSet in slot order: rows of the common collection
// protocol and the set's own members.
#define QXCGL_NOTE_SET_MEMBERS(COLLECTION, OWN) \
  COLLECTION(ListOptions)                       \
  COLLECTION(Filter)                            \
  COLLECTION(Sort)                              \
  COLLECTION(Refresh)                           \
  OWN(RecordSet)                                \
  COLLECTION(GetCurrent)                        \
  COLLECTION(GetNext)                           \
  COLLECTION(Count)                             \
  OWN(Item)                                     \
  COLLECTION(NewEnum)                           \
  OWN(ExistenceCheck)                           \
  OWN(CreateNew)                                \
  COLLECTION(Remove)

#pragma GCC visibility push(default)
namespace qxcgl {

// The collection protocol without an offline source or QueryStatus; Item is
// not the default member. Notes are found by name, not by number: the text
// forms of Item (GetDetailByName), ExistenceCheck and Remove all work on
// Name. Delete(props, id) receives no machine name or IP address.
class NoteSet : public Collection {
 public:
  NoteSet();
  static std::shared_ptr<NoteSet> New() { return std::make_shared<NoteSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // The held recordset, after a first list query when there is none: never
  // nullptr.
  RecordsetPtr get_RecordSet();
  std::shared_ptr<Note> GetCurrent() { return std::static_pointer_cast<Note>(Collection::GetCurrent()); }
  std::shared_ptr<Note> GetNext() { return std::static_pointer_cast<Note>(Collection::GetNext()); }

  // A full record by identifier (a number) or by name (text, unchanged).
  std::shared_ptr<Note> Item(const Variant& key);
  // The identifier of the note given by note_id, else by name; 0 when none
  // matches, and 0 without a call when neither is given.
  int32_t ExistenceCheck(const Variant& note_id, const Variant& name = Variant::Missing());
  // A new unsaved note, named when a name is given.
  std::shared_ptr<Note> CreateNew(const Variant& name = Variant::Missing());

 protected:
  std::shared_ptr<Entity> NewElement() const override { return Note::New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_NOTE_SET_H_
