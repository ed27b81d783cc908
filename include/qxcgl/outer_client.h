// OuterClient: a client of the settlement centre outside the group, with
// its account text and bank.
#ifndef QXCGL_OUTER_CLIENT_H_
#define QXCGL_OUTER_CLIENT_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"

// The members of _OuterClient in slot order (see account.h for the row kinds).
#define QXCGL_OUTER_CLIENT_MEMBERS(PROTOCOL, FIELD, OWN)                 \
  PROTOCOL(Construct)                                                    \
  OWN(OuterClientID)                                                     \
  PROTOCOL(PlainProperties)                                              \
  PROTOCOL(Refresh)                                                      \
  PROTOCOL(SaveChanges)                                                  \
  PROTOCOL(CancelChanges)                                                \
  FIELD(Number, "FNumber", String, "", GetLet, Upper(), Code(6, false))  \
  FIELD(Name, "FName", String, "", GetLet)                               \
  FIELD(Acnt, "FAcnt", String, "", GetLet)                               \
  FIELD(BankName, "FBankName", String, "", Get)                          \
  FIELD(BankNumber, "FBankNumber", String, "", Get)                      \
  FIELD(BankID, "FBankID", Long, 0, GetLet)

#pragma GCC visibility push(default)
namespace qxcgl {

// The entity protocol without Modified, QueryStatus, ForbiddenOffline or a
// default member, always online. SaveChanges sends the record whenever the
// dictionary's modified mark is set (Refresh and CancelChanges set it) and
// stamps no machine name or IP address.
class OuterClient : public Entity {
 public:
  OuterClient();
  static std::shared_ptr<OuterClient> New() { return std::make_shared<OuterClient>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_OuterClientID() const { return id(); }

  QXCGL_OUTER_CLIENT_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_OUTER_CLIENT_H_
