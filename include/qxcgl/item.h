// Item: one auxiliary item, a member of an item class. Items form a tree
// inside their class (parent, level, detail flag).
#ifndef QXCGL_ITEM_H_
#define QXCGL_ITEM_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"

// The members of _Item in slot order (see account.h for the row kinds). The
// let of ItemID stands last.
#define QXCGL_ITEM_MEMBERS(PROTOCOL, FIELD, OWN)                                      \
  PROTOCOL(ForbiddenOffline)                                                           \
  PROTOCOL(QueryStatus)                                                                \
  PROTOCOL(Construct)                                                                  \
  OWN(ItemID)                                                                          \
  PROTOCOL(PlainProperties)                                                            \
  PROTOCOL(Refresh)                                                                    \
  PROTOCOL(SaveChanges)                                                                \
  PROTOCOL(CancelChanges)                                                              \
  FIELD(Number, "FNumber", String, "", GetLet, Upper())                                \
  FIELD(Name, "FName", String, "", GetLet)                                             \
  FIELD(FullName, "FFullName", String, "", Get)                                        \
  FIELD(Deleted, "FDeleted", Boolean, false, GetLet)                                   \
  OWN(ItemClassID)                                                                     \
  FIELD(ParentID, "FParentID", Long, 0, Get)                                           \
  FIELD(Level, "FLevel", Integer, 0, Get)                                              \
  FIELD(Detail, "FDetail", Boolean, false, Get)                                        \
  FIELD(ChkUserID, "FChkUserID", Long, 0, Get)                                         \
  FIELD(UNDetail, "FUNDetail", Boolean, false, Let, RemovedWhen(false))                \
  FIELD(UUID, "UUID", String, "", GetLet, GuardWith(&Item::GuardUUID))                 \
  FIELD(ItemModel, "FModel", String, "", Get)                                          \
  FIELD(HelpCode, "FHelpCode", String, "", GetLet)                                     \
  OWN(ItemIDLet)

#pragma GCC visibility push(default)
namespace qxcgl {

// The entity protocol with these differences: the source of a read is
// chosen per item (the local component only for an item the local database
// holds while the session is offline); Construct, Refresh and CancelChanges
// leave the dictionary's modified mark set, and SaveChanges sends whenever
// it is set; a new item is created in the class its record names. Refresh
// and SaveChanges are written to the operation log, and Refresh shows its
// errors to the user instead of raising them.
class Item : public Entity {
 public:
  // Item UUIDs are GUIDs in braces; the library only bounds their length.
  static constexpr size_t kMaxUUIDLength = 38;

  Item();
  static std::shared_ptr<Item> New() { return std::make_shared<Item>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_ItemID() const { return id(); }
  // Changes the identifier the object keeps, never the record.
  void put_ItemID(int32_t id) { set_id(id); }
  // The class taken from the record given to the last Construct.
  int32_t get_ItemClassID() const { return item_class_id_; }

  // Re-reads the stored item. Any error is shown to the user (the message
  // box) and not raised; the item then keeps its state.
  void Refresh() override;
  void SaveChanges() override;

  QXCGL_ITEM_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

  // More than kMaxUUIDLength characters: error 5, source "QXCGL.Item.UUID".
  static bool GuardUUID(BagObject& self, const Variant& value);

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
  void Constructed(const DictionaryPtr& dict) override;

 private:
  int32_t item_class_id_ = 0;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_ITEM_H_
