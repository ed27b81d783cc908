// VoucherGroupSet: the voucher groups of the ledger as a collection, always
// read from the server. Hands out groups by identifier or by group word,
// creates them and deletes them.
#ifndef QXCGL_VOUCHER_GROUP_SET_H_
#define QXCGL_VOUCHER_GROUP_SET_H_

#include <memory>

#include "qxcgl/collection.h"
#include "qxcgl/voucher_group.h"

// The members of _VoucherGroupSet in slot order: rows of the common
// collection protocol and the set's own members.
#define QXCGL_VOUCHER_GROUP_SET_MEMBERS(COLLECTION, OWN) \
  COLLECTION(ListOptions)                                \
  COLLECTION(Filter)                                     \
  COLLECTION(Sort)                                       \
  COLLECTION(Refresh)                                    \
  COLLECTION(RecordSet)                                  \
  OWN(GetCurrent)                                        \
  OWN(GetNext)                                           \
  COLLECTION(Count)                                      \
  OWN(Item)                                              \
  COLLECTION(NewEnum)                                    \
  OWN(ExistenceCheck)                                    \
  OWN(CreateNew)                                         \
  OWN(Remove)

#pragma GCC visibility push(default)
namespace qxcgl {

class VoucherGroupSet : public Collection {
 public:
  VoucherGroupSet();
  static std::shared_ptr<VoucherGroupSet> New() { return std::make_shared<VoucherGroupSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // A group over the current row; 5 at end of file.
  std::shared_ptr<VoucherGroup> GetCurrent() {
    return std::static_pointer_cast<VoucherGroup>(Collection::GetCurrent());
  }
  std::shared_ptr<VoucherGroup> GetNext() { return std::static_pointer_cast<VoucherGroup>(Collection::GetNext()); }

  // The group by identifier (a numeric key, GetDetail) or by group word (a
  // text key, GetDetailByNumber). 5 for a key of any other kind and when
  // the server returns no record. The default member.
  std::shared_ptr<VoucherGroup> Item(const Variant& key);
  // The identifier of the group given by voucher_group_id, else by name,
  // each sent as the named argument of its own name; 0 when none matches.
  // 0 without a server call when neither is given (the Info component is
  // created either way).
  int32_t ExistenceCheck(const Variant& voucher_group_id = Variant::Missing(),
                         const Variant& name = Variant::Missing());
  // A new unsaved group (VoucherGroupID 0), its Name set when given.
  // Nothing goes to the server.
  std::shared_ptr<VoucherGroup> CreateNew(const Variant& name = Variant::Missing());
  // Deletes a group on the server: a numeric key is the identifier, any
  // other key is looked up as a name with ExistenceCheck. 5 without a
  // server delete when that gives no identifier. del_sign goes to Delete
  // by reference as a Long. The held recordset is not refreshed.
  void Remove(const Variant& key, const Variant& del_sign = Variant::Missing());

 protected:
  std::shared_ptr<Entity> NewElement() const override { return VoucherGroup::New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_VOUCHER_GROUP_SET_H_
