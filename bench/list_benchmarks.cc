#include "list_benchmarks.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <stdexcept>
#include <utility>

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/ledger.h"
#include "qxcgl/qxcgl.h"
#include "qxcgl/recordset.h"
#include "raw_column.h"
#include "store/connection.h"
#include "store/filter.h"
#include "suite/data/record_io.h"

namespace qxcgl::bench {
namespace {

// The statement the Info component runs for an unfiltered list of kind,
// with the values of its parameters: as the store selects a list, the
// kind's columns from its read source, its live records only, in its
// default order.
struct ListStatement {
  std::string sql;
  std::vector<Variant> params;
};

ListStatement UnfilteredList(const data::RecordKind& kind) {
  const store::CompiledFilter where = data::OnlyLive(kind, {}, false);
  std::string sql = "SELECT ";
  for (const std::string& column : kind.readable().names()) {
    if (sql.size() > 7) sql += ", ";
    sql += store::QuoteIdentifier(column);
  }
  sql += " FROM " + store::QuoteIdentifier(kind.read_source());
  if (!where.empty()) sql += " WHERE " + where.sql;
  sql += " ORDER BY " + store::CompileSort(kind.list_order(), kind.readable());
  return {std::move(sql), where.params};
}

void RawScan(benchmark::State& state, const ListCase& list) {
  const ListStatement statement = UnfilteredList(*list.kind);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(list.ledger().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    throw std::runtime_error("cannot open the bench ledger");
  }
  auto scan = [&] {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, statement.sql.c_str(), -1, &stmt, nullptr);
    // The one parameter a list of live records has is the deleted flag's 0.
    for (size_t i = 0; i < statement.params.size(); ++i) {
      sqlite3_bind_int64(stmt, static_cast<int>(i) + 1, CLng(statement.params[i]));
    }
    const int count = sqlite3_column_count(stmt);
    std::vector<std::vector<Variant>> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<Variant>& row = rows.emplace_back();
      row.reserve(count);
      for (int i = 0; i < count; ++i) row.push_back(RawColumn(stmt, i));
    }
    sqlite3_finalize(stmt);
    return rows;
  };
  // One pass unmeasured: the components' pooled connections are warm too.
  scan();
  for (auto _ : state) {
    std::vector<std::vector<Variant>> rows = scan();
    if (static_cast<int64_t>(rows.size()) != list.rows) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * list.rows);
}

// The bytes of a value in its natural size: text by its bytes, numbers by
// the width of their type, Null and Empty none.
size_t NaturalSize(const Variant& value) {
  switch (value.type()) {
    case VT::Empty:
    case VT::Null:
      return 0;
    case VT::Boolean:
    case VT::Byte:
      return 1;
    case VT::Integer:
      return 2;
    case VT::Long:
    case VT::Single:
      return 4;
    case VT::Double:
    case VT::Currency:
    case VT::Date:
    case VT::Decimal:
      return 8;
    case VT::String:
      return value.AsString().size();
    default:
      throw std::logic_error("a list holds a value of an unexpected type");
  }
}

// The bytes a loaded list takes and the bytes of its data, measured once
// per list.
struct Footprint {
  double recordset = 0;
  double data = 0;
};

const Footprint& FootprintOf(const std::string& noun, const Recordset& rs) {
  static std::map<std::string, Footprint> measured;
  const auto found = measured.find(noun);
  if (found != measured.end()) return found->second;
  const RecordsetData& data = rs.data();
  Footprint footprint{static_cast<double>(data.MemoryUse()), 0};
  for (int64_t row = 0; data.HasRow(row); ++row) {
    for (const Variant& value : data.Row(row)) footprint.data += static_cast<double>(NaturalSize(value));
  }
  return measured.emplace(noun, footprint).first->second;
}

void GetList(benchmark::State& state, const ListCase& list) {
  Initialize();
  const Variant info(CreateObject(list.info_prog_id));
  std::vector<Arg> args{Arg(LedgerPropsString(list.ledger(), "bench", "CHS"))};
  args.insert(args.end(), list.list_args.begin(), list.list_args.end());
  const auto get_list = [&] { return ObjectAs<Recordset>(Deref(info).Invoke("GetList", CallKind::Method, args)); };
  // One pass unmeasured, as the baseline's; its recordset is the one the
  // footprint is taken of.
  const Footprint& footprint = FootprintOf(list.noun, *get_list());
  state.counters[kRecordsetBytes] = footprint.recordset;
  state.counters[kDataBytes] = footprint.data;
  for (auto _ : state) {
    RecordsetPtr rs = get_list();
    int64_t fields = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      for (int32_t i = 0; i < rs->FieldCount(); ++i) fields += rs->Field(i).IsNull() ? 0 : 1;
    }
    if (rs->RecordCount() != list.rows) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(fields);
  }
  state.SetItemsProcessed(state.iterations() * list.rows);
}

void SetNewEnum(benchmark::State& state, const ListCase& list) {
  Initialize();
  LoginToLedger(list.ledger(), "bench");
  const std::shared_ptr<Collection> set = list.new_set();
  for (auto _ : state) {
    set->Refresh();
    int64_t count = 0;
    for (const Variant& element : Each(Variant(set))) {
      benchmark::DoNotOptimize(element);
      ++count;
    }
    if (count != list.rows) state.SkipWithError("wrong element count");
  }
  state.SetItemsProcessed(state.iterations() * list.rows);
}

std::string BenchmarkName(const std::string& noun, const char* what) { return "BM_" + noun + what; }

}  // namespace

void RegisterListBenchmarks(const ListCase& list) {
  for (const auto& [what, run] : {std::pair{"RawScan", &RawScan}, std::pair{"GetList", &GetList},
                                  std::pair{"SetNewEnum", &SetNewEnum}}) {
    benchmark::RegisterBenchmark(BenchmarkName(list.noun, what).c_str(), run, list)
        ->Unit(benchmark::kMillisecond);
  }
}

std::vector<Comparison> ListComparisons(const std::string& noun, double target) {
  const std::string baseline = BenchmarkName(noun, "RawScan");
  return {{BenchmarkName(noun, "GetList"), baseline, target}, {BenchmarkName(noun, "SetNewEnum"), baseline, target}};
}

}  // namespace qxcgl::bench
