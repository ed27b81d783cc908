// SubMesSet: the sub-messages of one sub-message type as a collection.
#ifndef QXCGL_SUB_MES_SET_H_
#define QXCGL_SUB_MES_SET_H_

#include <memory>
#include <string>

#include "qxcgl/collection.h"
#include "qxcgl/sub_mes.h"

// The members of _SubMesSet in slot order: rows of the common collection
// protocol and the set's own members.
#define QXCGL_SUB_MES_SET_MEMBERS(COLLECTION, OWN) \
  COLLECTION(ListOptions)                          \
  COLLECTION(Filter)                               \
  COLLECTION(Sort)                                 \
  OWN(TypeID)                                      \
  COLLECTION(ForbiddenOffline)                     \
  COLLECTION(QueryStatus)                          \
  COLLECTION(RefreshLocalDb)                       \
  COLLECTION(Refresh)                              \
  COLLECTION(RecordSet)                            \
  COLLECTION(GetCurrent)                           \
  COLLECTION(GetNext)                              \
  COLLECTION(Count)                                \
  OWN(Item)                                        \
  COLLECTION(NewEnum)                              \
  OWN(CreateNew)                                   \
  OWN(Remove)                                      \
  OWN(ExistenceCheck)

#pragma GCC visibility push(default)
namespace qxcgl {

// The collection protocol bound to one sub-message type (TypeID). The list
// is read offline only while table 13 is offline and the type is a known
// sub-message type; a look-up only while table 13 and the table numbered
// like the type asked for are both offline. Existence checks always ask the
// server.
class SubMesSet : public Collection {
 public:
  // No sub-message type to look a sub-message up in, or to create one in.
  static constexpr int32_t kNoSubMesType = static_cast<int32_t>(0x80044104u);

  SubMesSet();
  static std::shared_ptr<SubMesSet> New() { return std::make_shared<SubMesSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_TypeID() const { return type_id_; }
  void put_TypeID(int32_t type_id) { type_id_ = type_id; }

  // Re-runs the list query GetSubMesList(props, TypeID, ListOptions, Filter,
  // Sort) on the chosen source; the held recordset is closed first.
  void Refresh() override;
  std::shared_ptr<SubMes> GetCurrent() { return std::static_pointer_cast<SubMes>(Collection::GetCurrent()); }
  std::shared_ptr<SubMes> GetNext() { return std::static_pointer_cast<SubMes>(Collection::GetNext()); }

  // One full record: by identifier when item_id is not 0 (type_id passed on
  // as given), else by number in type_id (the set's type when 0).
  // kNoSubMesType when no type is known, 5 for an empty number and when the
  // server answers no record.
  std::shared_ptr<SubMes> Item(int32_t item_id = 0, int32_t type_id = 0, const std::string& number = "");
  // A new unsaved sub-message of type_id carrying the given number and name
  // in its record (the bag is not modified). kNoSubMesType for type 0.
  std::shared_ptr<SubMes> CreateNew(int32_t type_id, const Variant& number = Variant::Missing(),
                                    const Variant& name = Variant::Missing());
  // Deletes the sub-message on the server; the held recordset is not
  // refreshed.
  void Remove(int32_t item_id, int32_t type_id = 0);
  // The identifier of the sub-message of type_id with that number, found in
  // the type's list read from the server; 0 when none. A number holding an
  // apostrophe makes the search criterion invalid.
  int32_t ExistenceCheck(const Variant& type_id, const Variant& number);

 protected:
  std::shared_ptr<Entity> NewElement() const override { return SubMes::New(); }

 private:
  // Whether the set's TypeID is a sub-message type (a fresh type list).
  bool TypeKnown() const;

  int32_t type_id_ = 0;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_SUB_MES_SET_H_
