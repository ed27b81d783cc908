// Vector: an ordered list of values with a settable lower bound, carrying
// nested records (_Entries, _Details, _Columns, ...).
//
// Both bounds are Longs: LowerBound..UpperBound (LowerBound - 1 for an empty
// vector) always lies within the Long range. A change that would take a
// bound outside it raises 6 (overflow) and changes nothing.
#ifndef QXCGL_VECTOR_H_
#define QXCGL_VECTOR_H_

#include <vector>

#include "qxcgl/object.h"

#pragma GCC visibility push(default)
namespace qxcgl {

class Vector;
using VectorPtr = std::shared_ptr<Vector>;

class Vector : public Object {
 public:
  // A new empty vector; its lower bound is 0 until set. 6 for the lowest
  // Long, whose upper bound (one below it) cannot be represented.
  static VectorPtr New(int32_t lower_bound = 0);
  const TypeInfo* type_info() const override;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int32_t LowerBound() const { return lower_; }
  // 6 when the upper bound would leave the Long range.
  void SetLowerBound(int32_t lb);
  int32_t UpperBound() const { return lower_ + (Count() - 1); }
  // Appends; returns the new item's index. 6 past the Long range.
  int32_t Add(Variant value);
  // Inserts before index (index = UpperBound + 1 appends); otherwise 9.
  // 6 when the upper bound would leave the Long range.
  void Insert(int32_t index, Variant value);
  // Removes count items from index; 9 when the range leaves the vector.
  void Remove(int32_t index, int32_t count = 1);
  // 9 outside LowerBound..UpperBound.
  const Variant& Item(int32_t index) const;
  void SetItem(int32_t index, Variant value);

 private:
  size_t Offset(int32_t index) const;
  // Raises 6 unless a vector of `count` items from `lower` has both bounds
  // within the Long range.
  static void CheckBounds(int64_t lower, size_t count);
  std::vector<Variant> items_;
  int32_t lower_ = 0;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_VECTOR_H_
