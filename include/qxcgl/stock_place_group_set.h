// StockPlaceGroupSet: the stock-place groups as a collection, always read
// from the server; WalkStockPlaceGroupSet: its enumerator's walker.
#ifndef QXCGL_STOCK_PLACE_GROUP_SET_H_
#define QXCGL_STOCK_PLACE_GROUP_SET_H_

#include <memory>

#include "qxcgl/collection.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/stock_place_group.h"

// The members of _StockPlaceGroupSet in slot order: rows of the common
// collection protocol and the set's own members.
#define QXCGL_STOCK_PLACE_GROUP_SET_MEMBERS(COLLECTION, OWN) \
  COLLECTION(Refresh)                                        \
  OWN(RecordSet)                                             \
  COLLECTION(GetCurrent)                                     \
  COLLECTION(GetNext)                                        \
  COLLECTION(Count)                                          \
  OWN(Item)                                                  \
  OWN(NewEnum)                                               \
  OWN(ExistenceCheck)                                        \
  OWN(CreateNew)                                             \
  OWN(Remove)

#pragma GCC visibility push(default)
namespace qxcgl {

class RecordsetWalker;

// The collection protocol without Filter, Sort or ListOptions and without an
// offline source: the list query is GetSPGroupList(props), and RecordSet
// runs it first when no list is held.
class StockPlaceGroupSet : public Collection {
 public:
  StockPlaceGroupSet();
  static std::shared_ptr<StockPlaceGroupSet> New() { return std::make_shared<StockPlaceGroupSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // The held recordset, refreshing first when there is none.
  RecordsetPtr get_RecordSet();
  std::shared_ptr<StockPlaceGroup> GetCurrent() {
    return std::static_pointer_cast<StockPlaceGroup>(Collection::GetCurrent());
  }
  std::shared_ptr<StockPlaceGroup> GetNext() {
    return std::static_pointer_cast<StockPlaceGroup>(Collection::GetNext());
  }
  // The group by identifier (a number) or by code (text, looked up with
  // GetSPGroupID); 5 for a key of any other kind and when the server
  // answers no record.
  std::shared_ptr<StockPlaceGroup> Item(const Variant& key);
  // An enumerator (WalkStockPlaceGroupSet) over a copy of the recordset.
  ObjectPtr NewEnum();
  // See StockPlaceGroup::ExistenceCheck.
  int32_t ExistenceCheck(const Variant& group_id, const Variant& number = Variant::Missing()) const;
  std::shared_ptr<StockPlaceGroup> CreateNew() const;
  // Deletes a group on the server (a number is its identifier, a text its
  // code) passing del_sign last, then re-reads the list; 5 without a delete
  // for a key that gives no identifier.
  void Remove(const Variant& key, int32_t del_sign = 0);

 protected:
  RecordsetPtr FetchList(const ObjectPtr& component, bool local) override;
  std::shared_ptr<Entity> NewElement() const override { return StockPlaceGroup::New(); }

 private:
  // The identifier of the group with code number, from the server.
  int32_t GroupIdOf(const Variant& number) const;
};

// One StockPlaceGroup per row of a copy of a recordset, constructed with the
// context given to Init. Next, Skip and Reset raise 91 before Init.
class WalkStockPlaceGroupSet : public LibraryObject, public IWalkVariant {
 public:
  static std::shared_ptr<WalkStockPlaceGroupSet> New() { return std::make_shared<WalkStockPlaceGroupSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  void Init(const Recordset& rs, ObjectPtr context);
  void Next(Variant& next, bool& more) override;
  void Skip(bool& more) override;
  void Reset() override;

 private:
  std::shared_ptr<RecordsetWalker> walker_;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_STOCK_PLACE_GROUP_SET_H_
