/*
 * Adds the late-bound rows of the common collection protocol to a TypeBuilder, one
 * CollectionMember at a time, with each row forwarding to the matching Collection method.
 * AddCollectionMembers walks the enum values in their declared order, so the enum order fixes the
 * order in which rows reach the builder. The cast in Self requires the described object to be a
 * Collection.
 */
#include "core/collection_members.h"

#include "qxcgl/error.h"

namespace qxcgl {
namespace {

Collection& Self(Object& o) { return static_cast<Collection&>(o); }
Variant None() { return Variant(); }
// A null pointer is returned as Nothing, not as an object Variant holding null.
Variant ObjectOrNothing(ObjectPtr o) { return o ? Variant(std::move(o)) : Variant::Nothing(); }

}  // namespace

void AddCollectionMember(TypeBuilder& b, CollectionMember m) {
  switch (m) {
    case CollectionMember::ListOptions:
      b.Get("ListOptions", VT::Long, [](Object& o, Params&) { return Variant(Self(o).get_ListOptions()); });
      b.Let("ListOptions", VT::Long, [](Object& o, Params& p) { Self(o).put_ListOptions(p.value().AsLong()); return None(); });
      break;
    case CollectionMember::Filter:
      b.Get("Filter", VT::String, [](Object& o, Params&) { return Variant(Self(o).get_Filter()); });
      b.Let("Filter", VT::String, [](Object& o, Params& p) { Self(o).put_Filter(p.value().AsString()); return None(); });
      break;
    case CollectionMember::Sort:
      b.Get("Sort", VT::String, [](Object& o, Params&) { return Variant(Self(o).get_Sort()); });
      b.Let("Sort", VT::String, [](Object& o, Params& p) { Self(o).put_Sort(p.value().AsString()); return None(); });
      break;
    case CollectionMember::ForbiddenOffline:
      b.Get("ForbiddenOffline", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).get_ForbiddenOffline()); });
      break;
    case CollectionMember::QueryStatus:
      b.Get("QueryStatus", VT::String, [](Object& o, Params&) { return Variant(Self(o).get_QueryStatus()); });
      break;
    case CollectionMember::RefreshLocalDb:
      // The call is accepted and returns Empty without touching the collection.
      b.Method("RefreshLocalDb", VT::Empty, [](Object&, Params&) { return None(); });
      break;
    case CollectionMember::Refresh:
      b.Method("Refresh", VT::Empty, [](Object& o, Params&) { Self(o).Refresh(); return None(); });
      break;
    case CollectionMember::RecordSet:
      b.Get("RecordSet", VT::Object, [](Object& o, Params&) { return ObjectOrNothing(Self(o).get_RecordSet()); });
      b.Set("RecordSet", [](Object& o, Params& p) {
        RecordsetPtr rs = ObjectAs<Recordset>(p.value());
        // Assigning Nothing clears the recordset; any other value that is not a Recordset raises
        // type-mismatch.
        if (!rs && !p.value().IsNothing()) Raise(err::kTypeMismatch);
        Self(o).putref_RecordSet(std::move(rs));
        return None();
      });
      break;
    case CollectionMember::GetCurrent:
      b.Method("GetCurrent", VT::Object, [](Object& o, Params&) { return Variant(Self(o).GetCurrent()); });
      break;
    case CollectionMember::GetNext:
      b.Method("GetNext", VT::Object, [](Object& o, Params&) { return Variant(Self(o).GetNext()); });
      break;
    case CollectionMember::Count:
      b.Get("Count", VT::Long, [](Object& o, Params&) { return Variant(Self(o).get_Count()); });
      break;
    case CollectionMember::NewEnum:
      b.Method("NewEnum", VT::Object, [](Object& o, Params&) { return Variant(Self(o).NewEnum()); });
      // Enumerator() is called right after the NewEnum row is added, as elsewhere with Default();
      // PlainNewEnum skips this call and is reached by name only.
      b.Enumerator();
      break;
    case CollectionMember::ReadOnlyRecordSet:
      // Adds the same getter as RecordSet but without the setter.
      b.Get("RecordSet", VT::Object, [](Object& o, Params&) { return ObjectOrNothing(Self(o).get_RecordSet()); });
      break;
    case CollectionMember::PlainNewEnum:
      b.Method("NewEnum", VT::Object, [](Object& o, Params&) { return Variant(Self(o).NewEnum()); });
      break;
    case CollectionMember::Remove:
      b.Method("Remove", VT::Empty, [](Object& o, Params& p) { Self(o).Remove(p[0]); return None(); }, {In("Key")});
      break;
  }
}

void AddCollectionMembers(TypeBuilder& b, CollectionMember first, CollectionMember last) {
  // The loop steps through the underlying ints. For example, ListOptions to Remove adds the first
  // thirteen members; if first comes after last, nothing is added.
  for (auto m = static_cast<int>(first); m <= static_cast<int>(last); ++m)
    AddCollectionMember(b, static_cast<CollectionMember>(m));
}

}  // namespace qxcgl
