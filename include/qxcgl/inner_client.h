// InnerClient: a client of the settlement centre inside the group, with its
// bank details. The library only reads inner clients.
#ifndef QXCGL_INNER_CLIENT_H_
#define QXCGL_INNER_CLIENT_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"

// The members of _InnerClient in slot order (see account.h for the row kinds).
#define QXCGL_INNER_CLIENT_MEMBERS(PROTOCOL, FIELD, OWN) \
  PROTOCOL(Construct)                                    \
  OWN(InnerClientID)                                     \
  PROTOCOL(PlainProperties)                              \
  PROTOCOL(Refresh)                                      \
  FIELD(Number, "FNumber", String, "", Get)              \
  FIELD(Name, "FName", String, "", Get)                  \
  FIELD(Bank, "FBank", String, "", Get)                  \
  FIELD(BankAcnt, "FBankAcnt", String, "", Get)          \
  FIELD(Province, "FProvince", String, "", Get)          \
  FIELD(City, "FCity", String, "", Get)

#pragma GCC visibility push(default)
namespace qxcgl {

// Read only: no SaveChanges, no CancelChanges, no default member. Changes
// made through its Properties stay in the object.
class InnerClient : public Entity {
 public:
  InnerClient();
  static std::shared_ptr<InnerClient> New() { return std::make_shared<InnerClient>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_InnerClientID() const { return id(); }

  QXCGL_INNER_CLIENT_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_INNER_CLIENT_H_
