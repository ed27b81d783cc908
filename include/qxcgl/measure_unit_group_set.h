// MeasureUnitGroupSet: the unit groups of the ledger as a collection.
#ifndef QXCGL_MEASURE_UNIT_GROUP_SET_H_
#define QXCGL_MEASURE_UNIT_GROUP_SET_H_

#include <memory>

#include "qxcgl/collection.h"
#include "qxcgl/measure_unit_group.h"

// The members of _MeasureUnitGroupSet in slot order: rows of the common
// collection protocol and the set's own members.
#define QXCGL_MEASURE_UNIT_GROUP_SET_MEMBERS(COLLECTION, OWN) \
  COLLECTION(ForbiddenOffline)                                \
  COLLECTION(QueryStatus)                                     \
  COLLECTION(RefreshLocalDb)                                  \
  COLLECTION(Refresh)                                         \
  COLLECTION(RecordSet)                                       \
  COLLECTION(GetCurrent)                                      \
  COLLECTION(GetNext)                                         \
  COLLECTION(Count)                                           \
  OWN(Item)                                                   \
  COLLECTION(NewEnum)                                         \
  OWN(ExistenceCheck)                                         \
  OWN(CreateNew)                                              \
  OWN(Remove)

#pragma GCC visibility push(default)
namespace qxcgl {

// The collection protocol over table 15 without Filter, Sort or
// ListOptions: the list query is GetUnitGroupList(props), and each row
// becomes a MeasureUnitGroup built from its FUnitGroupID, FName,
// FDefaultUnitID and FDefaultUnit.
class MeasureUnitGroupSet : public Collection {
 public:
  MeasureUnitGroupSet();
  static std::shared_ptr<MeasureUnitGroupSet> New() { return std::make_shared<MeasureUnitGroupSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  std::shared_ptr<MeasureUnitGroup> GetCurrent() {
    return std::static_pointer_cast<MeasureUnitGroup>(Collection::GetCurrent());
  }
  std::shared_ptr<MeasureUnitGroup> GetNext() {
    return std::static_pointer_cast<MeasureUnitGroup>(Collection::GetNext());
  }

  // The group whose detail GetUnitGroupDetail answers for key (passed on
  // unchanged), from the chosen source; 5 when it answers no record.
  std::shared_ptr<MeasureUnitGroup> Item(const Variant& key);
  // Re-reads the list, then finds the group in it by group_id, else by
  // name; 0 when none matches or neither is given. A name holding an
  // apostrophe makes the search criterion invalid.
  int32_t ExistenceCheck(const Variant& group_id, const Variant& name = Variant::Missing());
  // A new unsaved group.
  std::shared_ptr<MeasureUnitGroup> CreateNew() const;
  // Deletes a group on the server (a number is its identifier, a text its
  // name, looked up on the server) and re-reads the list; 5 without a
  // delete when that gives no identifier.
  void Remove(const Variant& key);

 protected:
  RecordsetPtr FetchList(const ObjectPtr& component, bool local) override;
  ObjectPtr RowElement(const DictionaryPtr& row, const ObjectPtr& xa) const override;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_MEASURE_UNIT_GROUP_SET_H_
