/*
 * Builds the generic Info, local reader, Update and service components from a record kind's
 * layout. All components of one class share a const State holding the layout and its type info;
 * the readers find the positions of their optional parameters in the signature when constructed.
 * Reads go through a Source policy: LedgerSource leases a pooled ledger connection, while
 * LocalCopySource opens the offline copy and turns a miss into an error when the copy is behind.
 * Writes lease the ledger and hand off to CreateRecord, UpdateRecord and DeleteRecord; extra
 * members that write run inside a retried transaction.
 */
#include "suite/data/record_components.h"

#include <memory>
#include <optional>

#include "os/env.h"
#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/connection_text.h"
#include "store/filter.h"
#include "store/write_retry.h"
#include "suite/data/deferred_factory.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/local_database.h"
#include "suite/data/record_io.h"
#include "suite/data/record_writer.h"

namespace qxcgl::data {
namespace {

// The position of the parameter `name` among params; -1 when absent.
int ParamIndex(const std::vector<ParamInfo>& params, std::string_view name) {
  // Names compare without regard to case and the first match wins; the -1 for an absent parameter
  // is what TextArg and FlagArg read as not given.
  for (size_t i = 0; i < params.size(); ++i) {
    if (EqualsNoCase(params[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

// The argument at index as text; "" when the member lacks it or it was
// omitted, Empty or Null.
std::string TextArg(const ComponentArgs& args, int index) {
  if (index < 0 || static_cast<size_t>(index) >= args.size() || args.missing(index)) return "";
  const Variant& value = args[index];
  return value.IsEmptyOrNull() ? "" : CStr(value);
}

DictionaryPtr RecordArg(const Variant& value) {
  // Anything but a Dictionary object raises a type mismatch before any connection is opened.
  DictionaryPtr record = ObjectAs<Dictionary>(value);
  if (!record) Raise(err::kTypeMismatch, "the record must be a Dictionary");
  return record;
}

template <class Layout>
struct State {
  State(Layout s, TypeInfo t) : layout(std::move(s)), type(std::move(t)) {}
  Layout layout;
  TypeInfo type;
};

// Where a reader's calls go: the ledger the props string names, or the
// local copy of its account set.
struct LedgerSource {
  static store::Lease Open(std::string_view props) { return LeaseLedger(props); }
  // The ledger has no such record.
  static void Missed(std::string_view, store::Connection&, const RecordKind&, const std::string&) {}
};
struct LocalCopySource {
  static std::unique_ptr<store::Connection> Open(std::string_view props) {
    return OpenLocalCopy(props);
  }
  // A record the copy lacks may be one written to the ledger since the
  // copy was made: say so rather than report it missing.
  static void Missed(std::string_view props, store::Connection& local, const RecordKind& kind,
                     const std::string& which) {
    // Only a copy that is behind raises; a current copy lacking the record returns nullptr from
    // Found, as the ledger does.
    if (LocalCopyIsBehind(props, local)) {
      Raise(err::kInvalidCall, "the offline copy has no " + kind.noun() + " " + which +
                                   ": the copy is older than the ledger; synchronize it");
    }
  }
};

// Whether the optional Boolean argument at index was given as True.
bool FlagArg(const ComponentArgs& args, int index) {
  if (index < 0 || static_cast<size_t>(index) >= args.size() || args.missing(index)) return false;
  const Variant& value = args[index];
  // Omitted, Empty and Null all read as False; anything else goes through CBool.
  return !value.IsEmptyOrNull() && CBool(value);
}

// The record's natural key (see RecordKind::Description::search_keys_combine)
// from the values in order; nullopt when one is missing or Null.
std::optional<store::CompiledFilter> NaturalKey(const RecordKind& kind, const std::vector<const Variant*>& values) {
  // Each search key adds one equality, joined by BothOf: keys A and B with values 7 and 3 give A =
  // 7 AND B = 3. Values are taken by key position, so values needs at least one entry per search
  // key.
  store::CompiledFilter where;
  for (size_t i = 0; i < kind.search_keys().size(); ++i) {
    const Variant* value = values[i];
    if (value == nullptr || value->IsMissing() || value->IsEmptyOrNull()) return std::nullopt;
    store::CompiledFilter one = store::ColumnEquals(kind.search_keys()[i].column, ValueOf(*value));
    where = where.empty() ? std::move(one) : store::BothOf(std::move(where), std::move(one));
  }
  return where;
}

// The identifier of the first record of the kind's read source that
// `where` selects; 0 when none does.
int32_t FindListedId(store::Connection& connection, const RecordKind& kind, const store::CompiledFilter& where) {
  // Selects only the identifier column from the kind's read source with no sort, so the first row
  // is whichever the store returns first.
  const RecordsetData rows =
      store::SelectRows(connection, kind.read_source(), store::ColumnList{kind.id_column()}, where, "");
  return rows.HasRow(0) ? CLng(rows.Value(0, 0)) : 0;
}

// The reads that Info components and local readers share, each call on a
// connection of Source.
template <class Base, class Layout, class Source>
class RecordReader : public Base {
 public:
  using Shared = std::shared_ptr<const State<Layout>>;
  // Parameter positions are looked up once here; a signature without, say, Sort leaves sort_ at
  // -1, and that argument then reads as "".
  explicit RecordReader(Shared state)
      : state_(std::move(state)),
        filter_(ParamIndex(state_->layout.reads.get_list, "Filter")),
        sort_(ParamIndex(state_->layout.reads.get_list, "Sort")),
        options_(ParamIndex(state_->layout.reads.get_list, "ListOptions")),
        detail_deleted_(ParamIndex(state_->layout.reads.get_detail, "ShowDeleted")),
        by_number_deleted_(ParamIndex(state_->layout.reads.get_detail_by_number, "ShowDeleted")) {}

  const TypeInfo* type_info() const override { return &state_->type; }

  RecordsetPtr GetList(const std::string& props, ComponentArgs& args) override {
    // ListOptions 1 lists records marked deleted too; 2 asks for a
    // forward-only recordset read from the ledger as it is walked.
    const std::string text = TextArg(args, options_);
    // Empty options text means 0; otherwise CLng converts the text, and the two bits are tested
    // independently.
    const int32_t options = text.empty() ? 0 : CLng(Variant(text));
    const bool with_deleted = (options & kListWithDeleted) != 0;
    const store::CompiledFilter where =
        OnlyLive(kind(), store::CompileFilter(TextArg(args, filter_), kind().readable()), with_deleted);
    std::string sort = TextArg(args, sort_);
    if (sort.empty()) sort = kind().list_order();
    const std::string order_by = store::CompileSort(sort, kind().readable());
    if ((options & kListForwardOnly) != 0) {
      // The forward-only recordset reads while it is walked, so the connection must outlive this
      // call: it goes into a shared_ptr whose ownership passes to the recordset, and connection
      // dereferences that holder and then the lease or pointer inside it.
      auto source = std::make_shared<decltype(Source::Open(props))>(Source::Open(props));
      store::Connection& connection = **source;
      return ListRecordsForwardOnly(std::move(source), connection, kind(), where, order_by);
    }
    // Here the connection is a temporary that lives only until ListRecords returns.
    return ListRecords(*Source::Open(props), kind(), where, order_by);
  }

  DictionaryPtr GetDetail(const std::string& props, ComponentArgs& args) override {
    // No identifier means no record, and no connection is opened.
    if (args.missing(0) || args[0].IsEmptyOrNull()) return nullptr;
    const int32_t id = CLng(args[0]);
    return Found(props,
                 OnlyLive(kind(), store::ColumnEquals(kind().id_column(), Variant(id)), FlagArg(args, detail_deleted_)),
                 "with the identifier " + std::to_string(id));
  }

  DictionaryPtr GetDetailByNumber(const std::string& props, ComponentArgs& args) override {
    const bool with_deleted = FlagArg(args, by_number_deleted_);
    if (kind().search_keys_combine()) {
      std::vector<const Variant*> values;
      // Key values are taken by position from the first argument; a key beyond the arguments given
      // is nullptr, which makes NaturalKey return nullopt.
      for (size_t i = 0; i < kind().search_keys().size(); ++i) values.push_back(i < args.size() ? &args[i] : nullptr);
      const std::optional<store::CompiledFilter> key = NaturalKey(kind(), values);
      if (!key) return nullptr;
      return Found(props, OnlyLive(kind(), *key, with_deleted), "with that key");
    }
    // A kind without a number, or a missing or blank number, finds nothing.
    if (!kind().has_number() || args.missing(0) || args[0].IsEmptyOrNull()) return nullptr;
    const std::string number = CStr(args[0]);
    return Found(props, OnlyLive(kind(), SameText(kind().number_column(), number), with_deleted), number);
  }

 protected:
  const RecordKind& kind() const { return *state_->layout.kind; }

 private:
  // The record `where` selects, or nullptr; Source decides what a miss
  // means (`which` names the record for its message).
  DictionaryPtr Found(const std::string& props, const store::CompiledFilter& where,
                      const std::string& which) {
    auto source = Source::Open(props);
    // One snapshot for the record and all its child lists.
    store::Transaction snapshot(*source, store::TransactionMode::kRead);
    DictionaryPtr record = ReadRecord(*source, kind(), where);
    if (record == nullptr) Source::Missed(props, *source, kind(), which);
    return record;
  }

  Shared state_;
  int filter_;
  int sort_;
  int options_;
  int detail_deleted_;
  int by_number_deleted_;
};

class RecordInfo final : public RecordReader<InfoComponent, InfoSpec, LedgerSource> {
 public:
  // Numbers are unique without regard to case, so they are found so too;
  // other search keys match exactly.
  store::CompiledFilter SearchFilter(const std::string& column, const std::string& value) const {
    return column == kind().number_column() ? SameText(column, value)
                                            : store::ColumnEquals(column, Variant(value));
  }

  using RecordReader::RecordReader;

  static TypeInfo Describe(const InfoSpec& layout) {
    InfoSignature signature;
    static_cast<ReadSignature&>(signature) = layout.reads;
    // The existence check's parameters are the identifier first, then one per search key in order,
    // which is why ExistenceCheck maps argument i to search_keys()[i - 1].
    signature.existence_check = {OptRef(layout.id_argument)};
    for (const SearchKey& key : layout.kind->search_keys()) {
      signature.existence_check.push_back(OptRef(key.argument));
    }
    TypeBuilder builder(layout.class_name, false, false);
    DescribeInfo(builder, signature);
    AddExtras(builder, layout.extras);
    return builder.Build();
  }

  // The first argument given decides: the identifier, or the search key
  // in the position of its parameter; for a natural key, every search key
  // together. Records marked deleted do not exist here.
  int32_t ExistenceCheck(const std::string& props, ComponentArgs& args) override {
    // A given identifier wins over any search key, and only a live record counts.
    if (!args.missing(0) && !args[0].IsEmptyOrNull()) {
      return FindRecordId(*LeaseLedger(props), kind(),
                          OnlyLive(kind(), store::ColumnEquals(kind().id_column(), Variant(CLng(args[0]))), false));
    }
    if (kind().search_keys_combine()) {
      std::vector<const Variant*> values;
      // Key values start after the identifier slot, at argument 1.
      for (size_t i = 1; i < args.size(); ++i) values.push_back(&args[i]);
      const std::optional<store::CompiledFilter> key = NaturalKey(kind(), values);
      return key ? FindListedId(*LeaseLedger(props), kind(), OnlyLive(kind(), *key, false)) : 0;
    }
    // The first argument given decides: i == 0 is reached only when the identifier was given but
    // blank, which returns 0, as a blank key does. ExistenceCheck(, "A01") skips the identifier,
    // takes i = 1 and searches the column of search_keys()[0] for A01.
    for (size_t i = 0; i < args.size(); ++i) {
      if (args.missing(i)) continue;
      const Variant& value = args[i];
      if (value.IsEmptyOrNull()) return 0;
      const store::CompiledFilter where = SearchFilter(kind().search_keys()[i - 1].column, CStr(value));
      return FindRecordId(*LeaseLedger(props), kind(), OnlyLive(kind(), where, false));
    }
    return 0;
  }
};

class LocalReader final : public RecordReader<ReadComponent, LocalReaderSpec, LocalCopySource> {
 public:
  using RecordReader::RecordReader;

  static TypeInfo Describe(const LocalReaderSpec& layout) {
    TypeBuilder builder(layout.class_name, false, false);
    DescribeRead(builder, layout.reads);
    // true makes the extra members run on the local copy rather than on the ledger.
    AddExtras(builder, layout.extras, true);
    return builder.Build();
  }
};

class RecordUpdate final : public UpdateComponent {
 public:
  using Shared = std::shared_ptr<const State<UpdateSpec>>;
  explicit RecordUpdate(Shared state) : state_(std::move(state)) {}

  static TypeInfo Describe(const UpdateSpec& layout) {
    TypeBuilder builder(layout.class_name, false, false);
    DescribeUpdate(builder, layout.writes);
    AddExtras(builder, layout.extras);
    return builder.Build();
  }

  const TypeInfo* type_info() const override { return &state_->type; }

  int32_t Create(const std::string& props, ComponentArgs& args) override {
    const DictionaryPtr record = RecordArg(args[0]);
    // Machine name and IP address come from the record's own fields; the user comes from props.
    return CreateRecord(*LeaseLedger(props), kind(), *record, ContextOf(props, *record));
  }

  void Update(const std::string& props, ComponentArgs& args) override {
    const int32_t id = CLng(args[0]);
    const DictionaryPtr record = RecordArg(args[1]);
    UpdateRecord(*LeaseLedger(props), kind(), id, *record, ContextOf(props, *record));
  }

  void Delete(const std::string& props, ComponentArgs& args) override {
    const int32_t id = CLng(args[0]);
    const std::vector<ParamInfo>& params = state_->layout.writes.remove;
    // Delete carries no record, so its machine name and address are found among its own arguments
    // by parameter name; a signature lacking them leaves them "".
    DeleteRecord(*LeaseLedger(props), kind(), id,
                 WriteContext{UserOfProps(props), TextArg(args, ParamIndex(params, "MachineName")),
                              TextArg(args, ParamIndex(params, "IPAddress"))});
  }

 private:
  const RecordKind& kind() const { return *state_->layout.kind; }

  static WriteContext ContextOf(std::string_view props, const Dictionary& record) {
    return {UserOfProps(props), RecordText(record, "MachineName"), RecordText(record, "IPAddress")};
  }

  Shared state_;
};

class ServiceComponent final : public Object {
 public:
  using Shared = std::shared_ptr<const State<ServiceSpec>>;
  explicit ServiceComponent(Shared state) : state_(std::move(state)) {}

  static TypeInfo Describe(const ServiceSpec& layout) {
    TypeBuilder builder(layout.class_name, false, false);
    AddExtras(builder, layout.members);
    return builder.Build();
  }

  const TypeInfo* type_info() const override { return &state_->type; }

 private:
  Shared state_;
};

}  // namespace

void AddExtras(TypeBuilder& builder, const std::vector<ExtraMember>& extras, bool local) {
  for (const ExtraMember& extra : extras) {
    builder.Method(
        extra.name, extra.result,
        [run = extra.run, write = extra.write, local](Object&, Params& params) {
          ComponentArgs args(params);
          const std::string& props = params[0].AsString();
          // Local members run on the offline copy with run alone; write is not consulted.
          if (local) return run(*OpenLocalCopy(props), args);
          store::Lease ledger = LeaseLedger(props);
          if (!write) return run(*ledger, args);
          Variant result;
          // The whole transaction is inside the retried lambda, so a repeated attempt starts over
          // with a new transaction and assigns result afresh. Commit comes only after write
          // returns, so a raise leaves the attempt uncommitted.
          store::RetryWhenBusy(*ledger, [&] {
            store::Transaction transaction(*ledger);
            result = write(*ledger, CallerOf(props), args);
            transaction.Commit();
          });
          return result;
        },
        WithProps(extra.params));
  }
}

ObjectFactory InfoFactory(std::function<InfoSpec()> layout) {
  return DeferredFactory<RecordInfo>(std::move(layout));
}
ObjectFactory LocalReaderFactory(std::function<LocalReaderSpec()> layout) {
  return DeferredFactory<LocalReader>(std::move(layout));
}
ObjectFactory UpdateFactory(std::function<UpdateSpec()> layout) {
  return DeferredFactory<RecordUpdate>(std::move(layout));
}
ObjectFactory ServiceFactory(std::function<ServiceSpec()> layout) {
  return DeferredFactory<ServiceComponent>(std::move(layout));
}

store::Lease LeaseLedger(std::string_view props) {
  return store::ConnectionPool::Instance().Acquire(props, LedgerMigrations());
}

std::string UserOfProps(std::string_view props) {
  const store::ConnectionItems items = store::ParseConnectionText(props);
  const auto user = items.find("User ID");
  // A props string without a User ID item gives "".
  return user == items.end() ? "" : user->second;
}

WriteContext CallerOf(std::string_view props) {
  os::Env& env = os::Env::Current();
  // A machine whose name cannot be read records "" for it; the name is upper-cased, so mypc and
  // MYPC are recorded alike.
  return {UserOfProps(props), ToUpper(env.ComputerName().value_or("")), env.IpAddress()};
}

}  // namespace qxcgl::data
