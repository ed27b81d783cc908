// SettTypeSet: the settlement types as a collection.
#ifndef QXCGL_SETT_TYPE_SET_H_
#define QXCGL_SETT_TYPE_SET_H_

#include <memory>

#include "qxcgl/collection.h"
#include "qxcgl/sett_type.h"

// The members of _SettTypeSet in slot order: rows of the common collection
// protocol and the set's own members.
#define QXCGL_SETT_TYPE_SET_MEMBERS(COLLECTION, OWN) \
  COLLECTION(ListOptions)                     \
  COLLECTION(Filter)                          \
  COLLECTION(Sort)                            \
  COLLECTION(Refresh)                         \
  COLLECTION(RecordSet)                       \
  COLLECTION(GetCurrent)                      \
  COLLECTION(GetNext)                         \
  COLLECTION(Count)                           \
  OWN(Item)                                   \
  COLLECTION(NewEnum)                         \
  OWN(ExistenceCheck)                         \
  OWN(CreateNew)                              \
  COLLECTION(Remove)

#pragma GCC visibility push(default)
namespace qxcgl {

// The collection protocol without an offline source or QueryStatus; Item
// is not the default member.
class SettTypeSet : public Collection {
 public:
  SettTypeSet();
  static std::shared_ptr<SettTypeSet> New() { return std::make_shared<SettTypeSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  std::shared_ptr<SettType> GetCurrent() { return std::static_pointer_cast<SettType>(Collection::GetCurrent()); }
  std::shared_ptr<SettType> GetNext() { return std::static_pointer_cast<SettType>(Collection::GetNext()); }

  // A full record by identifier or by number (text, unchanged).
  std::shared_ptr<SettType> Item(const Variant& key);
  // The identifier of the record given by id, else by number; 0 when none
  // matches, and 0 without a call when neither is given.
  int32_t ExistenceCheck(const Variant& id, const Variant& number = Variant::Missing());
  // A new unsaved record; a given number passes the Number rules.
  std::shared_ptr<SettType> CreateNew(const Variant& number = Variant::Missing(),
                                      const Variant& name = Variant::Missing());

 protected:
  std::shared_ptr<Entity> NewElement() const override { return SettType::New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_SETT_TYPE_SET_H_
