/*
 * Binds Next, Skip and Reset by name onto a class implementing IWalkVariant, converting the
 * caller's by-reference MoreElements to bool on the way in and writing it back after the call.
 */
#include "refdata/walker_members.h"

#include "qxcgl/convert.h"
#include "qxcgl/enumerator.h"

namespace qxcgl {
namespace {

// A dynamic_cast to a reference throws std::bad_cast when the object does not implement
// IWalkVariant.
IWalkVariant& Walker(Object& o) { return dynamic_cast<IWalkVariant&>(o); }

}  // namespace

void AddWalkerMembers(TypeBuilder& b) {
  b.Method("Next", VT::Empty,
           [](Object& o, Params& p) {
             bool more = CBool(p[1]);
             Walker(o).Next(p[0], more);
             p[1] = Variant(more);
             return Variant();
           },
           {Ref("NextElement"), Ref("MoreElements", VT::Boolean)});
  b.Method("Skip", VT::Empty,
           [](Object& o, Params& p) {
             bool more = CBool(p[0]);
             Walker(o).Skip(more);
             p[0] = Variant(more);
             return Variant();
           },
           {Ref("MoreElements", VT::Boolean)});
  b.Method("Reset", VT::Empty, [](Object& o, Params&) {
    Walker(o).Reset();
    return Variant();
  });
}

}  // namespace qxcgl
