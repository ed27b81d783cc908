// PositionWalker: the walker shape shared by every live list the library
// walks by position (vector items, bag keys, change-flag children). The count
// is read at every step, so items added while walking are reached.
#ifndef QXCGL_SRC_CORE_POSITION_WALKER_H_
#define QXCGL_SRC_CORE_POSITION_WALKER_H_

#include <cstdint>

#include "qxcgl/enumerator.h"

namespace qxcgl {

class PositionWalker : public IWalkVariant {
 public:
  void Next(Variant& next, bool& more) override {
    if (position_ >= Count()) return;
    ++position_;
    next = ElementAt(position_);
    more = true;
  }
  void Skip(bool& more) override {
    if (position_ >= Count()) return;
    ++position_;
    more = true;
  }
  void Reset() override { position_ = 0; }

 protected:
  virtual int32_t Count() const = 0;
  // The element at a 1-based position, REQUIRES: 1 <= position <= Count().
  virtual Variant ElementAt(int32_t position) = 0;

 private:
  int32_t position_ = 0;
};

}  // namespace qxcgl

#endif  // QXCGL_SRC_CORE_POSITION_WALKER_H_
