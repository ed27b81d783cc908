// MeasureUnitSet: the units of one unit group, loaded into an in-memory list
// of MeasureUnit objects keyed "K" & identifier (K12 for unit 12).
#ifndef QXCGL_MEASURE_UNIT_SET_H_
#define QXCGL_MEASURE_UNIT_SET_H_

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qxcgl/entity.h"
#include "qxcgl/library_object.h"
#include "qxcgl/measure_unit.h"

// The members of _MeasureUnitSet in slot order.
#define QXCGL_MEASURE_UNIT_SET_MEMBERS(OWN) \
  OWN(ShowDeleted)                          \
  OWN(ForbiddenOffline)                     \
  OWN(QueryStatus)                          \
  OWN(RefreshLocalDb)                       \
  OWN(UnitGroupID)                          \
  OWN(Refresh)                              \
  OWN(Count)                                \
  OWN(Item)                                 \
  OWN(Find)                                 \
  OWN(NewEnum)                              \
  OWN(CreateNew)                            \
  OWN(Append)                               \
  OWN(Remove)                               \
  OWN(ExistenceCheck)                       \
  OWN(GetUnit)                              \
  OWN(Filter)

#pragma GCC visibility push(default)
namespace qxcgl {

// Reads follow the offline state of table 7, writes and existence checks go
// to the server. The list exists from the first Refresh on; Count, Item,
// Find, NewEnum, Append and Remove raise 91 before it.
class MeasureUnitSet : public LibraryObject, public TransactionContextHolder {
 public:
  // The units in list order, each under its key.
  using UnitList = std::vector<std::pair<std::string, std::shared_ptr<MeasureUnit>>>;

  MeasureUnitSet();
  static std::shared_ptr<MeasureUnitSet> New() { return std::make_shared<MeasureUnitSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  bool get_ShowDeleted() const { return show_deleted_; }
  void put_ShowDeleted(bool v) { show_deleted_ = v; }
  bool get_ForbiddenOffline() const;
  // The localized word for the source of the last read; "在线" whenever
  // ForbiddenOffline is set.
  std::string get_QueryStatus();
  int32_t get_UnitGroupID() const { return unit_group_id_; }
  void put_UnitGroupID(int32_t v) { unit_group_id_ = v; }
  const std::string& get_Filter() const { return filter_; }
  void put_Filter(std::string v) { filter_ = std::move(v); }

  // Loads the units of UnitGroupID passing Filter (deleted ones too when
  // ShowDeleted), in a new list; units handed out before stay valid.
  void Refresh();
  int32_t get_Count() const;
  // The unit at a position (1-based, 9 outside the list) when index is not
  // 0, else the unit with that identifier (5 when not in the list).
  std::shared_ptr<MeasureUnit> Item(int32_t index, int32_t measure_unit_id = 0) const;
  // The first unit whose Name equals name or whose Number equals number,
  // exactly; nullptr when none.
  std::shared_ptr<MeasureUnit> Find(const std::string& number, const std::string& name) const;
  // An enumerator over the list as it is at each step.
  ObjectPtr NewEnum() const;
  // A new unsaved unit of the set's group, not in the list.
  std::shared_ptr<MeasureUnit> CreateNew() const;
  // Adds a unit of the set's group (13 for another group), saving it first
  // when it is new; 457 when its identifier is in the list already.
  void Append(const std::shared_ptr<MeasureUnit>& unit);
  // Deletes the unit Item names on the server, then takes it off the list.
  void Remove(int32_t index, int32_t measure_unit_id = 0);
  // The server's answer of UnitExistenceCheck for unit_id.
  Variant ExistenceCheck(int32_t unit_id) const;
  // One unit read from the chosen source; 5 when the server has none. The
  // list is not touched.
  std::shared_ptr<MeasureUnit> GetUnit(int32_t unit_id);

 private:
  static std::string KeyOf(int32_t measure_unit_id) { return std::string("K").append(std::to_string(measure_unit_id)); }
  UnitList& units() const;
  UnitList::const_iterator Position(int32_t index, int32_t measure_unit_id) const;
  // The reader of table 7's source choice, recorded in QueryStatus.
  ObjectPtr CreateReader();

  bool show_deleted_ = false;
  std::string filter_;
  int32_t unit_group_id_ = 0;
  std::shared_ptr<UnitList> units_;
  std::string query_status_;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_MEASURE_UNIT_SET_H_
