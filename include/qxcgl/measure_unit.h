// MeasureUnit: one unit of quantity of a unit group, with its conversion
// coefficient within the group.
#ifndef QXCGL_MEASURE_UNIT_H_
#define QXCGL_MEASURE_UNIT_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"

// The members of _MeasureUnit in slot order (see account.h for the row
// kinds). Modified is the dictionary's modified mark, not the change flag.
#define QXCGL_MEASURE_UNIT_MEMBERS(PROTOCOL, FIELD, OWN)                                         \
  PROTOCOL(ForbiddenOffline)                                                                      \
  PROTOCOL(QueryStatus)                                                                           \
  PROTOCOL(Construct)                                                                             \
  OWN(Modified)                                                                                   \
  OWN(MeasureUnitID)                                                                              \
  PROTOCOL(PlainProperties)                                                                       \
  PROTOCOL(Refresh)                                                                               \
  PROTOCOL(SaveChanges)                                                                           \
  PROTOCOL(CancelChanges)                                                                         \
  FIELD(Name, "FName", String, "", GetLet)                                                        \
  FIELD(UnitGroupID, "FUnitGroupID", Long, 0, GetLet)                                             \
  FIELD(Coefficient, "FCoefficient", Double, 1, GetLet, GuardWith(&MeasureUnit::GuardCoefficient)) \
  FIELD(Standard, "FStandard", Long, 0, GetLet)                                                   \
  FIELD(Number, "FNumber", String, "", GetLet)                                                    \
  FIELD(AuxClass, "FAuxClass", String, "", GetLet, Trim(), ReadWith(&MeasureUnit::ReadTrimmed))   \
  FIELD(Deleted, "FDeleted", Boolean, false, Get)                                                 \
  FIELD(UUID, "UUID", String, "", GetLet)                                                         \
  FIELD(Conversation, "FConversation", Long, 1, GetLet)                                           \
  FIELD(Precision, "FPrecision", Long, 0, GetLet)                                                 \
  FIELD(NameEn, "FNameEn", String, "", GetLet)                                                    \
  FIELD(NameEnPlu, "FNameEnPlu", Variant, "", GetLet)

#pragma GCC visibility push(default)
namespace qxcgl {

// The entity protocol with these differences: reads follow the offline
// state of table 7 and use the unit members of the components
// (GetUnitDetail, UpdateUnit, CreateUnit in the unit's own group);
// SaveChanges sends whenever the dictionary's modified mark is set, which
// Refresh and CancelChanges set.
class MeasureUnit : public Entity {
 public:
  // A coefficient that does not survive its 15-digit text.
  static constexpr int32_t kImpreciseCoefficient = static_cast<int32_t>(0x80044045u);

  MeasureUnit();
  static std::shared_ptr<MeasureUnit> New() { return std::make_shared<MeasureUnit>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_MeasureUnitID() const { return id(); }
  // The dictionary's modified mark; 91 before Construct.
  bool get_DictionaryModified() const;

  QXCGL_MEASURE_UNIT_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

  // kImpreciseCoefficient unless the value reads back unchanged from its
  // text of at most 15 significant digits.
  static bool GuardCoefficient(BagObject& self, const Variant& value);
  static Variant ReadTrimmed(const BagObject& self, const FieldDesc& field);

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_MEASURE_UNIT_H_
