// Components whose members are described as data: each member names an
// operation on a record kind and what each of its arguments means. They
// serve the components that do not follow the Info/Update protocol of
// record_components.h: members of other names (GetUnitList,
// CreateStockPlace), arguments that narrow a list or carry record values
// (UnitGroupID, Name), several kinds in one component.
//
//   MemberComponentSpec units{"MeasureUnitUpdate", {
//       {"CreateUnit", MemberOp::kCreate, &UnitKind(),
//        {ColumnArg("UnitGroupID", "FUnitGroupID"), RecordArgument()}},
//       {"DeleteUnit", MemberOp::kDelete, &UnitKind(), {IdArg("ID"), MachineArg(), IpArg()}}}};
#ifndef QXCGL_SUITE_DATA_RECORD_MEMBERS_H_
#define QXCGL_SUITE_DATA_RECORD_MEMBERS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxcgl/create.h"
#include "suite/data/record_components.h"
#include "suite/data/record_kind.h"

namespace qxcgl::data {

// What a member does. "The column arguments" are the values of the
// member's kColumn arguments that were given (not omitted, Empty or Null).
enum class MemberOp : uint8_t {
  // -> Recordset: the records that the filter and the column arguments
  //    select (a column argument of 0 or "" narrows nothing), in the sort
  //    order (blank: the kind's list order).
  kList,
  // -> the record with the identifier, with its child lists; Nothing when
  //    there is none.
  kDetail,
  // -> the record the column arguments select, every one of them given
  //    (a number compared without regard to case); Nothing otherwise.
  kFind,
  // -> Long: the identifier of that record; 0 when there is none.
  kIdOf,
  // -> Long: the identifier given when such a record exists, else as kIdOf.
  kExists,
  // -> Long: the new record's identifier. The record argument (or an empty
  //    record) with the column arguments written into it.
  kCreate,
  // Writes the record with the identifier: the record argument, or else
  //    the stored record, with the column arguments written into it.
  kUpdate,
  // Deletes the record with the identifier.
  kDelete,
};

// What an argument of a member is.
enum class ArgRole : uint8_t {
  kId,       // the record's identifier
  kRecord,   // the record, a Dictionary
  kColumn,   // a value of `column` (see MemberOp)
  kFilter,   // the list's filter, in the store's filter language
  kSort,     // the list's sort order
  kOptions,  // the list's options: bit 1 lists deleted records too
  kMachine,  // the writer's machine name, for the audit table
  kIp,       // the writer's IP address
  kUnused,   // accepted and not used
};

struct MemberArg {
  ParamInfo param;
  ArgRole role = ArgRole::kUnused;
  std::string column{};
};

// The arguments by role; each is passed by reference, optional unless said.
MemberArg IdArg(const char* name, bool optional = false);
MemberArg RecordArgument(const char* name = "Record");
MemberArg ColumnArg(const char* name, const char* column, bool optional = false);
MemberArg FilterArg(const char* name = "Filter");
MemberArg SortArg(const char* name = "Sort");
MemberArg OptionsArg(const char* name = "ListOptions");
MemberArg MachineArg(const char* name = "MachineName");
MemberArg IpArg(const char* name = "IPAddress");
MemberArg UnusedArg(const char* name);

struct RecordMember {
  std::string name;
  MemberOp op;
  const RecordKind* kind;
  std::vector<MemberArg> args;
};

// A component of record members and extra members. A local component
// answers its reads from the local offline copy of the props string's
// account set (and has no writing members). ShowDeleted, a Boolean
// property of every such component (False when created), makes its reads
// include records marked deleted.
struct MemberComponentSpec {
  std::string class_name;
  std::vector<RecordMember> members;
  std::vector<ExtraMember> extras{};
  bool local = false;
};

// Lays the component out with layout() when the first one is created.
ObjectFactory MemberComponentFactory(std::function<MemberComponentSpec()> layout);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_RECORD_MEMBERS_H_
