/*
 * Wraps an IWalkVariant walker as an automation Enumerator object with Next, Skip and Reset. Each
 * obtains one from a collection, either directly or through the collection's new-enum member.
 */
#include "qxcgl/enumerator.h"

#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl {

bool Enumerator::Next(Variant& out) {
  bool more = false;
  Variant next;
  walker_->Next(next, more);
  // After the last element, out keeps its previous value, since only a successful step overwrites
  // it.
  if (more) out = std::move(next);
  return more;
}

bool Enumerator::Skip() {
  bool more = false;
  walker_->Skip(more);
  return more;
}

void Enumerator::Reset() { walker_->Reset(); }

const TypeInfo* Enumerator::type_info() const {
  static const TypeInfo info = [] {
    auto self = [](Object& o) -> Enumerator& { return static_cast<Enumerator&>(o); };
    return TypeBuilder("Enumerator", false, false)
        // Next(element) → True while elements remain; element receives the next one.
        .Method("Next", VT::Boolean, [=](Object& o, Params& p) { return Variant(self(o).Next(p[0])); },
                {Ref("Element")})
        .Method("Skip", VT::Boolean, [=](Object& o, Params&) { return Variant(self(o).Skip()); })
        .Method("Reset", VT::Empty, [=](Object& o, Params&) { self(o).Reset(); return Variant(); })
        .Build();
  }();
  return &info;
}

ObjectPtr MakeEnumerator(std::shared_ptr<IWalkVariant> walker) {
  return std::make_shared<Enumerator>(std::move(walker));
}

// Both Empty and Null count as missing and give the fallback.
Variant ValueOrDefault(const Variant& v, const Variant& fallback) { return v.IsEmptyOrNull() ? fallback : v; }

Each::Each(const Variant& collection) {
  enumerator_ = ObjectAs<Enumerator>(collection);
  if (enumerator_) return;
  // Anything that is not already an Enumerator is asked for one through kDispIdNewEnum; a result
  // of any other type raises kNoSuchMember.
  Variant e = Deref(collection).InvokeId(kDispIdNewEnum, CallKind::Method, {});
  enumerator_ = ObjectAs<Enumerator>(e);
  if (!enumerator_) Raise(err::kNoSuchMember);
}

}  // namespace qxcgl
