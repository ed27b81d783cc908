// Members the settlement centre's collections share in shape: each set
// names its own arguments and decides whether Item is its default member.
#ifndef QXCGL_SETTLEMENT_SET_MEMBERS_H_
#define QXCGL_SETTLEMENT_SET_MEMBERS_H_

#include "qxcgl/object.h"

namespace qxcgl::settlement {

// Item(Key) -> the set's entity.
template <class Set>
void AddItem(TypeBuilder& b, bool is_default) {
  b.Get("Item", VT::Object, [](Object& o, Params& p) { return Variant(static_cast<Set&>(o).Item(p[0])); },
        {In("Key")});
  if (is_default) b.Default();
}

// ExistenceCheck(id_name, text_name), both optional -> Long.
template <class Set>
void AddExistenceCheck(TypeBuilder& b, const char* id_name, const char* text_name) {
  b.Method("ExistenceCheck", VT::Long,
           [](Object& o, Params& p) { return Variant(static_cast<Set&>(o).ExistenceCheck(p[0], p[1])); },
           {Opt(id_name), Opt(text_name)});
}

// CreateNew(Number, Name), both optional -> a new unsaved entity.
template <class Set>
void AddCreateNew(TypeBuilder& b) {
  b.Method("CreateNew", VT::Object,
           [](Object& o, Params& p) { return Variant(static_cast<Set&>(o).CreateNew(p[0], p[1])); },
           {Opt("Number"), Opt("Name")});
}

// A method of the given name that does what GetCurrent does.
template <class Set>
void AddGetCurrentAs(TypeBuilder& b, const char* name) {
  b.Method(name, VT::Object, [](Object& o, Params&) { return Variant(static_cast<Set&>(o).GetCurrent()); });
}

}  // namespace qxcgl::settlement

#endif  // QXCGL_SETTLEMENT_SET_MEMBERS_H_
