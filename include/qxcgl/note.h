// Note: a stored print layout for printing a business document onto
// pre-printed forms. The layout data travels as one opaque value, stored and
// returned exactly as given.
#ifndef QXCGL_NOTE_H_
#define QXCGL_NOTE_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"

// The members of _Note in slot order (see account.h for the row kinds). Name
// is the default member; an absent date reads as the moment of the read.
#define QXCGL_NOTE_MEMBERS(PROTOCOL, FIELD, OWN)                                            \
  PROTOCOL(Construct)                                                                       \
  OWN(NoteID)                                                                               \
  PROTOCOL(PlainProperties)                                                                 \
  PROTOCOL(Refresh)                                                                         \
  PROTOCOL(SaveChanges)                                                                     \
  PROTOCOL(CancelChanges)                                                                   \
  FIELD(Name, "FName", String, "", GetLet, DefaultMember())                                 \
  FIELD(NoteType, "FType", String, "", GetLet)                                              \
  FIELD(CreatorName, "FCreatorName", String, "", GetLet)                                    \
  FIELD(ModifierName, "FModifierName", String, "", GetLet)                                  \
  FIELD(CreateDate, "FCreateDate", Date, ::qxcgl::Date{}, GetLet, NowWhenAbsent())          \
  FIELD(ModifyDate, "FModifyDate", Date, ::qxcgl::Date{}, GetLet, NowWhenAbsent())          \
  FIELD(Data, "FData", Variant, "", GetLet)

#pragma GCC visibility push(default)
namespace qxcgl {

// The entity protocol without Modified, QueryStatus or ForbiddenOffline,
// always online. SaveChanges sends the record whenever the dictionary's
// modified mark is set (Refresh and CancelChanges set it) and stamps no
// machine name or IP address. No write has a rule.
class Note : public Entity {
 public:
  Note();
  static std::shared_ptr<Note> New() { return std::make_shared<Note>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_NoteID() const { return id(); }

  QXCGL_NOTE_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_NOTE_H_
