// The data-component protocol: the calls the library makes on the components
// that read and write its records, and what it relies on getting back.
//
// Every protocol member takes the session's props string first, by value as
// text. Identifiers are Long, and most call sites pass them by reference.
// Records travel as a Dictionary whose keys are column names; lists come back
// as an open Recordset whose field names are the record keys. Errors a
// component raises reach the library's caller unchanged.
//
// A component derives from one of the classes below and implements its
// virtuals; the class's type_info() turns late-bound calls by member name
// into those virtual calls. A kind whose members take other arguments after
// the props string (more of them, another order, other named arguments)
// describes them in a signature and builds its own type info once:
//
//   const TypeInfo* ItemInfo::type_info() const {
//     static const TypeInfo info = [] {
//       InfoSignature sig;
//       sig.get_list = {OptRef("ItemClassID"), OptRef("ListOptions"), OptRef("Filter"),
//                       OptRef("Sort"), OptRef("Parameters")};
//       sig.existence_check = {OptRef("ItemID"), Opt("ItemClassID"), Opt("Number")};
//       TypeBuilder b("ItemInfo", false, false);
//       return DescribeInfo(b, sig).Method("GetShownF7Fields", ...).Build();
//     }();
//     return &info;
//   }
//
// The dispatch lives in the suite library (qxcgl_suite).
#ifndef QXCGL_COMPONENTS_H_
#define QXCGL_COMPONENTS_H_

#include <string>
#include <vector>

#include "qxcgl/dictionary.h"
#include "qxcgl/object.h"
#include "qxcgl/recordset.h"

#pragma GCC visibility push(default)
namespace qxcgl {

// The arguments of one protocol call after the props string: args[0] is the
// first of them. A by-reference argument writes the caller's variable.
class ComponentArgs {
 public:
  explicit ComponentArgs(Params& params) : params_(params) {}

  size_t size() const { return params_.size() - 1; }
  Variant& operator[](size_t i) const { return params_[i + 1]; }
  // True when the argument was omitted (the missing-argument marker).
  bool missing(size_t i) const { return params_.missing(i + 1); }

 private:
  Params& params_;
};

// The parameters of a protocol member: the props string (by value, as
// text), then params.
std::vector<ParamInfo> WithProps(const std::vector<ParamInfo>& params);

// The parameters each read member takes after the props string, in order.
// Named arguments of a call are matched against these names without regard
// to case; an optional parameter left out arrives as the missing marker.
struct ReadSignature {
  std::vector<ParamInfo> get_list = {OptRef("ListOptions"), OptRef("Filter"), OptRef("Sort")};
  std::vector<ParamInfo> get_detail = {Ref("ID")};
  std::vector<ParamInfo> get_detail_by_number = {Ref("Number")};
};

struct InfoSignature : ReadSignature {
  // Either the identifier, or one search value given as a named argument.
  std::vector<ParamInfo> existence_check = {OptRef("ID"), OptRef("Number"), OptRef("Name"),
                                            OptRef("HelperCode")};
};

struct UpdateSignature {
  std::vector<ParamInfo> create = {Ref("Record")};
  std::vector<ParamInfo> update = {Ref("ID"), Ref("Record")};
  // Most kinds add the caller's machine name and IP address, some a flag.
  std::vector<ParamInfo> remove = {Ref("ID"), OptRef("MachineName"), OptRef("IPAddress"),
                                   OptRef("Flag")};
};

// The ListOptions bits that the library's own list components read: records
// marked deleted are listed too; the recordset is forward-only and reads its
// rows from the ledger as it is walked, so that a walk from first to last
// holds one row at a time (see Recordset::MakeForwardOnly).
constexpr int32_t kListWithDeleted = 1;
constexpr int32_t kListForwardOnly = 2;

// A read component: the local (offline) components, and the base of the
// server "Info" components.
//   GetList(props, ListOptions, Filter, Sort) -> an open Recordset, one row
//       per record.
//   GetDetail(props, ID) -> the record as a Dictionary; nullptr (Nothing)
//       when no record has that identifier.
//   GetDetailByNumber(props, Number) -> the record as a Dictionary, or nullptr.
class ReadComponent : public Object {
 public:
  // The members with the default ReadSignature.
  const TypeInfo* type_info() const override;

  virtual RecordsetPtr GetList(const std::string& props, ComponentArgs& args) = 0;
  virtual DictionaryPtr GetDetail(const std::string& props, ComponentArgs& args) = 0;
  virtual DictionaryPtr GetDetailByNumber(const std::string& props, ComponentArgs& args) = 0;

 protected:
  // Adds GetList, GetDetail and GetDetailByNumber with the given parameters.
  static TypeBuilder& DescribeRead(TypeBuilder& builder, const ReadSignature& sig);
};

// A server "Info" component (ProgID ending in "Info").
//   ExistenceCheck(props, ID) or ExistenceCheck(props, Number:=...) -> the
//       identifier of the matching record; 0 when none matches.
class InfoComponent : public ReadComponent {
 public:
  // The members with the default InfoSignature.
  const TypeInfo* type_info() const override;

  virtual int32_t ExistenceCheck(const std::string& props, ComponentArgs& args) = 0;

 protected:
  // Adds the read members and ExistenceCheck with the given parameters.
  static TypeBuilder& DescribeInfo(TypeBuilder& builder, const InfoSignature& sig);
};

// A server "Update" component (ProgID ending in "Update").
//   Create(props, Record) -> the new record's identifier.
//   Update(props, ID, Record).
//   Delete(props, ID[, MachineName, IPAddress[, Flag]]).
// Record is the Dictionary of the record, nested lists included.
class UpdateComponent : public Object {
 public:
  // The members with the default UpdateSignature.
  const TypeInfo* type_info() const override;

  virtual int32_t Create(const std::string& props, ComponentArgs& args) = 0;
  virtual void Update(const std::string& props, ComponentArgs& args) = 0;
  virtual void Delete(const std::string& props, ComponentArgs& args) = 0;

 protected:
  static TypeBuilder& DescribeUpdate(TypeBuilder& builder, const UpdateSignature& sig);
};

// The object that the local offline database component
// (QXCLocalDataBase.QXCOffline) hands out from CreateLocalDBObject():
//   IsTableOffline(n) -> whether the table numbered n is answered locally.
//   IsItemLocal(itemID) -> whether the item is held in the local database.
// Both take their argument by reference as Long.
class LocalDatabase : public Object {
 public:
  const TypeInfo* type_info() const override;

  virtual bool IsTableOffline(int32_t table) = 0;
  virtual bool IsItemLocal(int32_t item_id) = 0;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_COMPONENTS_H_
