/*
 * Exposes a late-bound collection of stock places, built like the group set but keyed by three
 * optional arguments: a place ID, or a group ID together with a place number. Resolve turns those
 * into one ID, which Item uses to fetch details through a new info component and Remove uses to
 * delete through a new update component. Each such call runs under the collection's transaction
 * context with the session props string first. Enumeration wraps a RecordsetWalker that makes one
 * StockPlace per row.
 */
#include "qxcgl/stock_place_set.h"

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "core/walkers.h"
#include "qxcgl/error.h"
#include "refdata/walker_members.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  // Same component names as the group set's kind; only info_prog_id and update_prog_id are read
  // here.
  static const CollectionKind kind{0, "QXSGLStockPlace.StockPlaceInfo", "", "QXSGLStockPlace.StockPlaceUpdate"};
  return kind;
}

StockPlaceSet& Self(Object& o) { return static_cast<StockPlaceSet&>(o); }

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  // Item and Remove share this argument list; ExistenceCheck declares its own, with SPGID untyped.
  const std::vector<ParamInfo> place = {Opt("SPID"), Opt("SPGID", VT::Long), Opt("SPNumber", VT::String)};
  if (name == "Item") {
    b.Get("Item", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).Item(p[0], p[1], p[2])); }, place);
  } else if (name == "NewEnum") {
    b.Method("NewEnum", VT::Object, [](Object& o, Params&) { return Variant(Self(o).NewEnum()); });
    b.Enumerator();
  } else if (name == "ExistenceCheck") {
    b.Method("ExistenceCheck", VT::Long,
             [](Object& o, Params& p) { return Variant(Self(o).ExistenceCheck(p[0], p[1], p[2])); },
             {Opt("SPID"), Opt("SPGID"), Opt("SPNumber", VT::String)});
  } else if (name == "CreateNew") {
    b.Method("CreateNew", VT::Object, [](Object& o, Params&) { return Variant(Self(o).CreateNew()); });
  } else if (name == "Remove") {
    b.Method("Remove", VT::Empty,
             [](Object& o, Params& p) {
               Self(o).Remove(p[0], p[1], p[2]);
               return Variant();
             },
             place);
  }
}

}  // namespace

StockPlaceSet::StockPlaceSet() : Collection(ClassKind()) {}

// A given SPID wins and is used as is (SPID 12 gives 12 whatever SPGID and SPNumber say). Without
// it both SPGID and SPNumber are required, and ExistenceCheck is asked for the ID with SPID
// missing. A result of 0 from either path raises invalid call.
int32_t StockPlaceSet::Resolve(const Variant& sp_id, const Variant& sp_group_id, const Variant& sp_number) const {
  int32_t id = 0;
  if (!sp_id.IsMissing()) {
    id = CLng(sp_id);
  } else {
    if (sp_group_id.IsMissing() || sp_number.IsMissing()) Raise(err::kInvalidCall);
    id = ExistenceCheck(Variant::Missing(), sp_group_id, sp_number);
  }
  if (id == 0) Raise(err::kInvalidCall);
  return id;
}

std::shared_ptr<StockPlace> StockPlaceSet::Item(const Variant& sp_id, const Variant& sp_group_id,
                                                const Variant& sp_number) {
  Variant id(Resolve(sp_id, sp_group_id, sp_number));
  ObjectPtr info = session::CreateComponent(Variant(transaction_context()), kind().info_prog_id);
  // A GetSPDetail reply that is not a Dictionary raises invalid call.
  DictionaryPtr record = ObjectAs<Dictionary>(Call(info, "GetSPDetail", {session::GetPropsString(), ByRef(id)}));
  if (!record) Raise(err::kInvalidCall);
  // The cast relies on MakeElement building StockPlace objects for this collection's kind.
  return std::static_pointer_cast<StockPlace>(MakeElement(record));
}

ObjectPtr StockPlaceSet::NewEnum() {
  Recordset& rs = EnsureRecordset();
  // Each call makes a new walker bound to the current recordset and the transaction context.
  auto walker = WalkStockPlaceSet::New();
  walker->Init(rs, transaction_context());
  return MakeEnumerator(walker);
}

int32_t StockPlaceSet::ExistenceCheck(const Variant& sp_id, const Variant& sp_group_id,
                                      const Variant& sp_number) const {
  return StockPlace::CheckExistence(transaction_context(), sp_id, sp_group_id, sp_number);
}

std::shared_ptr<StockPlace> StockPlaceSet::CreateNew() const {
  // Passes no record, unlike Item, which hands MakeElement the fetched detail.
  return std::static_pointer_cast<StockPlace>(MakeElement(nullptr));
}

void StockPlaceSet::Remove(const Variant& sp_id, const Variant& sp_group_id, const Variant& sp_number) {
  Variant id(Resolve(sp_id, sp_group_id, sp_number));
  ObjectPtr update = session::CreateComponent(Variant(transaction_context()), kind().update_prog_id);
  // Delete takes the resolved ID by reference plus the machine name and IP address; no delete sign
  // is sent and no Refresh follows, unlike the group set.
  Call(update, "Delete",
       {session::GetPropsString(), ByRef(id), Variant(session::GetMachineName()), Variant(session::GetIPAddress())});
}

const TypeInfo* StockPlaceSet::ClassInfo() {
  // Built once, thread-safely, on first call; inherited members go to QXCGL_COLLECTION_MEMBER, own
  // ones to AddOwnMember, and the transaction context member comes last.
  static const TypeInfo info = [] {
    TypeBuilder b("StockPlaceSet", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_STOCK_PLACE_SET_MEMBERS(QXCGL_COLLECTION_MEMBER, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

// ---- WalkStockPlaceSet -------------------------------------------------------

void WalkStockPlaceSet::Init(const Recordset& rs, ObjectPtr context) {
  // The row factory builds each element from its row and the transaction context passed into Init.
  auto walker = std::make_shared<RecordsetWalker>([](DictionaryPtr row, const ObjectPtr& xa) {
    auto place = StockPlace::New();
    place->Construct(row, xa);
    return Variant(place);
  });
  walker->Init(rs, std::move(context));
  walker_ = std::move(walker);
}

// Init must run before Next, Skip or Reset, which all go through Required on the inner walker.
void WalkStockPlaceSet::Next(Variant& next, bool& more) { Required(walker_).Next(next, more); }
void WalkStockPlaceSet::Skip(bool& more) { Required(walker_).Skip(more); }
void WalkStockPlaceSet::Reset() { Required(walker_).Reset(); }

const TypeInfo* WalkStockPlaceSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("WalkStockPlaceSet", true);
    AddWalkerMembers(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
