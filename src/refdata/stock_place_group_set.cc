/*
 * Exposes a late-bound collection of stock place groups. ClassInfo registers the inherited
 * collection members plus the own members that AddOwnMember binds by name, and each own binding
 * casts the object back to StockPlaceGroupSet. Lookups and deletes create a fresh info or update
 * component per call under the collection's transaction context, always passing the session props
 * string first. A key is either a number, used as the group ID, or text, turned into an ID by
 * GroupIdOf. Enumeration goes through WalkStockPlaceGroupSet, which wraps a RecordsetWalker that
 * builds one StockPlaceGroup per recordset row.
 */
#include "qxcgl/stock_place_group_set.h"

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
  // Of this kind, only info_prog_id and update_prog_id are read in this file; the stock place
  // set's kind carries the same component names.
  static const CollectionKind kind{0, "QXSGLStockPlace.StockPlaceInfo", "", "QXSGLStockPlace.StockPlaceUpdate"};
  return kind;
}

// The cast is unchecked, so it holds only for objects whose members come from this file's
// ClassInfo.
StockPlaceGroupSet& Self(Object& o) { return static_cast<StockPlaceGroupSet&>(o); }
Variant None() { return Variant(); }

// Called once per own member name by the members macro; a name matching no branch adds nothing, so
// the macro and these branches must spell names alike.
void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "RecordSet") {
    b.Get("RecordSet", VT::Object, [](Object& o, Params&) { return Variant(Self(o).get_RecordSet()); });
    // Assigning Nothing passes a null recordset through; any other value that is not a Recordset
    // raises a type mismatch.
    b.Set("RecordSet", [](Object& o, Params& p) {
      RecordsetPtr rs = ObjectAs<Recordset>(p.value());
      if (!rs && !p.value().IsNothing()) Raise(err::kTypeMismatch);
      Self(o).putref_RecordSet(std::move(rs));
      return None();
    });
  } else if (name == "Item") {
    b.Get("Item", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).Item(p[0])); }, {In("Key")});
  } else if (name == "NewEnum") {
    b.Method("NewEnum", VT::Object, [](Object& o, Params&) { return Variant(Self(o).NewEnum()); });
    b.Enumerator();
  } else if (name == "ExistenceCheck") {
    b.Method("ExistenceCheck", VT::Long,
             [](Object& o, Params& p) { return Variant(Self(o).ExistenceCheck(p[0], p[1])); },
             {Opt("GroupID"), Opt("GroupNumber")});
  } else if (name == "CreateNew") {
    b.Method("CreateNew", VT::Object, [](Object& o, Params&) { return Variant(Self(o).CreateNew()); });
  } else if (name == "Remove") {
    b.Method("Remove", VT::Empty,
             [](Object& o, Params& p) {
               // An omitted lngDelSign is sent as 0.
               Self(o).Remove(p[0], p.missing(1) ? 0 : CLng(p[1]));
               return None();
             },
             {In("Key"), Opt("lngDelSign", VT::Long)});
  }
}

}  // namespace

StockPlaceGroupSet::StockPlaceGroupSet() : Collection(ClassKind()) {}

// The bool argument is ignored; the group list is requested with the props string alone, and
// ListResult turns the reply into the recordset.
RecordsetPtr StockPlaceGroupSet::FetchList(const ObjectPtr& component, bool) {
  return ListResult(Call(component, "GetSPGroupList", {session::GetPropsString()}));
}

// EnsureRecordset runs first so the base getter sees the recordset it prepares.
RecordsetPtr StockPlaceGroupSet::get_RecordSet() {
  EnsureRecordset();
  return Collection::get_RecordSet();
}

// A new info component resolves a group number to its ID; the key is copied because GetSPGroupID
// takes it by reference, so the caller's key is never written.
int32_t StockPlaceGroupSet::GroupIdOf(const Variant& number) const {
  ObjectPtr info = session::CreateComponent(Variant(transaction_context()), kind().info_prog_id);
  Variant number_arg = number;
  return CLng(Call(info, "GetSPGroupID", {session::GetPropsString(), ByRef(number_arg)}));
}

// A number key is used directly (7 gives ID 7), a text key is resolved through GetSPGroupID, and
// any other key type raises invalid call.
std::shared_ptr<StockPlaceGroup> StockPlaceGroupSet::Item(const Variant& key) {
  Variant id;
  if (IsNumberKey(key))
    id = Variant(CLng(key));
  else if (IsTextKey(key))
    id = Variant(GroupIdOf(key));
  else
    Raise(err::kInvalidCall);
  ObjectPtr info = session::CreateComponent(Variant(transaction_context()), kind().info_prog_id);
  DictionaryPtr record = ObjectAs<Dictionary>(Call(info, "GetGroupDetail", {session::GetPropsString(), ByRef(id)}));
  // A GetGroupDetail reply that is not a Dictionary raises invalid call.
  if (!record) Raise(err::kInvalidCall);
  // The cast relies on MakeElement building StockPlaceGroup objects for this collection's kind.
  return std::static_pointer_cast<StockPlaceGroup>(MakeElement(record));
}

ObjectPtr StockPlaceGroupSet::NewEnum() {
  Recordset& rs = EnsureRecordset();
  // Each call makes a new walker bound to the current recordset and the transaction context.
  auto walker = WalkStockPlaceGroupSet::New();
  walker->Init(rs, transaction_context());
  return MakeEnumerator(walker);
}

int32_t StockPlaceGroupSet::ExistenceCheck(const Variant& group_id, const Variant& number) const {
  return StockPlaceGroup::CheckExistence(transaction_context(), group_id, number);
}

std::shared_ptr<StockPlaceGroup> StockPlaceGroupSet::CreateNew() const {
  // Passes no record, unlike Item, which hands MakeElement the fetched detail.
  return std::static_pointer_cast<StockPlaceGroup>(MakeElement(nullptr));
}

void StockPlaceGroupSet::Remove(const Variant& key, int32_t del_sign) {
  int32_t id = 0;
  if (IsNumberKey(key))
    id = CLng(key);
  else if (IsTextKey(key))
    id = GroupIdOf(key);
  // A key that is neither number nor text, a number key of 0, or a text whose lookup gives 0 all
  // leave id at 0 and raise invalid call before the update component is made.
  if (id == 0) Raise(err::kInvalidCall);
  ObjectPtr update = session::CreateComponent(Variant(transaction_context()), kind().update_prog_id);
  // DeleteSPGroup takes the ID and delete sign by reference, so both live in Variants; the machine
  // name and IP address go by value between them.
  Variant id_arg(id), sign(del_sign);
  Call(update, "DeleteSPGroup",
       {session::GetPropsString(), ByRef(id_arg), Variant(session::GetMachineName()),
        Variant(session::GetIPAddress()), ByRef(sign)});
  // Refresh is reached only when the DeleteSPGroup call returns.
  Refresh();
}

const TypeInfo* StockPlaceGroupSet::ClassInfo() {
  // Built once, thread-safely, on first call: the macro hands each inherited member to
  // QXCGL_COLLECTION_MEMBER and each own one to AddOwnMember, and the transaction context member
  // comes last.
  static const TypeInfo info = [] {
    TypeBuilder b("StockPlaceGroupSet", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_STOCK_PLACE_GROUP_SET_MEMBERS(QXCGL_COLLECTION_MEMBER, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

// ---- WalkStockPlaceGroupSet --------------------------------------------------

void WalkStockPlaceGroupSet::Init(const Recordset& rs, ObjectPtr context) {
  // The row factory builds each element from its row and the transaction context passed into Init.
  auto walker = std::make_shared<RecordsetWalker>([](DictionaryPtr row, const ObjectPtr& xa) {
    auto group = StockPlaceGroup::New();
    group->Construct(row, xa);
    return Variant(group);
  });
  walker->Init(rs, std::move(context));
  walker_ = std::move(walker);
}

// Init must run before Next, Skip or Reset, which all go through Required on the inner walker.
void WalkStockPlaceGroupSet::Next(Variant& next, bool& more) { Required(walker_).Next(next, more); }
void WalkStockPlaceGroupSet::Skip(bool& more) { Required(walker_).Skip(more); }
void WalkStockPlaceGroupSet::Reset() { Required(walker_).Reset(); }

const TypeInfo* WalkStockPlaceGroupSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("WalkStockPlaceGroupSet", true);
    AddWalkerMembers(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
