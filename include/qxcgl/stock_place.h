// StockPlace: one storage location inside a stock-place group. Stock places
// form a tree whose levels are written into the code, separated by points:
// the full code holds the codes of all levels, the short code is the last.
#ifndef QXCGL_STOCK_PLACE_H_
#define QXCGL_STOCK_PLACE_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"

// The members of _StockPlace in slot order (see account.h for the row kinds).
// Number and FullNumber write the same level split.
#define QXCGL_STOCK_PLACE_MEMBERS(PROTOCOL, FIELD, OWN)                                                  \
  PROTOCOL(Construct)                                                                                     \
  PROTOCOL(Modified)                                                                                      \
  PROTOCOL(Properties)                                                                                    \
  OWN(StockPlaceID)                                                                                       \
  FIELD(GroupID, "FSPGroupID", Long, 0, GetLet)                                                           \
  FIELD(Level, "FLevel", Integer, 0, Get)                                                                 \
  FIELD(Detail, "FDetail", Boolean, true, GetLet)                                                         \
  FIELD(ParentID, "FParentID", Long, 0, GetLet)                                                           \
  PROTOCOL(Refresh)                                                                                       \
  PROTOCOL(SaveChanges)                                                                                   \
  PROTOCOL(CancelChanges)                                                                                 \
  OWN(GetFullName)                                                                                        \
  PROTOCOL(Clone)                                                                                         \
  FIELD(Number, "FNumber", String, "", GetLet, Trim(), Upper(), WriteWith(&StockPlace::WriteLevels))      \
  FIELD(Name, "FName", String, "", GetLet)                                                                \
  FIELD(FullNumber, "FFullNumber", String, "", GetLet, Trim(), Upper(), WriteWith(&StockPlace::WriteLevels)) \
  FIELD(ShortNumber, "FShortNumber", String, "", Get)                                                     \
  FIELD(Description, "FDescription", String, "", GetLet)                                                 \
  FIELD(Delete, "FDeleted", Boolean, false, GetLet)                                                       \
  FIELD(Default, "Default", Boolean, false, GetLet, ReadWith(&StockPlace::ReadDefault))                   \
  OWN(ParentNumber)                                                                                       \
  OWN(ExistenceCheck)                                                                                     \
  FIELD(FullName, "FFullName", String, "", GetLet)

#pragma GCC visibility push(default)
namespace qxcgl {

// The entity protocol, always read from the server, with the stock-place
// members of its components (GetSPDetail, UpdateStockPlace,
// CreateStockPlace). Construct over a record without a Default entry asks
// the group for it, which marks the place modified until it is reloaded or
// cancelled.
class StockPlace : public Entity {
 public:
  StockPlace();
  static std::shared_ptr<StockPlace> New() { return std::make_shared<StockPlace>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_StockPlaceID() const { return id(); }
  // The names of the place and of every level above it, from the server,
  // the top level first, joined by separator; "" for an unsaved place.
  std::string GetFullName(const std::string& separator = "_");
  // A new unsaved place with the same field values.
  std::shared_ptr<StockPlace> Clone() const { return std::static_pointer_cast<StockPlace>(CloneEntity()); }
  // The code of the parent place, from the server; "" at the top level.
  std::string get_ParentNumber();
  // The identifier of the place given by sp_id, else by group and code
  // (both needed); 0 when none matches, and 0 without a call when neither
  // is given.
  int32_t ExistenceCheck(const Variant& sp_id, const Variant& sp_group_id = Variant::Missing(),
                         const Variant& sp_number = Variant::Missing()) const;
  // ExistenceCheck for any caller that holds the transaction context xa.
  static int32_t CheckExistence(const ObjectPtr& xa, const Variant& sp_id, const Variant& sp_group_id,
                                const Variant& sp_number);

  QXCGL_STOCK_PLACE_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

  // Writes the code, trimmed and upper-cased, to FNumber and FFullNumber,
  // its last level to FShortNumber and its number of levels to FLevel.
  static void WriteLevels(BagObject& self, const FieldDesc& field, const Variant& value);
  // The stored Default; without one, whether the group names this place as
  // its default, which is then stored.
  static Variant ReadDefault(const BagObject& self, const FieldDesc& field);

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
  void Constructed(const DictionaryPtr& dict) override;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_STOCK_PLACE_H_
