// VoucherGroup: one voucher group, the class of a voucher named by a short
// word (the voucher's Group), with its six range texts and two flags. The
// library stores the range texts and never interprets them. Read from
// QXSGLVoucherGroup.VoucherGroupInfo, written through
// QXSGLVoucherGroup.VoucherGroupUpdate.
#ifndef QXCGL_VOUCHER_GROUP_H_
#define QXCGL_VOUCHER_GROUP_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"

// The members of _VoucherGroup in slot order (see account.h for the row
// kinds). Every write stores its value, the empty text included.
#define QXCGL_VOUCHER_GROUP_MEMBERS(PROTOCOL, FIELD, OWN)                                              \
  PROTOCOL(Construct)                                                                                  \
  OWN(VoucherGroupID)                                                                                  \
  PROTOCOL(Properties)                                                                                 \
  PROTOCOL(Refresh)                                                                                    \
  PROTOCOL(SaveChanges)                                                                                \
  PROTOCOL(CancelChanges)                                                                              \
  FIELD(Name, "FName", String, "", GetLet, Vod())                                                      \
  FIELD(DRange, "FDRange", String, "", GetLet, Vod())                                                  \
  FIELD(CRange, "FCRange", String, "", GetLet, Vod())                                                  \
  FIELD(DCRange, "FDCRange", String, "", GetLet, Vod())                                                \
  FIELD(NDRange, "FNDRange", String, "", GetLet, Vod())                                                \
  FIELD(NCRange, "FNCRange", String, "", GetLet, Vod())                                                \
  FIELD(NDCRange, "FNDCRange", String, "", GetLet, Vod())                                              \
  FIELD(LimitMulti, "FLimitMulti", Integer, false, GetLet, Vod(), ReadWith(&VoucherGroup::ReadLimitMulti)) \
  FIELD(Standard, "FStandard", Integer, 0, GetLet, Vod())                                              \
  FIELD(UUID, "UUID", String, "", GetLet)

#pragma GCC visibility push(default)
namespace qxcgl {

// The entity protocol with these differences: the identifier is FGroupID,
// taken by Construct from any record (an absent key gives 0); SaveChanges
// sends the record only when the dictionary's modified mark is set, which
// Refresh and CancelChanges set; a new group's Create answer becomes its
// VoucherGroupID before it is read back.
class VoucherGroup : public Entity {
 public:
  VoucherGroup();
  static std::shared_ptr<VoucherGroup> New() { return std::make_shared<VoucherGroup>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_VoucherGroupID() const { return id(); }

  QXCGL_VOUCHER_GROUP_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

  // LimitMulti reads 1 when the stored value reads True (-1 included) and
  // 0 otherwise; its write stores the Integer given, unchanged.
  static Variant ReadLimitMulti(const BagObject& self, const FieldDesc& field);

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_VOUCHER_GROUP_H_
