/*
 * Builds scriptable components whose methods are declared as data. Describe turns each
 * RecordMember of a MemberComponentSpec into a method that calls Run with the member's index. Run
 * sorts the caller's arguments by role through ArgsOf into a CallArgs and opens a Source: the
 * local copy for reads of a local component, otherwise a leased ledger connection. It then builds
 * filters from the identifier or the column arguments and dispatches on the member's operation to
 * the record_io reads or the record_writer writes. The spec and its TypeInfo sit in one shared
 * pair that instances point to, and ShowDeleted is the only per-instance state.
 */
#include "suite/data/record_members.h"

#include <memory>
#include <optional>
#include <utility>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/filter.h"
#include "suite/data/deferred_factory.h"
#include "suite/data/local_database.h"
#include "suite/data/record_io.h"
#include "suite/data/record_writer.h"

namespace qxcgl::data {

// Each helper pairs a by-reference parameter (OptRef when optional) with its role; the filter,
// sort, options, machine, IP and unused helpers always build optional parameters.
MemberArg IdArg(const char* name, bool optional) {
  return {optional ? OptRef(name) : Ref(name), ArgRole::kId};
}
MemberArg RecordArgument(const char* name) { return {Ref(name), ArgRole::kRecord}; }
MemberArg ColumnArg(const char* name, const char* column, bool optional) {
  return {optional ? OptRef(name) : Ref(name), ArgRole::kColumn, column};
}
MemberArg FilterArg(const char* name) { return {OptRef(name), ArgRole::kFilter}; }
MemberArg SortArg(const char* name) { return {OptRef(name), ArgRole::kSort}; }
MemberArg OptionsArg(const char* name) { return {OptRef(name), ArgRole::kOptions}; }
MemberArg MachineArg(const char* name) { return {OptRef(name), ArgRole::kMachine}; }
MemberArg IpArg(const char* name) { return {OptRef(name), ArgRole::kIp}; }
MemberArg UnusedArg(const char* name) { return {OptRef(name), ArgRole::kUnused}; }

namespace {

// Whether argument i carries a value: not omitted, Empty, Null or Nothing.
bool Given(const ComponentArgs& args, size_t i) {
  // An index at or past args.size() counts as not given, so a caller may pass fewer arguments than
  // the member declares.
  return i < args.size() && !args.missing(i) && !args[i].IsEmptyOrNull() && !args[i].IsNothing();
}

// One call's arguments, sorted by role.
struct CallArgs {
  int32_t id = 0;
  // Lets an identifier given as 0 be told apart from one that was not given.
  bool has_id = false;
  DictionaryPtr record;
  std::vector<std::pair<std::string, Variant>> columns;  // those given
  // Counted whether or not the argument was given, so by_columns can tell that some column
  // argument was left out.
  size_t column_args = 0;                                 // those declared
  std::string filter;
  std::string sort;
  int32_t options = 0;
  std::string machine;
  std::string ip;
};

// Position i of member.args describes position i of args. When two arguments share a role, the
// later one overwrites the earlier.
CallArgs ArgsOf(const RecordMember& member, const ComponentArgs& args) {
  CallArgs call;
  for (size_t i = 0; i < member.args.size(); ++i) {
    const MemberArg& arg = member.args[i];
    // Counted before the Given check so that omitted column arguments still count as declared.
    if (arg.role == ArgRole::kColumn) ++call.column_args;
    if (arg.role == ArgRole::kUnused || !Given(args, i)) continue;
    // A record is an object; every other argument is taken by its value.
    const Variant value = arg.role == ArgRole::kRecord ? args[i] : ValueOf(args[i]);
    switch (arg.role) {
      case ArgRole::kId:
        call.id = CLng(value);
        call.has_id = true;
        break;
      case ArgRole::kRecord:
        call.record = ObjectAs<Dictionary>(value);
        // A value that is not a Dictionary fails the whole call here, before any connection is
        // opened.
        if (!call.record) Raise(err::kTypeMismatch, "the record must be a Dictionary");
        break;
      case ArgRole::kColumn:
        call.columns.emplace_back(arg.column, value);
        break;
      case ArgRole::kFilter:
        call.filter = CStr(value);
        break;
      case ArgRole::kSort:
        call.sort = CStr(value);
        break;
      case ArgRole::kOptions:
        call.options = CLng(value);
        break;
      case ArgRole::kMachine:
        call.machine = CStr(value);
        break;
      case ArgRole::kIp:
        call.ip = CStr(value);
        break;
      case ArgRole::kUnused:
        break;
    }
  }
  return call;
}

// The condition of the column arguments: all of them, a number compared
// without regard to case. With `scope`, a value of 0 or "" narrows
// nothing.
store::CompiledFilter ColumnsMatch(const RecordKind& kind, const CallArgs& call, bool scope) {
  // Starts empty, so a call with no usable column argument returns an empty filter and adds no
  // condition.
  store::CompiledFilter where;
  for (const auto& [column, value] : call.columns) {
    // In list scope a zero number or empty string is skipped: a UnitGroupID of 0 lists every group
    // instead of matching group 0.
    if (scope && ((value.IsString() && value.AsString().empty()) || (!value.IsString() && CDbl(value) == 0))) {
      continue;
    }
    // Only the kind's number column goes through SameText; every other column must equal the value
    // exactly.
    store::CompiledFilter one = column == kind.number_column() ? SameText(column, CStr(value))
                                                               : store::ColumnEquals(column, value);
    where = where.empty() ? std::move(one) : store::BothOf(std::move(where), std::move(one));
  }
  return where;
}

// The connection a member works on: the ledger, or for a local component
// the local copy.
class Source {
 public:
  // Exactly one of local_ and lease_ is set, and operator* dereferences that one. The connection
  // it returns lives only as long as this Source.
  Source(const std::string& props, bool local) {
    if (local) {
      local_ = OpenLocalCopy(props);
    } else {
      lease_.emplace(LeaseLedger(props));
    }
  }
  store::Connection& operator*() { return local_ ? *local_ : **lease_; }

 private:
  std::unique_ptr<store::Connection> local_;
  std::optional<store::Lease> lease_;
};

class MemberComponent final : public Object {
 public:
  using Shared = std::shared_ptr<const std::pair<MemberComponentSpec, TypeInfo>>;
  explicit MemberComponent(Shared state) : state_(std::move(state)) {}

  const TypeInfo* type_info() const override { return &state_->second; }

  // Adds the ShowDeleted property, then one Variant-returning method per member. Each method's
  // lambda captures the member's index i and reads p[0] as the props string passed to Run.
  static TypeInfo Describe(const MemberComponentSpec& layout) {
    TypeBuilder builder(layout.class_name, false, false);
    builder.Get("ShowDeleted", VT::Boolean,
                [](Object& self, Params&) { return Variant(static_cast<MemberComponent&>(self).show_deleted_); });
    builder.Let("ShowDeleted", VT::Boolean, [](Object& self, Params& params) {
      static_cast<MemberComponent&>(self).show_deleted_ = CBool(params[0]);
      return Variant();
    });
    for (size_t i = 0; i < layout.members.size(); ++i) {
      std::vector<ParamInfo> params;
      for (const MemberArg& arg : layout.members[i].args) params.push_back(arg.param);
      builder.Method(
          layout.members[i].name, VT::Variant,
          [i](Object& self, Params& p) {
            ComponentArgs args(p);
            return static_cast<MemberComponent&>(self).Run(i, p[0].AsString(), args);
          },
          WithProps(params));
    }
    AddExtras(builder, layout.extras, layout.local);
    return builder.Build();
  }

 private:
  // Opens a fresh Source for each call, so no connection is kept between calls.
  Variant Run(size_t index, const std::string& props, ComponentArgs& args) {
    const MemberComponentSpec& layout = state_->first;
    const RecordMember& member = layout.members[index];
    const RecordKind& kind = *member.kind;
    const CallArgs call = ArgsOf(member, args);
    // Only reads of a local component use the local copy; every write goes to the leased ledger.
    Source source(props, layout.local && IsRead(member.op));
    store::Connection& connection = *source;
    // Records marked deleted are included when either the ShowDeleted property is set or the
    // options argument has the kListWithDeleted bit.
    const bool with_deleted = show_deleted_ || (call.options & kListWithDeleted) != 0;
    const auto by_id = [&] {
      return OnlyLive(kind, store::ColumnEquals(kind.id_column(), Variant(call.id)), with_deleted);
    };
    const auto by_columns = [&]() -> std::optional<store::CompiledFilter> {
      // With two column arguments declared and one given, 1 < 2 yields nullopt, so kFind returns
      // Nothing and kIdOf returns 0 without querying.
      if (call.columns.empty() || call.columns.size() < call.column_args) return std::nullopt;
      return OnlyLive(kind, ColumnsMatch(kind, call, false), with_deleted);
    };
    switch (member.op) {
      case MemberOp::kList: {
        // The caller's filter text is compiled against the kind's readable columns. The scoped
        // column conditions are then ANDed onto it.
        store::CompiledFilter where = store::CompileFilter(call.filter, kind.readable());
        store::CompiledFilter scope = ColumnsMatch(kind, call, true);
        if (!scope.empty()) where = where.empty() ? std::move(scope) : store::BothOf(std::move(where), std::move(scope));
        // A blank sort argument falls back to the kind's list order.
        const std::string sort = call.sort.empty() ? kind.list_order() : call.sort;
        return Variant(ListRecords(connection, kind, OnlyLive(kind, std::move(where), with_deleted),
                                   store::CompileSort(sort, kind.readable())));
      }
      case MemberOp::kDetail:
        // Without an identifier no query is made and an empty DictionaryPtr is returned.
        return Variant(call.has_id ? ReadRecord(connection, kind, by_id()) : DictionaryPtr());
      case MemberOp::kFind: {
        const std::optional<store::CompiledFilter> where = by_columns();
        return Variant(where ? ReadRecord(connection, kind, *where) : DictionaryPtr());
      }
      case MemberOp::kExists:
        // An identifier, when given, decides kExists alone; without one the call falls through to
        // the column lookup of kIdOf.
        if (call.has_id) return Variant(FindRecordId(connection, kind, by_id()));
        [[fallthrough]];
      case MemberOp::kIdOf: {
        const std::optional<store::CompiledFilter> where = by_columns();
        return Variant(where ? FindRecordId(connection, kind, *where) : 0);
      }
      case MemberOp::kCreate:
        return Variant(CreateRecord(connection, kind, *Completed(call.record, call), Writer(props, call)));
      case MemberOp::kUpdate: {
        // Without a record argument the stored record is read through by_id and its values are
        // written back, with the column arguments applied.
        DictionaryPtr stored = call.record ? call.record : ReadRecord(connection, kind, by_id());
        if (!stored) Raise(err::kInvalidCall, "there is no " + kind.noun() + " " + std::to_string(call.id));
        UpdateRecord(connection, kind, call.id, *Completed(stored, call), Writer(props, call));
        return Variant();
      }
      case MemberOp::kDelete:
        DeleteRecord(connection, kind, call.id, Writer(props, call));
        return Variant();
    }
    // Reached only for an op value outside the enumerators.
    return Variant();
  }

  static bool IsRead(MemberOp op) {
    return op != MemberOp::kCreate && op != MemberOp::kUpdate && op != MemberOp::kDelete;
  }

  // A copy of the record (or a new one) with the column arguments in it.
  static DictionaryPtr Completed(const DictionaryPtr& record, const CallArgs& call) {
    // Column arguments overwrite any same-named keys of the record; with no record they start an
    // empty Dictionary.
    DictionaryPtr completed = record ? record->Clone() : Dictionary::New();
    for (const auto& [column, value] : call.columns) completed->SetItem(column, value);
    return completed;
  }

  // Who writes: the props string's user, with the machine and address of
  // the arguments, else of the record.
  static WriteContext Writer(const std::string& props, const CallArgs& call) {
    const auto text = [&](const std::string& given, const char* key) {
      // A non-empty argument wins. Otherwise the record's MachineName or IPAddress is used, and a
      // missing, Empty or Null item gives "".
      if (!given.empty() || !call.record) return given;
      const Variant value = call.record->ItemOr(key, Variant(""));
      return value.IsEmptyOrNull() ? std::string() : CStr(value);
    };
    return {UserOfProps(props), text(call.machine, "MachineName"), text(call.ip, "IPAddress")};
  }

  Shared state_;
  bool show_deleted_ = false;
};

}  // namespace

// Hands the layout function to DeferredFactory for MemberComponent objects.
ObjectFactory MemberComponentFactory(std::function<MemberComponentSpec()> layout) {
  return DeferredFactory<MemberComponent>(std::move(layout));
}

}  // namespace qxcgl::data
