// Payset: the payment records of the settlement centre as a collection.
#ifndef QXCGL_PAY_SET_H_
#define QXCGL_PAY_SET_H_

#include <memory>

#include "qxcgl/collection.h"
#include "qxcgl/pay.h"

// The members of _Payset in slot order: rows of the common collection
// protocol and the set's own members.
#define QXCGL_PAY_SET_MEMBERS(COLLECTION, OWN) \
  COLLECTION(ListOptions)                     \
  COLLECTION(Filter)                          \
  COLLECTION(Sort)                            \
  COLLECTION(Refresh)                         \
  COLLECTION(RecordSet)                       \
  COLLECTION(GetCurrent)                      \
  OWN(GetPay)                                 \
  COLLECTION(GetNext)                         \
  COLLECTION(Count)                           \
  OWN(Item)                                   \
  COLLECTION(PlainNewEnum)                    \
  OWN(ExistenceCheck)                         \
  OWN(CreateNew)                              \
  COLLECTION(Remove)

#pragma GCC visibility push(default)
namespace qxcgl {

// As PurposeSet, with GetPay, no default member and a NewEnum called by
// name only; Item reads any number key (IsNumberKey) as a Long identifier.
class Payset : public Collection {
 public:
  Payset();
  static std::shared_ptr<Payset> New() { return std::make_shared<Payset>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  std::shared_ptr<Pay> GetCurrent() { return std::static_pointer_cast<Pay>(Collection::GetCurrent()); }
  std::shared_ptr<Pay> GetNext() { return std::static_pointer_cast<Pay>(Collection::GetNext()); }

  // A full record by identifier or by number (text, unchanged).
  std::shared_ptr<Pay> Item(const Variant& key);
  // The identifier of the record given by id, else by number; 0 when none
  // matches, and 0 without a call when neither is given.
  int32_t ExistenceCheck(const Variant& id, const Variant& number = Variant::Missing());
  // A new unsaved record; a given number passes the Number rules.
  std::shared_ptr<Pay> CreateNew(const Variant& number = Variant::Missing(),
                                 const Variant& name = Variant::Missing());

 protected:
  std::shared_ptr<Entity> NewElement() const override { return Pay::New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_PAY_SET_H_
