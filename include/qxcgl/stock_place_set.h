// StockPlaceSet: stock places as a collection, always read from the server;
// WalkStockPlaceSet: its enumerator's walker.
#ifndef QXCGL_STOCK_PLACE_SET_H_
#define QXCGL_STOCK_PLACE_SET_H_

#include <memory>

#include "qxcgl/collection.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/stock_place.h"

// The members of _StockPlaceSet in slot order: rows of the common
// collection protocol and the set's own members.
#define QXCGL_STOCK_PLACE_SET_MEMBERS(COLLECTION, OWN) \
  COLLECTION(ListOptions)                              \
  COLLECTION(Filter)                                   \
  COLLECTION(Sort)                                     \
  COLLECTION(Refresh)                                  \
  COLLECTION(RecordSet)                                \
  COLLECTION(GetCurrent)                               \
  COLLECTION(GetNext)                                  \
  COLLECTION(Count)                                    \
  OWN(Item)                                            \
  OWN(NewEnum)                                         \
  OWN(ExistenceCheck)                                  \
  OWN(CreateNew)                                       \
  OWN(Remove)

#pragma GCC visibility push(default)
namespace qxcgl {

class RecordsetWalker;

// The collection protocol without an offline source. A place is named by
// its identifier, or by its group and code together; building a place from
// a list row asks its group for Default when the row has none.
class StockPlaceSet : public Collection {
 public:
  StockPlaceSet();
  static std::shared_ptr<StockPlaceSet> New() { return std::make_shared<StockPlaceSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  std::shared_ptr<StockPlace> GetCurrent() { return std::static_pointer_cast<StockPlace>(Collection::GetCurrent()); }
  std::shared_ptr<StockPlace> GetNext() { return std::static_pointer_cast<StockPlace>(Collection::GetNext()); }

  // The full record of the place sp_id names, else the place of sp_number in
  // group sp_group_id. 5 without both group and code, for a place that does
  // not exist, and when the server answers no record.
  std::shared_ptr<StockPlace> Item(const Variant& sp_id, const Variant& sp_group_id = Variant::Missing(),
                                   const Variant& sp_number = Variant::Missing());
  // An enumerator (WalkStockPlaceSet) over a copy of the recordset.
  ObjectPtr NewEnum();
  // See StockPlace::ExistenceCheck.
  int32_t ExistenceCheck(const Variant& sp_id, const Variant& sp_group_id = Variant::Missing(),
                         const Variant& sp_number = Variant::Missing()) const;
  // A new unsaved place; its group is not asked for Default.
  std::shared_ptr<StockPlace> CreateNew() const;
  // Deletes the place named as for Item on the server (5 as for Item); the
  // held recordset is not refreshed.
  void Remove(const Variant& sp_id, const Variant& sp_group_id = Variant::Missing(),
              const Variant& sp_number = Variant::Missing());

 protected:
  std::shared_ptr<Entity> NewElement() const override { return StockPlace::New(); }

 private:
  int32_t Resolve(const Variant& sp_id, const Variant& sp_group_id, const Variant& sp_number) const;
};

// One StockPlace per row of a copy of a recordset, constructed with the
// context given to Init. Next, Skip and Reset raise 91 before Init.
class WalkStockPlaceSet : public LibraryObject, public IWalkVariant {
 public:
  static std::shared_ptr<WalkStockPlaceSet> New() { return std::make_shared<WalkStockPlaceSet>(); }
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

#endif  // QXCGL_STOCK_PLACE_SET_H_
