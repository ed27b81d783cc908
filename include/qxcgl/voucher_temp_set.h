// VoucherTempSet: the voucher templates of the ledger as a list, always
// read from the server. Hands out templates by identifier or by period,
// group and number, creates them and deletes them.
#ifndef QXCGL_VOUCHER_TEMP_SET_H_
#define QXCGL_VOUCHER_TEMP_SET_H_

#include <memory>

#include "qxcgl/collection.h"
#include "qxcgl/voucher_temp.h"

// The members of _VoucherTempSet in slot order: rows of the common
// collection protocol and the set's own members.
#define QXCGL_VOUCHER_TEMP_SET_MEMBERS(COLLECTION, OWN) \
  COLLECTION(ListOptions)                               \
  COLLECTION(Filter)                                    \
  COLLECTION(Sort)                                      \
  COLLECTION(Refresh)                                   \
  COLLECTION(RecordSet)                                 \
  OWN(GetCurrent)                                       \
  OWN(GetNext)                                          \
  COLLECTION(Count)                                     \
  OWN(Item)                                             \
  COLLECTION(NewEnum)                                   \
  OWN(ExistenceCheck)                                   \
  OWN(CreateNew)                                        \
  OWN(Remove)

#pragma GCC visibility push(default)
namespace qxcgl {

// The collection protocol with these differences: the list query sends
// Filter and Sort only (ListOptions is kept but not sent); Item is not the
// default member and takes a period, group and number in place of a text
// key; Remove deletes on the server at once.
class VoucherTempSet : public Collection {
 public:
  VoucherTempSet();
  static std::shared_ptr<VoucherTempSet> New() { return std::make_shared<VoucherTempSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // A template over the current row; 5 at end of file.
  std::shared_ptr<VoucherTemp> GetCurrent() { return std::static_pointer_cast<VoucherTemp>(Collection::GetCurrent()); }
  std::shared_ptr<VoucherTemp> GetNext() { return std::static_pointer_cast<VoucherTemp>(Collection::GetNext()); }

  // By identifier for a numeric key (GetDetail), else by period, group and
  // number (GetDetailByNumber, all by reference; an omitted one goes as 0
  // or ""). A record the server does not return gives a template over an
  // empty record with VoucherTempID 0.
  std::shared_ptr<VoucherTemp> Item(const Variant& key = Variant::Missing(),
                                    const Variant& period = Variant::Missing(),
                                    const Variant& group = Variant::Missing(),
                                    const Variant& number = Variant::Missing());
  // The identifier of the template given by voucher_id (the template's own
  // identifier), else by period, group and number sent as named arguments
  // of those names; 0 when none exists. 0 without a server call when
  // neither voucher_id nor all three are given (the Info component is
  // created either way).
  int32_t ExistenceCheck(const Variant& voucher_id = Variant::Missing(), const Variant& period = Variant::Missing(),
                         const Variant& group = Variant::Missing(), const Variant& number = Variant::Missing());
  // A new unsaved template (VoucherTempID 0); a given group (converted to
  // Long) becomes its GroupID. Period and number are checked to convert to
  // Long (6 or 13 otherwise) and set nothing: a template has no such
  // field. Nothing goes to the server.
  std::shared_ptr<VoucherTemp> CreateNew(const Variant& period = Variant::Missing(),
                                         const Variant& group = Variant::Missing(),
                                         const Variant& number = Variant::Missing());
  // Deletes a template on the server: by a numeric key, or, with the key
  // omitted, by period, group and number (looked up with ExistenceCheck).
  // 5 without a server delete when that gives no identifier. The held
  // recordset is not refreshed.
  void Remove(const Variant& key = Variant::Missing(), const Variant& period = Variant::Missing(),
              const Variant& group = Variant::Missing(), const Variant& number = Variant::Missing());

 protected:
  RecordsetPtr FetchList(const ObjectPtr& component, bool local) override;
  std::shared_ptr<Entity> NewElement() const override { return VoucherTemp::New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_VOUCHER_TEMP_SET_H_
