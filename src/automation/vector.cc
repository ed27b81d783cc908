/*
 * Keeps a growable list of Variants addressed by 32-bit indices that start at a settable lower
 * bound, and exposes it to late-bound callers through a member table. Every index is turned into a
 * 0-based offset by subtracting the lower bound. Every change that grows the list or moves its
 * bound is checked by CheckBounds first, so the upper bound always fits in int32.
 */
#include "qxcgl/vector.h"

#include <limits>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl {

VectorPtr Vector::New(int32_t lower_bound) {
  auto v = std::make_shared<Vector>();
  v->SetLowerBound(lower_bound);
  return v;
}

// Works in int64 so that lower + count - 1 cannot wrap. For example, lower 2147483647 with 2 items
// gives upper 2147483648, which raises overflow, while an empty list at lower 0 gives upper -1,
// which passes.
void Vector::CheckBounds(int64_t lower, size_t count) {
  const int64_t upper = lower + static_cast<int64_t>(count) - 1;
  if (upper < std::numeric_limits<int32_t>::min() || upper > std::numeric_limits<int32_t>::max())
    Raise(err::kOverflow);
}

void Vector::SetLowerBound(int32_t lb) {
  CheckBounds(lb, items_.size());
  lower_ = lb;
}

// With lower bound 1, index 3 gives offset 2; any index below the lower bound, or at or past lower
// + Count(), raises subscript.
size_t Vector::Offset(int32_t index) const {
  int64_t off = int64_t{index} - lower_;
  if (off < 0 || off >= Count()) Raise(err::kSubscript);
  return static_cast<size_t>(off);
}

int32_t Vector::Add(Variant value) {
  CheckBounds(lower_, items_.size() + 1);
  items_.push_back(std::move(value));
  return UpperBound();
}

void Vector::Insert(int32_t index, Variant value) {
  int64_t off = int64_t{index} - lower_;
  // Unlike Offset, this accepts off == Count(), so a value can be inserted one past the current
  // upper bound, which appends it.
  if (off < 0 || off > Count()) Raise(err::kSubscript);
  CheckBounds(lower_, items_.size() + 1);
  items_.insert(items_.begin() + off, std::move(value));
}

void Vector::Remove(int32_t index, int32_t count) {
  if (count < 0) Raise(err::kInvalidCall);
  // A zero count returns before the index is checked, so any index is accepted in that case.
  if (count == 0) return;
  size_t first = Offset(index);
  // A range that runs past the last item raises subscript before anything is erased, leaving the
  // list unchanged.
  if (first + static_cast<size_t>(count) > items_.size()) Raise(err::kSubscript);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(first),
               items_.begin() + static_cast<std::ptrdiff_t>(first + static_cast<size_t>(count)));
}

const Variant& Vector::Item(int32_t index) const { return items_[Offset(index)]; }

void Vector::SetItem(int32_t index, Variant value) { items_[Offset(index)] = std::move(value); }

const TypeInfo* Vector::type_info() const {
  static const TypeInfo info = [] {
    auto self = [](Object& o) -> Vector& { return static_cast<Vector&>(o); };
    // When Remove is called without Count, it removes one item; Item is the default member and can
    // be assigned through both Let and Set.
    return TypeBuilder("Vector", false, false)
        .Get("Count", VT::Long, [=](Object& o, Params&) { return Variant(self(o).Count()); })
        .Get("LowerBound", VT::Long, [=](Object& o, Params&) { return Variant(self(o).LowerBound()); })
        .Let("LowerBound", VT::Long, [=](Object& o, Params& p) { self(o).SetLowerBound(CLng(p.value())); return Variant(); })
        .Get("UpperBound", VT::Long, [=](Object& o, Params&) { return Variant(self(o).UpperBound()); })
        .Method("Add", VT::Long, [=](Object& o, Params& p) { return Variant(self(o).Add(p[0])); }, {In("Value")})
        .Method("Insert", VT::Empty, [=](Object& o, Params& p) { self(o).Insert(CLng(p[0]), p[1]); return Variant(); },
                {In("Index", VT::Long), In("Value")})
        .Method("Remove", VT::Empty,
                [=](Object& o, Params& p) { self(o).Remove(CLng(p[0]), p.missing(1) ? 1 : CLng(p[1])); return Variant(); },
                {In("Index", VT::Long), Opt("Count", VT::Long)})
        .Get("Item", VT::Variant, [=](Object& o, Params& p) { return self(o).Item(CLng(p[0])); }, {In("Index", VT::Long)})
        .Default()
        .Let("Item", VT::Variant, [=](Object& o, Params& p) { self(o).SetItem(CLng(p[0]), p.value()); return Variant(); },
             {In("Index", VT::Long)})
        .Set("Item", [=](Object& o, Params& p) { self(o).SetItem(CLng(p[0]), p.value()); return Variant(); },
             {In("Index", VT::Long)})
        .Build();
  }();
  return &info;
}

}  // namespace qxcgl
