// The generic data components: one Info, one local reader and one Update
// component, each made from a record kind's description and the signature
// of its members, plus components made only of a kind's own members. A
// factory builds the component's type info once and hands out a new
// component per creation, as CreateObject expects.
//
// Server components reach the ledger that the props string names through
// the shared connection pool; local readers read the local offline copy.
#ifndef QXCGL_SUITE_DATA_RECORD_COMPONENTS_H_
#define QXCGL_SUITE_DATA_RECORD_COMPONENTS_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "qxcgl/components.h"
#include "qxcgl/create.h"
#include "store/pool.h"
#include "suite/data/record_kind.h"
#include "suite/data/record_writer.h"

namespace qxcgl::data {

// A member a kind adds beyond the protocol. It runs on a connection to the
// ledger that the props string (its first argument) names; args are the
// arguments after the props string. A member that writes sets `write`
// instead of `run`: it runs inside one transaction of the ledger (all or
// nothing), told who writes for the audit table (CallerOf the props).
struct ExtraMember {
  std::string name;
  VT result = VT::Variant;
  std::vector<ParamInfo> params;
  std::function<Variant(store::Connection& ledger, ComponentArgs& args)> run;
  std::function<Variant(store::Connection& ledger, const WriteContext& caller, ComponentArgs& args)> write = nullptr;
};

// Adds the extra members to a component's type. A local component's run on
// the local offline copy of the props string's account set (they may not
// write); the others on the ledger.
void AddExtras(TypeBuilder& builder, const std::vector<ExtraMember>& extras, bool local = false);

// An Info component: GetList, GetDetail and GetDetailByNumber with the
// parameters of `reads` (GetList finds its filter and sort texts in the
// parameters named Filter and Sort; others are accepted and not used),
// ExistenceCheck by the identifier or one of the kind's search keys, and
// the kind's extra members.
//   GetList: the records the filter selects (blank: all), in the sort order
//     (blank: by number, else by identifier). Filter and sort name the
//     kind's columns in the store's filter language; other text raises 5.
//   GetDetail(ID) / GetDetailByNumber(Number): the record with its child
//     lists, or Nothing when there is none. Numbers match without regard
//     to case, as they are unique so.
//   ExistenceCheck(ID) or ExistenceCheck(<search key>:=value): the
//     identifier of the first matching record, 0 when none matches (the
//     number without regard to case, other keys exactly).
//   A kind whose search keys form a natural key takes them all together:
//     GetDetailByNumber(key values..., ShowDeleted), ExistenceCheck with
//     every key named (0 when one is missing).
//   A kind that keeps deleted records passes them over unless GetList's
//     ListOptions has bit 1 or the reads' ShowDeleted parameter is True.
struct InfoSpec {
  std::string class_name;
  const RecordKind* kind = nullptr;
  ReadSignature reads;
  std::vector<ExtraMember> extras;
  // The name of ExistenceCheck's identifier parameter, for callers that
  // pass it as a named argument.
  std::string id_argument = "ID";
};

// A local component: the reads of an Info component, answered from the
// local offline copy of the props string's account set.
struct LocalReaderSpec {
  std::string class_name;
  const RecordKind* kind = nullptr;
  ReadSignature reads;
  std::vector<ExtraMember> extras{};
};

// An Update component:
//   Create(Record) -> identifier; Update(ID, Record); Delete(ID,
//   MachineName, IPAddress[, Flag]). Each is one transaction, recorded in
//   the audit table with the User ID of the props string and the machine
//   name and IP address of the record (or of Delete's arguments).
struct UpdateSpec {
  std::string class_name;
  const RecordKind* kind = nullptr;
  UpdateSignature writes{};
  std::vector<ExtraMember> extras{};
};

// A component of extra members only.
struct ServiceSpec {
  std::string class_name;
  std::vector<ExtraMember> members;
};

// Each factory lays its component out with layout() when the first one is
// created, so that a registered component costs nothing until it is used.
ObjectFactory InfoFactory(std::function<InfoSpec()> layout);
ObjectFactory LocalReaderFactory(std::function<LocalReaderSpec()> layout);
ObjectFactory UpdateFactory(std::function<UpdateSpec()> layout);
ObjectFactory ServiceFactory(std::function<ServiceSpec()> layout);

// A connection to the ledger that props names, from the shared pool.
store::Lease LeaseLedger(std::string_view props);

// The User ID of a props string; "" when it names none.
std::string UserOfProps(std::string_view props);

// Who writes when a call carries no machine of its own: the User ID of
// props and the name (in upper case) and address of this machine, where
// the components run in the caller's process.
WriteContext CallerOf(std::string_view props);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_RECORD_COMPONENTS_H_
