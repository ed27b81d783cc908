/*
 * Adds the late-bound members of the entity protocol to a TypeBuilder, one EntityMember per call.
 * Each member is a lambda that treats the dispatched object as an Entity and forwards to its typed
 * method. Optional and Variant arguments are converted here before the call.
 */
#include "core/entity_members.h"

#include "qxcgl/error.h"
#include "qxcgl/properties.h"

namespace qxcgl {
namespace {

// This is an unchecked cast: every member added here requires the object to be an Entity.
Entity& Self(Object& o) { return static_cast<Entity&>(o); }

DictionaryPtr AsRecord(const Variant& v) {
  // Missing, Empty and Nothing all give a null record. Any other value that is no dictionary, such
  // as a string, raises a type mismatch.
  if (v.IsMissing() || v.IsEmpty() || v.IsNothing()) return nullptr;
  DictionaryPtr d = ObjectAs<Dictionary>(v);
  if (!d) Raise(err::kTypeMismatch);
  return d;
}

}  // namespace

void AddEntityMember(TypeBuilder& b, EntityMember m) {
  switch (m) {
    case EntityMember::ForbiddenOffline:
      b.Get("ForbiddenOffline", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).get_ForbiddenOffline()); });
      break;
    case EntityMember::QueryStatus:
      b.Get("QueryStatus", VT::String, [](Object& o, Params&) { return Variant(Self(o).get_QueryStatus()); });
      break;
    case EntityMember::Construct:
      b.Method("Construct", VT::Empty,
               [](Object& o, Params& p) {
                 // A missing xa, or one that is no object, passes a null context.
                 Self(o).Construct(AsRecord(p[0]), p.missing(1) || !p[1].IsObject() ? nullptr : p[1].AsObject());
                 return Variant();
               },
               {Ref("dict", VT::Object), OptRef("xa", VT::Object)});
      break;
    case EntityMember::Modified:
      b.Get("Modified", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).get_Modified()); });
      break;
    case EntityMember::MarkModified:
      // This reads the bag's own modified mark. The Modified row reads the bag's change flag
      // instead.
      b.Get("Modified", VT::Boolean,
            [](Object& o, Params&) { return Variant(Required(Self(o).get_Properties()).get_Modified()); });
      break;
    case EntityMember::Properties:
    case EntityMember::PlainProperties:
      b.Get("Properties", VT::Object, [](Object& o, Params&) {
        // get_Properties builds a pending bag first, so Nothing comes back only when there is no
        // bag at all.
        std::shared_ptr<Properties> bag = Self(o).get_Properties();
        return bag ? Variant(bag) : Variant::Nothing();
      });
      // Only the Properties row becomes the default member.
      if (m == EntityMember::Properties) b.Default();
      break;
    case EntityMember::Refresh:
      b.Method("Refresh", VT::Empty, [](Object& o, Params&) { Self(o).Refresh(); return Variant(); });
      break;
    case EntityMember::SaveChanges:
      b.Method("SaveChanges", VT::Empty, [](Object& o, Params&) { Self(o).SaveChanges(); return Variant(); });
      break;
    case EntityMember::CancelChanges:
      b.Method("CancelChanges", VT::Empty, [](Object& o, Params&) { Self(o).CancelChanges(); return Variant(); });
      break;
    case EntityMember::Clone:
      b.Method("Clone", VT::Object, [](Object& o, Params&) { return Variant(Self(o).CloneEntity()); });
      break;
  }
}

void AddEntityId(TypeBuilder& b, const char* name) {
  b.Get(name, VT::Long, [](Object& o, Params&) { return Variant(Self(o).id()); });
}

void AddTransactionContext(TypeBuilder& b) {
  b.Method("SetTransactionContext", VT::Empty,
           [](Object& o, Params& p) {
             // Unlike the Entity members, this cast is checked: an object that holds no
             // transaction context throws std::bad_cast.
             dynamic_cast<TransactionContextHolder&>(o).SetTransactionContext(p[0].IsObject() ? p[0].AsObject() : nullptr);
             return Variant();
           },
           {In("xa", VT::Object)});
  // The method is registered under the ISetXactContext interface.
  b.OfInterface("ISetXactContext");
}

}  // namespace qxcgl
