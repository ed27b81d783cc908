/*
 * MultiLedgerSet is the collection of multi-column ledgers. Its kind names the same info and
 * update components as MultiLedger's. Item, ExistenceCheck and Remove each create the needed
 * component under the set's transaction context and call it late-bound with the session's
 * properties string. Item fetches one ledger's detail, passes the set's view-disable flag and
 * filter by reference, and keeps what comes back. ClassInfo joins the shared collection members
 * with these methods and exposes that flag as m_ViewDisable.
 */
#include "core/collection_members.h"
#include "core/entity_members.h"
#include "qxcgl/error.h"
#include "qxcgl/multi_ledger.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  static const CollectionKind kind{0, "QXSGLMCLedger.MultiColumnLedgerInfo", "",
                                   "QXSGLMCLedger.MultiColumnLedgerUpdate"};
  return kind;
}

MultiLedgerSet& Self(Object& o) { return static_cast<MultiLedgerSet&>(o); }
Variant None() { return Variant(); }

}  // namespace

MultiLedgerSet::MultiLedgerSet() : Collection(ClassKind()) {}

std::shared_ptr<MultiLedger> MultiLedgerSet::Item(const Variant& key) {
  // Any key that IsNumberKey refuses raises kInvalidCall before a component is created.
  if (!IsNumberKey(key)) Raise(err::kInvalidCall);
  ObjectPtr info = session::CreateComponent(Variant(transaction_context()), kind().info_prog_id);
  Variant view_disable(view_disable_), filter(get_Filter());
  // The key is sent as a Long, so CLng rounds a fractional key.
  Variant record = Call(info, "GetDetail",
                        {session::GetPropsString(), Variant(CLng(key)), ByRef(view_disable), ByRef(filter)});
  // The two by-reference arguments are the set's own variables: what the
  // server writes into them stays.
  view_disable_ = CBool(view_disable);
  // put_Filter runs even when the server left filter unchanged.
  put_Filter(CStr(filter));
  // A reply that is not a Dictionary reaches MakeElement as null, the same input CreateNew uses.
  return std::static_pointer_cast<MultiLedger>(MakeElement(ObjectAs<Dictionary>(record)));
}

int32_t MultiLedgerSet::ExistenceCheck(const Variant& ledger_id) {
  ObjectPtr info = session::CreateComponent(Variant(transaction_context()), kind().info_prog_id);
  // The component is created before this check, so an omitted LedgerID raises only after creating
  // it.
  if (ledger_id.IsMissing()) Raise(err::kInvalidCall);
  // The argument goes by reference, so a local copy is passed instead of the caller's const value.
  Variant id = ledger_id;
  return CLng(Call(info, "ExistenceCheck", {session::GetPropsString(), ByRef(id)}));
}

std::shared_ptr<MultiLedger> MultiLedgerSet::CreateNew(const Variant& name) {
  auto ledger = std::static_pointer_cast<MultiLedger>(MakeElement(nullptr));
  // Only a supplied Name is stored; an omitted one leaves LedgerName as the new element has it.
  if (!name.IsMissing()) ledger->put_LedgerName(CStr(name));
  return ledger;
}

void MultiLedgerSet::Remove(const Variant& key) {
  const int32_t id = IsNumberKey(key) ? CLng(key) : 0;
  // A non-number key and a key of 0 both raise kInvalidCall before any component is created.
  if (id == 0) Raise(err::kInvalidCall);
  ObjectPtr update = session::CreateComponent(Variant(transaction_context()), kind().update_prog_id);
  Variant id_arg(id);
  Call(update, "Delete", {session::GetPropsString(), ByRef(id_arg)});
}

const TypeInfo* MultiLedgerSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("MultiLedgerSet", true);
    QXCGL_COLLECTION_MEMBER(ListOptions)
    QXCGL_COLLECTION_MEMBER(Filter)
    QXCGL_COLLECTION_MEMBER(Sort)
    QXCGL_COLLECTION_MEMBER(Refresh)
    QXCGL_COLLECTION_MEMBER(RecordSet)
    b.Method("GetCurrent", VT::Object, [](Object& o, Params&) { return Variant(Self(o).GetCurrent()); });
    b.Method("GetNext", VT::Object, [](Object& o, Params&) { return Variant(Self(o).GetNext()); });
    QXCGL_COLLECTION_MEMBER(Count)
    b.Get("Item", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).Item(p[0])); }, {In("Key")})
        .Default();
    QXCGL_COLLECTION_MEMBER(NewEnum)
    b.Method("ExistenceCheck", VT::Long, [](Object& o, Params& p) { return Variant(Self(o).ExistenceCheck(p[0])); },
             {Opt("LedgerID")});
    b.Method("CreateNew", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).CreateNew(p[0])); },
             {Opt("Name")});
    b.Method("Remove", VT::Empty,
             [](Object& o, Params& p) {
               Self(o).Remove(p[0]);
               return None();
             },
             {In("Key")});
    // m_ViewDisable is the flag that Item sends to GetDetail and then overwrites from the reply.
    b.Get("m_ViewDisable", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).get_ViewDisable()); });
    b.Let("m_ViewDisable", VT::Boolean, [](Object& o, Params& p) {
      Self(o).put_ViewDisable(CBool(p.value()));
      return None();
    });
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
