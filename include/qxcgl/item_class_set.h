// ItemClassSet: the item classes of the ledger as a collection.
#ifndef QXCGL_ITEM_CLASS_SET_H_
#define QXCGL_ITEM_CLASS_SET_H_

#include <memory>

#include "qxcgl/collection.h"
#include "qxcgl/item_class.h"

// The members of _ItemClassSet in slot order: rows of the common collection
// protocol and the set's own members.
#define QXCGL_ITEM_CLASS_SET_MEMBERS(COLLECTION, OWN) \
  COLLECTION(ListOptions)                             \
  COLLECTION(Filter)                                  \
  COLLECTION(Sort)                                    \
  COLLECTION(ForbiddenOffline)                        \
  COLLECTION(QueryStatus)                             \
  COLLECTION(RefreshLocalDb)                          \
  OWN(Refresh)                                        \
  COLLECTION(RecordSet)                               \
  COLLECTION(GetCurrent)                              \
  COLLECTION(GetNext)                                 \
  COLLECTION(Count)                                   \
  OWN(Item)                                           \
  COLLECTION(NewEnum)                                 \
  OWN(ExistenceCheck)                                 \
  OWN(CreateNew)                                      \
  COLLECTION(Remove)

#pragma GCC visibility push(default)
namespace qxcgl {

// The collection protocol over table 100. The online list query takes a
// sign after an omitted fifth argument; the local one takes the usual four.
class ItemClassSet : public Collection {
 public:
  ItemClassSet();
  static std::shared_ptr<ItemClassSet> New() { return std::make_shared<ItemClassSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  using Collection::Refresh;
  // Refresh with the sign the online GetList receives last (the implicit
  // refreshes of Count, GetCurrent, GetNext and NewEnum send 0).
  void Refresh(int32_t sign);

  std::shared_ptr<ItemClass> GetCurrent() { return std::static_pointer_cast<ItemClass>(Collection::GetCurrent()); }
  std::shared_ptr<ItemClass> GetNext() { return std::static_pointer_cast<ItemClass>(Collection::GetNext()); }

  // A full record by identifier (a number) or by code (text, unchanged),
  // from the chosen source; 5 for a key of any other kind or one that names
  // no class.
  std::shared_ptr<ItemClass> Item(const Variant& key);
  // The identifier of the class given by one of the arguments (the server
  // answers); 0 when none matches or none is given.
  int32_t ExistenceCheck(const Variant& item_class_id, const Variant& number = Variant::Missing());
  // A new unsaved class; a given number is stored upper-cased.
  std::shared_ptr<ItemClass> CreateNew(const Variant& number = Variant::Missing(),
                                       const Variant& name = Variant::Missing());

 protected:
  RecordsetPtr FetchList(const ObjectPtr& component, bool local) override;
  std::shared_ptr<Entity> NewElement() const override { return ItemClass::New(); }

 private:
  int32_t sign_ = 0;  // the sign of the Refresh running
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_ITEM_CLASS_SET_H_
