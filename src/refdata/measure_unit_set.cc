/*
 * Holds the measure units of one unit group as an ordered list of key and unit pairs. Refresh
 * loads the list from the server, and the other members then search, enumerate, extend and shrink
 * it in memory. The filter and ShowDeleted values are read only by Refresh, which rebuilds the
 * list from scratch. Members reach the list through units(), which fails when no list is loaded,
 * so Refresh must run before Count, Item, Find, Append, Remove or NewEnum. Append and Remove also
 * write to the server, while GetUnit and ExistenceCheck query it without touching the list.
 */
#include "qxcgl/measure_unit_set.h"

#include <algorithm>

#include "core/entity_members.h"
#include "core/position_walker.h"
#include "core/query_status.h"
#include "core/record_helpers.h"
#include "qxcgl/error.h"
#include "qxcgl/recordset.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

constexpr int32_t kUnitTable = 7;
constexpr const char* kInfoProgId = "QXSGLUnit.MeasureUnitInfo";
constexpr const char* kLocalProgId = "QXCGLLocal.QXCGLUnit";
constexpr const char* kUpdateProgId = "QXSGLUnit.MeasureUnitUpdate";

MeasureUnitSet& Self(Object& o) { return static_cast<MeasureUnitSet&>(o); }
Variant None() { return Variant(); }
Variant ObjectOrNothing(ObjectPtr o) { return o ? Variant(std::move(o)) : Variant::Nothing(); }
// Helpers for optional Long and String arguments: an omitted argument becomes 0 or an empty
// string.
int32_t LongOr0(const Params& p, size_t i) { return p.missing(i) ? 0 : CLng(p[i]); }
std::string TextOrEmpty(const Params& p, size_t i) { return p.missing(i) ? "" : CStr(p[i]); }

// Walks a unit list as it is at each step.
class UnitWalker : public PositionWalker {
 public:
  // The walker shares ownership of the list, so it sees appends and removals made through the set.
  // After a later Refresh replaces units_, it keeps walking the old list.
  explicit UnitWalker(std::shared_ptr<MeasureUnitSet::UnitList> units) : units_(std::move(units)) {}

 protected:
  int32_t Count() const override { return static_cast<int32_t>(units_->size()); }
  // Positions are 1-based, so position 1 is the first pair's unit.
  Variant ElementAt(int32_t position) override { return Variant((*units_)[static_cast<size_t>(position - 1)].second); }

 private:
  std::shared_ptr<MeasureUnitSet::UnitList> units_;
};

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "ShowDeleted") {
    b.Get("ShowDeleted", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).get_ShowDeleted()); });
    b.Let("ShowDeleted", VT::Boolean, [](Object& o, Params& p) { Self(o).put_ShowDeleted(CBool(p.value())); return None(); });
  } else if (name == "ForbiddenOffline") {
    b.Get("ForbiddenOffline", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).get_ForbiddenOffline()); });
  } else if (name == "QueryStatus") {
    b.Get("QueryStatus", VT::String, [](Object& o, Params&) { return Variant(Self(o).get_QueryStatus()); });
  } else if (name == "RefreshLocalDb") {
    b.Method("RefreshLocalDb", VT::Empty, [](Object&, Params&) { return None(); });
  } else if (name == "UnitGroupID") {
    b.Get("UnitGroupID", VT::Long, [](Object& o, Params&) { return Variant(Self(o).get_UnitGroupID()); });
    b.Let("UnitGroupID", VT::Long, [](Object& o, Params& p) { Self(o).put_UnitGroupID(CLng(p.value())); return None(); });
  } else if (name == "Refresh") {
    b.Method("Refresh", VT::Empty, [](Object& o, Params&) { Self(o).Refresh(); return None(); });
  } else if (name == "Count") {
    b.Get("Count", VT::Long, [](Object& o, Params&) { return Variant(Self(o).get_Count()); });
  } else if (name == "Item") {
    b.Get("Item", VT::Object,
          [](Object& o, Params& p) { return Variant(Self(o).Item(LongOr0(p, 0), LongOr0(p, 1))); },
          {Opt("index", VT::Long), Opt("MeasureUnitID", VT::Long)})
        .Default();
  } else if (name == "Find") {
    b.Method("Find", VT::Object,
             [](Object& o, Params& p) { return ObjectOrNothing(Self(o).Find(TextOrEmpty(p, 0), TextOrEmpty(p, 1))); },
             {Opt("UnitNumber", VT::String), Opt("UnitName", VT::String)});
  } else if (name == "NewEnum") {
    b.Method("NewEnum", VT::Object, [](Object& o, Params&) { return Variant(Self(o).NewEnum()); });
    b.Enumerator();
  } else if (name == "CreateNew") {
    b.Method("CreateNew", VT::Object, [](Object& o, Params&) { return Variant(Self(o).CreateNew()); });
  } else if (name == "Append") {
    b.Method("Append", VT::Empty,
             [](Object& o, Params& p) {
               auto unit = ObjectAs<MeasureUnit>(p[0]);
               // Nothing raises kObjectNotSet, and any other value that is not a MeasureUnit
               // raises kTypeMismatch.
               if (!unit) Raise(p[0].IsNothing() ? err::kObjectNotSet : err::kTypeMismatch);
               Self(o).Append(unit);
               return None();
             },
             {Ref("MeasureUnit", VT::Object)});
  } else if (name == "Remove") {
    b.Method("Remove", VT::Empty,
             [](Object& o, Params& p) {
               Self(o).Remove(LongOr0(p, 0), LongOr0(p, 1));
               return None();
             },
             {Opt("index", VT::Long), Opt("MeasureUnitID", VT::Long)});
  } else if (name == "ExistenceCheck") {
    // Returns the server's answer as it arrives, without converting it to Long.
    b.Method("ExistenceCheck", VT::Variant, [](Object& o, Params& p) { return Self(o).ExistenceCheck(CLng(p[0])); },
             {In("UnitID", VT::Long)});
  } else if (name == "GetUnit") {
    b.Method("GetUnit", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).GetUnit(CLng(p[0]))); },
             {In("UnitID", VT::Long)});
  } else if (name == "Filter") {
    b.Get("Filter", VT::String, [](Object& o, Params&) { return Variant(Self(o).get_Filter()); });
    b.Let("Filter", VT::String, [](Object& o, Params& p) { Self(o).put_Filter(CStr(p.value())); return None(); });
  }
}

}  // namespace

// Starts with the word for the global offline setting; each CreateReader call replaces it.
MeasureUnitSet::MeasureUnitSet() : query_status_(QueryStatusWord(session::GlobalOffline())) {}

bool MeasureUnitSet::get_ForbiddenOffline() const { return session::ForbiddenOffline(); }

std::string MeasureUnitSet::get_QueryStatus() {
  if (session::ForbiddenOffline()) query_status_ = QueryStatusWord(false);
  return query_status_;
}

ObjectPtr MeasureUnitSet::CreateReader() {
  const bool local = session::UseLocalTable(kUnitTable);
  query_status_ = QueryStatusWord(local);
  return session::CreateComponent(Variant(transaction_context()), local ? kLocalProgId : kInfoProgId);
}

// Every list user goes through here, so a set whose list was never loaded fails at this point.
MeasureUnitSet::UnitList& MeasureUnitSet::units() const { return Required(units_); }

void MeasureUnitSet::Refresh() {
  ObjectPtr reader = CreateReader();
  // ShowDeleted is set on the reader itself before the list is requested.
  LetProp(Variant(reader), "ShowDeleted", Variant(show_deleted_));
  Variant group(unit_group_id_), filter(filter_);
  RecordsetPtr rs = ObjectAs<Recordset>(
      Call(reader, "GetUnitList", {session::GetPropsString(), ByRef(group), ByRef(filter)}));
  if (!rs) Raise(err::kTypeMismatch);
  // The new list is assigned before any rows are read, so Position, which searches units_, checks
  // each row against the rows already added.
  units_ = std::make_shared<UnitList>();
  for (; !rs->Eof(); rs->MoveNext()) {
    auto unit = MeasureUnit::New();
    unit->Construct(RowToDictionary(*rs), transaction_context());
    std::string key = KeyOf(unit->get_MeasureUnitID());
    // Two rows with the same unit id raise kDuplicateKey.
    if (Position(0, unit->get_MeasureUnitID()) != units_->end()) Raise(err::kDuplicateKey);
    units_->emplace_back(std::move(key), std::move(unit));
  }
  rs->Close();
}

int32_t MeasureUnitSet::get_Count() const { return static_cast<int32_t>(units().size()); }

// The unit's place in the list: by position, else by key; end() for a key
// not in the list. 9 for a position outside the list.
MeasureUnitSet::UnitList::const_iterator MeasureUnitSet::Position(int32_t index, int32_t measure_unit_id) const {
  const UnitList& list = units();
  // A non-zero index wins over the id. For example, with three units, index 2 gives the second
  // pair, while index 4 or -1 raises.
  if (index != 0) {
    if (index < 1 || index > static_cast<int32_t>(list.size())) Raise(err::kSubscript);
    return list.begin() + (index - 1);
  }
  const std::string key = KeyOf(measure_unit_id);
  // Keys are compared without regard to case, so keys that differ only in letter case count as the
  // same unit.
  return std::find_if(list.begin(), list.end(), [&key](const auto& entry) { return EqualsNoCase(entry.first, key); });
}

std::shared_ptr<MeasureUnit> MeasureUnitSet::Item(int32_t index, int32_t measure_unit_id) const {
  auto at = Position(index, measure_unit_id);
  // An id that is not in the list raises kInvalidCall rather than returning null.
  if (at == units().end()) Raise(err::kInvalidCall);
  return at->second;
}

std::shared_ptr<MeasureUnit> MeasureUnitSet::Find(const std::string& number, const std::string& name) const {
  for (const auto& [key, unit] : units()) {
    // A unit matches when either its name or its number equals the argument, and the first match
    // in list order is returned. An omitted argument is an empty string and is compared like any
    // other.
    if (unit->get_Name() == name || unit->get_Number() == number) return unit;
  }
  return nullptr;
}

ObjectPtr MeasureUnitSet::NewEnum() const {
  // Called only for its check, so a set with no loaded list fails before an enumerator is made.
  units();
  return MakeEnumerator(std::make_shared<UnitWalker>(units_));
}

std::shared_ptr<MeasureUnit> MeasureUnitSet::CreateNew() const {
  auto unit = MeasureUnit::New();
  // Built without a record and given this set's group id, so it passes the group check in Append.
  unit->Construct(nullptr, transaction_context());
  unit->put_UnitGroupID(unit_group_id_);
  return unit;
}

// The list is asked for first, so that a set without one saves nothing.
void MeasureUnitSet::Append(const std::shared_ptr<MeasureUnit>& unit) {
  UnitList& list = units();
  // A unit from another group raises kTypeMismatch before anything is saved.
  if (unit->get_UnitGroupID() != unit_group_id_) Raise(err::kTypeMismatch);
  // A unit with id 0 is saved first so that it has a server id to key on. For example, a new unit
  // saved as id 42 is then stored under KeyOf(42).
  if (unit->get_MeasureUnitID() == 0) unit->SaveChanges();
  if (Position(0, unit->get_MeasureUnitID()) != list.end()) Raise(err::kDuplicateKey);
  list.emplace_back(KeyOf(unit->get_MeasureUnitID()), unit);
}

void MeasureUnitSet::Remove(int32_t index, int32_t measure_unit_id) {
  // The server delete runs before the erase, so if the call raises, the list still holds the unit.
  auto at = Position(index, measure_unit_id);
  if (at == units().end()) Raise(err::kInvalidCall);
  ObjectPtr update = session::CreateComponent(Variant(transaction_context()), kUpdateProgId);
  Variant id(at->second->get_MeasureUnitID());
  Call(update, "DeleteUnit",
       {session::GetPropsString(), ByRef(id), Variant(session::GetMachineName()), Variant(session::GetIPAddress())});
  units().erase(at);
}

Variant MeasureUnitSet::ExistenceCheck(int32_t unit_id) const {
  // Uses the update component rather than CreateReader, so query_status_ is left unchanged.
  ObjectPtr update = session::CreateComponent(Variant(transaction_context()), kUpdateProgId);
  Variant id(unit_id);
  return Call(update, "UnitExistenceCheck", {session::GetPropsString(), ByRef(id)});
}

std::shared_ptr<MeasureUnit> MeasureUnitSet::GetUnit(int32_t unit_id) {
  // The unit is read straight from the server and is not added to the list.
  ObjectPtr reader = CreateReader();
  Variant id(unit_id);
  DictionaryPtr record = ObjectAs<Dictionary>(Call(reader, "GetUnitDetail", {session::GetPropsString(), ByRef(id)}));
  if (!record) Raise(err::kInvalidCall);
  auto unit = MeasureUnit::New();
  unit->Construct(record, transaction_context());
  return unit;
}

const TypeInfo* MeasureUnitSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("MeasureUnitSet", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_MEASURE_UNIT_SET_MEMBERS(QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
