// SubMesTypeSet: the sub-message types as a collection.
#ifndef QXCGL_SUB_MES_TYPE_SET_H_
#define QXCGL_SUB_MES_TYPE_SET_H_

#include <memory>

#include "qxcgl/collection.h"
#include "qxcgl/sub_mes_type.h"

// The members of _SubMesTypeSet in slot order: rows of the common collection
// protocol and the set's own members.
#define QXCGL_SUB_MES_TYPE_SET_MEMBERS(COLLECTION, OWN) \
  COLLECTION(Filter)                                    \
  COLLECTION(ForbiddenOffline)                          \
  COLLECTION(QueryStatus)                               \
  COLLECTION(RefreshLocalDb)                            \
  OWN(ExistenceCheck)                                   \
  COLLECTION(Refresh)                                   \
  COLLECTION(RecordSet)                                 \
  COLLECTION(GetCurrent)                                \
  COLLECTION(GetNext)                                   \
  COLLECTION(Count)                                     \
  OWN(Item)                                             \
  COLLECTION(NewEnum)                                   \
  OWN(CreateNew)                                        \
  OWN(Remove)

#pragma GCC visibility push(default)
namespace qxcgl {

// The collection protocol over table 11 with Filter as its only list
// option: the list query is GetSubMesTypeList(props, <omitted>, Filter), and
// each row becomes a SubMesType built from its FTypeID and FName.
class SubMesTypeSet : public Collection {
 public:
  SubMesTypeSet();
  static std::shared_ptr<SubMesTypeSet> New() { return std::make_shared<SubMesTypeSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  std::shared_ptr<SubMesType> GetCurrent() { return std::static_pointer_cast<SubMesType>(Collection::GetCurrent()); }
  std::shared_ptr<SubMesType> GetNext() { return std::static_pointer_cast<SubMesType>(Collection::GetNext()); }

  // The type whose detail GetSubMesTypeDetail answers for key (passed on
  // unchanged), from the chosen source; 5 when it answers no record.
  std::shared_ptr<SubMesType> Item(const Variant& key);
  // Re-reads the list, then finds the type in it by class_id, else by name;
  // 0 when none matches or neither is given. A name holding an apostrophe
  // makes the search criterion invalid.
  int32_t ExistenceCheck(const Variant& class_id, const Variant& name = Variant::Missing());
  // A new unsaved type.
  std::shared_ptr<SubMesType> CreateNew() const;
  // Deletes the type a number key names and re-reads the list. The preset
  // types (21 to 499 and 601 to 999) are refused with 5 and a message, and
  // so is any key that names no type (text included).
  void Remove(const Variant& key);

 protected:
  RecordsetPtr FetchList(const ObjectPtr& component, bool local) override;
  ObjectPtr RowElement(const DictionaryPtr& row, const ObjectPtr& xa) const override;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_SUB_MES_TYPE_SET_H_
