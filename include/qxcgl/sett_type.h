// SettType: one settlement type, a way in which an amount is settled, tied
// to a general-ledger account.
#ifndef QXCGL_SETT_TYPE_H_
#define QXCGL_SETT_TYPE_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"

// The members of _SettType in slot order (see account.h for the row kinds).
// AccountID and AccountNumber both stand for the link FAcctID; AccountNumber
// reads the number the server filled in under AcctNumber.
#define QXCGL_SETT_TYPE_MEMBERS(PROTOCOL, FIELD, OWN)                                           \
  PROTOCOL(Construct)                                                                           \
  OWN(ItemID)                                                                                   \
  PROTOCOL(PlainProperties)                                                                     \
  PROTOCOL(Refresh)                                                                             \
  PROTOCOL(SaveChanges)                                                                         \
  PROTOCOL(CancelChanges)                                                                       \
  FIELD(Number, "FNumber", String, "", GetLet, Upper(), Code(80, false))                        \
  FIELD(Name, "FName", String, "", GetLet)                                                      \
  FIELD(Deleted, "FDeleted", Integer, 0, GetLet)                                                \
  FIELD(BrNo, "FBrNo", String, "0", GetLet)                                                     \
  FIELD(AccountID, "FAcctID", Long, 0, GetLet)                                                  \
  FIELD(AccountNumber, "AcctNumber", String, "", GetLet, WriteWith(&SettType::WriteAccountNumber))

#pragma GCC visibility push(default)
namespace qxcgl {

// The entity protocol without Modified, QueryStatus, ForbiddenOffline or a
// default member, always online. SaveChanges sends the record whenever the
// dictionary's modified mark is set (Refresh and CancelChanges set it).
class SettType : public Entity {
 public:
  SettType();
  static std::shared_ptr<SettType> New() { return std::make_shared<SettType>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_ItemID() const { return id(); }

  QXCGL_SETT_TYPE_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

  // Stores under FAcctID the ledger account of that number, looked up with
  // ExistenceCheck of a new chart-of-accounts list (QXCGL.AccountSet); 0
  // when no account has it. AcctNumber keeps its text until the next read.
  static void WriteAccountNumber(BagObject& self, const FieldDesc& field, const Variant& value);

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_SETT_TYPE_H_
