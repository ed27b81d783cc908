// MeasureUnitGroup: one group of measure units, between which quantities
// convert, with its default unit. The group keeps four plain fields rather
// than a record, and talks to the unit components through their group
// members (rename, create, set the default unit, rescale coefficients).
#ifndef QXCGL_MEASURE_UNIT_GROUP_H_
#define QXCGL_MEASURE_UNIT_GROUP_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"
#include "qxcgl/library_object.h"
#include "qxcgl/measure_unit.h"

// The members of _MeasureUnitGroup in slot order.
#define QXCGL_MEASURE_UNIT_GROUP_MEMBERS(OWN) \
  OWN(ForbiddenOffline)                       \
  OWN(QueryStatus)                            \
  OWN(Construct)                              \
  OWN(Refresh)                                \
  OWN(SaveChanges)                            \
  OWN(CancelChanges)                          \
  OWN(GroupID)                                \
  OWN(Name)                                   \
  OWN(DefaultUnitID)                          \
  OWN(DefaultUnit)                            \
  OWN(SetDefaultUnit)                         \
  OWN(GetDefaultUnit)                         \
  OWN(ExistenceCheck)                         \
  OWN(AdjustCoefficient)                      \
  OWN(UUID)

#pragma GCC visibility push(default)
namespace qxcgl {

// Reads follow the offline state of table 15; writes go to the server at
// once. Only Name is tracked: SaveChanges renames (or creates) the group when
// Name was assigned, and CancelChanges restores the name of the last
// Construct or Refresh.
class MeasureUnitGroup : public LibraryObject, public TransactionContextHolder {
 public:
  // A rescaling factor of 0, or one that does not survive its 15-digit text.
  static constexpr int32_t kInvalidFactor = static_cast<int32_t>(0x80044150u);

  MeasureUnitGroup();
  static std::shared_ptr<MeasureUnitGroup> New() { return std::make_shared<MeasureUnitGroup>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  bool get_ForbiddenOffline() const;
  // The localized word for the source of the last read; "在线" whenever
  // ForbiddenOffline is set.
  std::string get_QueryStatus();
  // Sets the four fields (a Null or Empty default_unit gives "") and keeps
  // xa; Name is then unchanged.
  void Construct(const ObjectPtr& xa, int32_t group_id = 0, const std::string& name = "",
                 int32_t default_unit_id = 0, const Variant& default_unit = Variant(""));
  // Re-reads the group (nothing for an unsaved one).
  void Refresh();
  // Renames a stored group, creates a new one; nothing unless Name was
  // assigned. The group is not read back.
  void SaveChanges();
  void CancelChanges();

  int32_t get_GroupID() const { return group_id_; }
  const std::string& get_Name() const { return name_; }
  void put_Name(std::string name);
  int32_t get_DefaultUnitID() const { return default_unit_id_; }
  const std::string& get_DefaultUnit() const { return default_unit_; }

  // Makes unit_id the group's default unit on the server; DefaultUnitID
  // then holds what the server left in unit_id. DefaultUnit is unchanged.
  void SetDefaultUnit(int32_t unit_id);
  // The default unit read from the chosen source; nullptr when it does not
  // exist.
  std::shared_ptr<MeasureUnit> GetDefaultUnit();
  // Whether a unit (not a group) exists, by unit_id, else by name; 0
  // without a call when neither is given.
  int32_t ExistenceCheck(const Variant& unit_id, const Variant& name = Variant::Missing());
  // Rescales the coefficients of the group's units on the server: times
  // factor, or divided by it. kInvalidFactor without a call for a factor of
  // 0 or one that is imprecise; nothing for 1.
  void AdjustCoefficient(double factor, bool division = false);
  // Groups carry no UUID: always "", and a write is ignored.
  std::string get_UUID() const { return ""; }

 private:
  // The reader of table 15's source choice, recorded in QueryStatus.
  ObjectPtr CreateReader();
  ObjectPtr CreateUpdate() const;

  int32_t group_id_ = 0;
  std::string name_;
  std::string saved_name_;
  int32_t default_unit_id_ = 0;
  std::string default_unit_;
  bool changed_ = false;
  std::string query_status_;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_MEASURE_UNIT_GROUP_H_
