// Purpose: one purpose of the settlement centre, a code and a name.
#ifndef QXCGL_PURPOSE_H_
#define QXCGL_PURPOSE_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"

// The members of _Purpose in slot order (see account.h for the row kinds).
#define QXCGL_PURPOSE_MEMBERS(PROTOCOL, FIELD, OWN)                      \
  PROTOCOL(Construct)                                                    \
  OWN(PurposeID)                                                         \
  PROTOCOL(Properties)                                                   \
  PROTOCOL(Refresh)                                                      \
  PROTOCOL(SaveChanges)                                                  \
  PROTOCOL(CancelChanges)                                                \
  FIELD(Number, "FNumber", String, "", GetLet, Upper(), Code(6, false))  \
  FIELD(Name, "FName", String, "", GetLet)

#pragma GCC visibility push(default)
namespace qxcgl {

// The entity protocol without Modified, QueryStatus or ForbiddenOffline,
// always online. SaveChanges sends the record whenever the dictionary's
// modified mark is set (Refresh and CancelChanges set it) and stamps no
// machine name or IP address.
class Purpose : public Entity {
 public:
  Purpose();
  static std::shared_ptr<Purpose> New() { return std::make_shared<Purpose>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_PurposeID() const { return id(); }

  QXCGL_PURPOSE_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_PURPOSE_H_
