// SubMesType: one sub-message type, an identifier and a name. It keeps two
// plain fields rather than a record, and is served by the item components.
#ifndef QXCGL_SUB_MES_TYPE_H_
#define QXCGL_SUB_MES_TYPE_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"
#include "qxcgl/library_object.h"

// The members of _SubMesType in slot order.
#define QXCGL_SUB_MES_TYPE_MEMBERS(OWN) \
  OWN(ForbiddenOffline)                 \
  OWN(QueryStatus)                      \
  OWN(RefreshLocalDb)                   \
  OWN(Construct)                        \
  OWN(Refresh)                          \
  OWN(SaveChanges)                      \
  OWN(CancelChanges)                    \
  OWN(TypeID)                           \
  OWN(Name)                             \
  OWN(UUID)

#pragma GCC visibility push(default)
namespace qxcgl {

// Reads follow the offline state of table 11; writes go to the server. Only
// Name is tracked: SaveChanges renames (or creates) the type when Name was
// assigned, and CancelChanges restores the name of the last Construct or
// Refresh (a save does not move it, and reads nothing back).
class SubMesType : public LibraryObject, public TransactionContextHolder {
 public:
  SubMesType();
  static std::shared_ptr<SubMesType> New() { return std::make_shared<SubMesType>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  bool get_ForbiddenOffline() const;
  // The localized word for the source of the last read; "在线" whenever
  // ForbiddenOffline is set.
  std::string get_QueryStatus();
  // Sets TypeID and Name (also as the loaded name), keeps xa; Name is then
  // unchanged.
  void Construct(const ObjectPtr& xa, int32_t type_id = 0, const std::string& name = "");
  // Re-reads the name with GetSubMesTypeDetail (nothing for an unsaved type).
  void Refresh();
  // RenameSubMesType of a stored type, CreateSubMesType of a new one;
  // nothing unless Name was assigned.
  void SaveChanges();
  void CancelChanges();

  int32_t get_TypeID() const { return type_id_; }
  const std::string& get_Name() const { return name_; }
  void put_Name(std::string name);
  // Types carry no UUID: always "", and a write is ignored.
  std::string get_UUID() const { return ""; }

 private:
  int32_t type_id_ = 0;
  std::string name_;
  std::string loaded_name_;
  bool changed_ = false;
  std::string query_status_;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_SUB_MES_TYPE_H_
