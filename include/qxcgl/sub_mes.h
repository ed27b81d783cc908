// SubMes: one sub-message, a coded entry of a sub-message type with a day
// count and a description of the make (FSpec), served by the item components.
#ifndef QXCGL_SUB_MES_H_
#define QXCGL_SUB_MES_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"

// The members of _SubMes in slot order (see account.h for the row kinds).
// Modified is the dictionary's modified mark.
#define QXCGL_SUB_MES_MEMBERS(PROTOCOL, FIELD, OWN) \
  PROTOCOL(ForbiddenOffline)                        \
  PROTOCOL(QueryStatus)                             \
  PROTOCOL(Construct)                               \
  PROTOCOL(MarkModified)                            \
  OWN(ItemID)                                       \
  PROTOCOL(Properties)                              \
  PROTOCOL(Refresh)                                 \
  PROTOCOL(SaveChanges)                             \
  PROTOCOL(CancelChanges)                           \
  FIELD(Name, "FName", String, "", GetLet)          \
  FIELD(TypeID, "FTypeID", Long, 0, GetLet)         \
  FIELD(Number, "FNumber", String, "", GetLet)      \
  FIELD(sDay, "FDay", Long, 0, GetLet)              \
  FIELD(Spec, "FSpec", String, "", GetLet)          \
  FIELD(UUID, "UUID", String, "", GetLet)

#pragma GCC visibility push(default)
namespace qxcgl {

// The entity protocol on the item components' sub-message members: Refresh
// reads GetSubMesDetail(props, ItemID, TypeID) from the source of table 105
// and QueryStatus tells which one answered; SaveChanges sends the record
// whenever the dictionary's modified mark is set (Refresh and CancelChanges
// set it), stamped with the machine name and IP address, through
// UpdateSubMes(props, ItemID, record, TypeID) or CreateSubMes(props, TypeID,
// record), and reads it back from the server. A record without FItemID
// gives the identifier 0.
class SubMes : public Entity {
 public:
  SubMes();
  static std::shared_ptr<SubMes> New() { return std::make_shared<SubMes>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_ItemID() const { return id(); }

  QXCGL_SUB_MES_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
  DictionaryPtr FetchRecord() override;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_SUB_MES_H_
