// OuterClientSet: the outer clients of the settlement centre as a collection.
#ifndef QXCGL_OUTER_CLIENT_SET_H_
#define QXCGL_OUTER_CLIENT_SET_H_

#include <memory>

#include "qxcgl/collection.h"
#include "qxcgl/outer_client.h"

// The members of _OuterClientSet in slot order: rows of the common collection
// protocol and the set's own members.
#define QXCGL_OUTER_CLIENT_SET_MEMBERS(COLLECTION, OWN) \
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
// is not the default member. Item reads a Long, Integer or Double key
// unchanged with GetDetail, a text key with GetDetailByNumber. Remove takes
// a Long, Integer or Double key as the identifier and looks any other key up
// by number; Delete(props, id) receives no machine name or IP address.
class OuterClientSet : public Collection {
 public:
  OuterClientSet();
  static std::shared_ptr<OuterClientSet> New() { return std::make_shared<OuterClientSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  std::shared_ptr<OuterClient> GetCurrent() { return std::static_pointer_cast<OuterClient>(Collection::GetCurrent()); }
  std::shared_ptr<OuterClient> GetNext() { return std::static_pointer_cast<OuterClient>(Collection::GetNext()); }

  // A full record by identifier or by number (text, unchanged).
  std::shared_ptr<OuterClient> Item(const Variant& key);
  // The identifier of the record given by id, else by number; 0 when none
  // matches, and 0 without a call when neither is given.
  int32_t ExistenceCheck(const Variant& id, const Variant& number = Variant::Missing());
  // A new unsaved record; a given number passes the Number rules.
  std::shared_ptr<OuterClient> CreateNew(const Variant& number = Variant::Missing(),
                                         const Variant& name = Variant::Missing());

 protected:
  std::shared_ptr<Entity> NewElement() const override { return OuterClient::New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_OUTER_CLIENT_SET_H_
