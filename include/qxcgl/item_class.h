// ItemClass: one class of auxiliary items (the kind of analysis a ledger line
// can carry), with its names in three languages and the descriptions of the
// custom properties its items carry.
#ifndef QXCGL_ITEM_CLASS_H_
#define QXCGL_ITEM_CLASS_H_

#include <memory>
#include <string>

#include "qxcgl/custom_property.h"
#include "qxcgl/entity.h"
#include "qxcgl/recordset.h"

// The members of _ItemClass in slot order (see account.h for the row kinds).
// Name reads the column of the session language and writes FName; Name_Chs
// always reads FName.
#define QXCGL_ITEM_CLASS_MEMBERS(PROTOCOL, FIELD, OWN)                          \
  PROTOCOL(ForbiddenOffline)                                                     \
  PROTOCOL(QueryStatus)                                                          \
  PROTOCOL(Construct)                                                            \
  OWN(ItemClassID)                                                               \
  PROTOCOL(Properties)                                                           \
  PROTOCOL(Modified)                                                             \
  OWN(IsCustom)                                                                  \
  PROTOCOL(Refresh)                                                              \
  OWN(SaveChanges)                                                               \
  PROTOCOL(CancelChanges)                                                        \
  FIELD(Number, "FNumber", String, "", GetLet, Upper())                          \
  FIELD(Name, "FName", String, "", GetLet, ReadWith(&ItemClass::ReadName))       \
  FIELD(Name_Cht, "FName_Cht", String, "", GetLet)                               \
  FIELD(Name_en, "FName_en", String, "", GetLet)                                 \
  FIELD(Remark, "FRemark", String, "", GetLet)                                   \
  FIELD(Import, "FImport", Long, 0, Get)                                         \
  OWN(CustomProperties)                                                          \
  FIELD(DType, "FType", Integer, 1, GetLet)                                      \
  OWN(GetF7ShownFields)                                                          \
  FIELD(Name_Chs, "FName", String, "", Get)

#pragma GCC visibility push(default)
namespace qxcgl {

// The entity protocol with these differences: reads follow the offline
// state of table 100; Refresh and CancelChanges rebuild the class with
// Construct (the identifier read from the record again); SaveChanges
// answers -1 when the server created nothing.
class ItemClass : public Entity {
 public:
  static constexpr int32_t kCreateRefused = -1;

  ItemClass();
  static std::shared_ptr<ItemClass> New() { return std::make_shared<ItemClass>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_ItemClassID() const { return id(); }
  // Changes the identifier the object keeps, never the record.
  void put_ItemClassID(int32_t id) { set_id(id); }
  // True for the identifiers of user-defined classes: 1000 to 1999 and
  // 3000 to 9999.
  bool get_IsCustom() const;
  // SaveChanges with its answer: 0, or kCreateRefused when the server
  // created nothing (the class then keeps kCreateRefused as its identifier
  // and is not read back). 0 without a call when nothing was written.
  int32_t Save();
  // The editable list over the record's _PropDesc vector, made on first
  // use and kept until the class is rebuilt (Construct, Refresh,
  // CancelChanges). Making it copies each description's FName into FNewName
  // without marking the description modified; a record without _PropDesc
  // gets an empty one, which marks the class modified.
  std::shared_ptr<CustomPropertySet> get_CustomProperties();
  // The fields shown in the class's look-up list, from the chosen source.
  RecordsetPtr GetF7ShownFields();

  QXCGL_ITEM_CLASS_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

  // The value under FName for the session language chs, else under
  // FName_<language>.
  static Variant ReadName(const BagObject& self, const FieldDesc& field);

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
  void Constructed(const DictionaryPtr&) override { custom_properties_.reset(); }

 private:
  std::shared_ptr<CustomPropertySet> custom_properties_;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_ITEM_CLASS_H_
