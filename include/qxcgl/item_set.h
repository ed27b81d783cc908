// ItemSet: the items of one item class as a collection.
#ifndef QXCGL_ITEM_SET_H_
#define QXCGL_ITEM_SET_H_

#include <memory>
#include <string>

#include "qxcgl/collection.h"
#include "qxcgl/item.h"

// The members of _ItemSet in slot order: rows of the common collection
// protocol and the set's own members.
#define QXCGL_ITEM_SET_MEMBERS(COLLECTION, OWN) \
  COLLECTION(ListOptions)                       \
  COLLECTION(Filter)                            \
  COLLECTION(Sort)                              \
  OWN(ItemClassID)                              \
  COLLECTION(ForbiddenOffline)                  \
  OWN(QueryStatus)                              \
  COLLECTION(RefreshLocalDb)                    \
  COLLECTION(Refresh)                           \
  OWN(Parameters)                               \
  COLLECTION(RecordSet)                         \
  OWN(GetCurrent)                               \
  OWN(GetNext)                                  \
  COLLECTION(Count)                             \
  OWN(Item)                                     \
  COLLECTION(NewEnum)                           \
  OWN(ExistenceCheck)                           \
  OWN(CreateNew)                                \
  OWN(Remove)

#pragma GCC visibility push(default)
namespace qxcgl {

// The collection protocol bound to one item class (ItemClassID): the class
// scopes the list, the look-ups by code and the existence checks by code.
// Whether the list is read offline is decided per class: class 100 follows
// the registry switch itself, any other class the offline state of the table
// numbered like it. Look-ups choose the local component per item.
class ItemSet : public Collection {
 public:
  // No item class to look an item up in, or to create one in.
  static constexpr int32_t kNoItemClass = static_cast<int32_t>(0x80044104u);

  ItemSet();
  static std::shared_ptr<ItemSet> New() { return std::make_shared<ItemSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_ItemClassID() const { return item_class_id_; }
  void put_ItemClassID(int32_t id) { item_class_id_ = id; }
  // Sent to GetList as its last argument; Nothing until set.
  const ObjectPtr& get_Parameters() const { return parameters_; }
  void putref_Parameters(ObjectPtr parameters) { parameters_ = std::move(parameters); }

  // Asked afresh on every read: "离线" while the class is offline and
  // ForbiddenOffline is not set, else "在线".
  std::string get_QueryStatus();
  // Re-runs the list query, GetList(props, ItemClassID, ListOptions,
  // Filter, Sort, Parameters), on the local component while the class is
  // offline, unless the filter names ICBOMCHILD (any case). The recordset
  // held before is dropped, not closed.
  void Refresh() override;

  // The item of the current row, read in full (Item with its FItemID); 5 at
  // end of file. The row stays current.
  std::shared_ptr<qxcgl::Item> GetCurrent(bool no_check = false);
  // GetCurrent(false), then moves to the next row.
  std::shared_ptr<qxcgl::Item> GetNext();
  // One full record: by identifier when item_id is not 0, else by code in
  // class_id (the set's class when 0). kNoItemClass when no class is known,
  // 5 for an empty code and when the server answers no record.
  std::shared_ptr<qxcgl::Item> Item(int32_t item_id = 0, int32_t class_id = 0, const std::string& number = "",
                             bool no_check = false, const std::string& filter = "");
  // The identifier of the item given by item_id, else by number in
  // item_class_id (the set's class when 0); 0 when none matches, and 0
  // without a call when neither is given. Always asks the server.
  int32_t ExistenceCheck(const Variant& item_id, int32_t item_class_id = 0,
                         const Variant& number = Variant::Missing());
  // A new unsaved item of item_class_id under parent_id, its code stored as
  // given (not upper-cased). kNoItemClass for class 0.
  std::shared_ptr<qxcgl::Item> CreateNew(int32_t item_class_id, int32_t parent_id,
                                         const Variant& number = Variant::Missing(),
                                         const Variant& name = Variant::Missing());
  // Deletes the item on the server; the held recordset is not refreshed.
  void Remove(int32_t item_id);

 protected:
  std::shared_ptr<Entity> NewElement() const override { return qxcgl::Item::New(); }

 private:
  bool ClassOffline() const;

  int32_t item_class_id_ = 0;
  ObjectPtr parameters_;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_ITEM_SET_H_
