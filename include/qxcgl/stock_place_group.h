// StockPlaceGroup: one group of stock places, naming one of them as its
// default place.
#ifndef QXCGL_STOCK_PLACE_GROUP_H_
#define QXCGL_STOCK_PLACE_GROUP_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"
#include "qxcgl/stock_place_set.h"

// The members of _StockPlaceGroup in slot order (see account.h for the row
// kinds).
#define QXCGL_STOCK_PLACE_GROUP_MEMBERS(PROTOCOL, FIELD, OWN) \
  PROTOCOL(Construct)                                         \
  PROTOCOL(Refresh)                                           \
  PROTOCOL(SaveChanges)                                       \
  PROTOCOL(Modified)                                          \
  PROTOCOL(CancelChanges)                                     \
  FIELD(GroupID, "FSPGroupID", Long, 0, Get)                  \
  FIELD(Name, "FName", String, "", GetLet)                    \
  FIELD(Number, "FNumber", String, "", GetLet)                \
  FIELD(Deleted, "FDeleted", Integer, 0, GetLet)              \
  FIELD(DefaultSPID, "FDefaultSPID", Long, 0, GetLet)         \
  OWN(ExistenceCheck)                                         \
  OWN(GetSPSet)

#pragma GCC visibility push(default)
namespace qxcgl {

// The entity protocol, always read from the server, with these
// differences: the identifier is the record's FSPGroupID as it stands;
// Refresh rebuilds the group with Construct over GetGroupDetail; SaveChanges
// sends only the code and the name, through the group members of the
// Update component (CreateSPGroup, UpdateSPGroup), never the record, so
// DefaultSPID and Deleted mark the group modified but are not saved.
class StockPlaceGroup : public Entity {
 public:
  StockPlaceGroup();
  static std::shared_ptr<StockPlaceGroup> New() { return std::make_shared<StockPlaceGroup>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  void Refresh() override;
  void SaveChanges() override;
  // The identifier of the group given by group_id, else by number; 0 when
  // none matches, and 0 without a call when neither is given.
  int32_t ExistenceCheck(const Variant& group_id, const Variant& number = Variant::Missing()) const;
  // ExistenceCheck for any caller that holds the transaction context xa.
  static int32_t CheckExistence(const ObjectPtr& xa, const Variant& group_id, const Variant& number);
  // A refreshed StockPlaceSet of the group's places (its Filter
  // " FSPGroupID = <GroupID> "), without a transaction context.
  std::shared_ptr<StockPlaceSet> GetSPSet() const;

  QXCGL_STOCK_PLACE_GROUP_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_STOCK_PLACE_GROUP_H_
