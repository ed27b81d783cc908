// Pay: one payment record of the settlement centre. Its date and amount are
// text both ways: the library neither parses nor formats them.
#ifndef QXCGL_PAY_H_
#define QXCGL_PAY_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"

// The members of _Pay in slot order (see account.h for the row kinds).
#define QXCGL_PAY_MEMBERS(PROTOCOL, FIELD, OWN)            \
  PROTOCOL(Construct)                                      \
  OWN(PayID)                                               \
  PROTOCOL(PlainProperties)                                \
  PROTOCOL(Refresh)                                        \
  PROTOCOL(SaveChanges)                                    \
  PROTOCOL(CancelChanges)                                  \
  FIELD(Number, "FNumber", String, "", GetLet, Upper())    \
  FIELD(Name, "FName", String, "", GetLet)                 \
  FIELD(PayDate, "FPayDate", String, "", GetLet)           \
  FIELD(PayAmount, "FPayAmount", String, "", GetLet)       \
  FIELD(Serial, "FSerial", String, "", GetLet)

#pragma GCC visibility push(default)
namespace qxcgl {

// As Purpose, without a default member; the code is upper-cased, not checked.
class Pay : public Entity {
 public:
  Pay();
  static std::shared_ptr<Pay> New() { return std::make_shared<Pay>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_PayID() const { return id(); }

  QXCGL_PAY_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_PAY_H_
