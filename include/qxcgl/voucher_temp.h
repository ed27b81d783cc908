// VoucherTemp: a voucher template, a voucher pattern stored on the server
// under a name. Its lines have exactly the form of a voucher's lines
// (VoucherEntrySet over _Entries, each line's details under _Details) and
// travel with the template as one dictionary tree. Read from
// QXSGLVoucherTemp.VoucherTempInfo, written through
// QXSGLVoucherTemp.VoucherTempUpdate.
#ifndef QXCGL_VOUCHER_TEMP_H_
#define QXCGL_VOUCHER_TEMP_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"
#include "qxcgl/voucher_entry.h"

// The members of _VoucherTemp in slot order (see account.h for the row
// kinds). SaveFlag reads as text, "0" while absent.
#define QXCGL_VOUCHER_TEMP_MEMBERS(PROTOCOL, FIELD, OWN)       \
  PROTOCOL(Construct)                                          \
  OWN(DictOrig)                                                \
  OWN(VoucherTempID)                                           \
  PROTOCOL(Properties)                                         \
  PROTOCOL(Refresh)                                            \
  PROTOCOL(SaveChanges)                                        \
  PROTOCOL(CancelChanges)                                      \
  FIELD(TypeID, "FTypeID", Long, 0, GetLet)                    \
  FIELD(SaveFlag, "FSaveFlag", String, 0, GetLet)              \
  FIELD(Name, "FName", String, "", GetLet, Vod())              \
  FIELD(VoucherID, "FVoucherID", Long, 0, GetLet)              \
  FIELD(GroupID, "FGroupID", Long, 0, GetLet)                  \
  FIELD(Reference, "FReference", String, "", GetLet, Vod())    \
  FIELD(Attachments, "FAttachments", Long, 0, GetLet)          \
  OWN(Entries)                                                 \
  PROTOCOL(Modified)                                           \
  OWN(ResetModified)                                           \
  PROTOCOL(Clone)

#pragma GCC visibility push(default)
namespace qxcgl {

// The entity protocol with these differences: Construct keeps a deep copy
// of the record as the baseline and takes VoucherTempID from
// FVoucherTempID of any record (an absent key gives 0); Refresh rebuilds
// the object with Construct over the record read; SaveChanges sends the
// record only when Modified (the change flag) is True, and writes no
// machine name or IP address into it; CancelChanges leaves the
// dictionary's modified mark set.
class VoucherTemp : public Entity {
 public:
  VoucherTemp();
  static std::shared_ptr<VoucherTemp> New() { return std::make_shared<VoucherTemp>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_VoucherTempID() const { return id(); }
  // The baseline: a copy of the record given to the last Construct, never
  // changed by the template.
  DictionaryPtr get_DictOrig() const { return baseline(); }

  // The lines, as a voucher's. A record without _Entries receives an empty
  // vector (lower bound 1) first, and Modified stays as it is. Each call
  // returns a new set over the same vector and the "_Entries" child of the
  // change flag.
  std::shared_ptr<VoucherEntrySet> get_Entries() const;
  // Clears the change flag of the template, its lines and their details.
  void ResetModified();
  // A template with this one's current values as its current values and
  // this one's baseline as its baseline (deep copies of both), without a
  // transaction context; VoucherTempID is read from the copied record.
  std::shared_ptr<VoucherTemp> Clone() const { return std::static_pointer_cast<VoucherTemp>(CloneEntity()); }
  std::shared_ptr<Entity> CloneEntity() const override;

  QXCGL_VOUCHER_TEMP_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_VOUCHER_TEMP_H_
