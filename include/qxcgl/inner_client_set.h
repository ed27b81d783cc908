// InnerClientSet: the inner clients of the settlement centre as a collection.
#ifndef QXCGL_INNER_CLIENT_SET_H_
#define QXCGL_INNER_CLIENT_SET_H_

#include <memory>

#include "qxcgl/collection.h"
#include "qxcgl/inner_client.h"

// The members of _InnerClientSet in slot order: rows of the common collection
// protocol and the set's own members.
#define QXCGL_INNER_CLIENT_SET_MEMBERS(COLLECTION, OWN) \
  COLLECTION(ListOptions)                     \
  COLLECTION(Filter)                          \
  COLLECTION(Sort)                            \
  COLLECTION(Refresh)                         \
  COLLECTION(ReadOnlyRecordSet)               \
  COLLECTION(GetCurrent)                      \
  COLLECTION(GetNext)                         \
  COLLECTION(Count)                           \
  OWN(Item)                                   \
  COLLECTION(PlainNewEnum)                    \
  OWN(ExistenceCheck)

#pragma GCC visibility push(default)
namespace qxcgl {

// The collection protocol without an offline source, QueryStatus, CreateNew
// or Remove; read only. Item is not the default member, NewEnum is called by
// name only. Item reads a Long, Integer or Double key unchanged with
// GetDetail, a text key with GetDetailByNumber.
class InnerClientSet : public Collection {
 public:
  InnerClientSet();
  static std::shared_ptr<InnerClientSet> New() { return std::make_shared<InnerClientSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  std::shared_ptr<InnerClient> GetCurrent() { return std::static_pointer_cast<InnerClient>(Collection::GetCurrent()); }
  std::shared_ptr<InnerClient> GetNext() { return std::static_pointer_cast<InnerClient>(Collection::GetNext()); }

  // A full record by identifier or by number (text, unchanged).
  std::shared_ptr<InnerClient> Item(const Variant& key);
  // The identifier of the record given by id, else by number; 0 when none
  // matches, and 0 without a call when neither is given.
  int32_t ExistenceCheck(const Variant& id, const Variant& number = Variant::Missing());

 protected:
  std::shared_ptr<Entity> NewElement() const override { return InnerClient::New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_INNER_CLIENT_SET_H_
