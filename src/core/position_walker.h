// PositionWalker: the walker shape shared by every live list the library
// walks by position (vector items, bag keys, change-flag children). The count
// is read at every step, so items added while walking are reached. A walker
// whose position counter is narrower than a Long (the voucher lines' and
// details' 16-bit one) raises 6 on a step past its last position.
#ifndef QXCGL_SRC_CORE_POSITION_WALKER_H_
#define QXCGL_SRC_CORE_POSITION_WALKER_H_

#include <cstdint>
#include <limits>

#include "qxcgl/enumerator.h"
#include "qxcgl/error.h"

namespace qxcgl {

// The last position of a 16-bit (Integer) position counter.
constexpr int32_t kIntegerLastPosition = std::numeric_limits<int16_t>::max();

class PositionWalker : public IWalkVariant {
 public:
  explicit PositionWalker(int32_t last_position = std::numeric_limits<int32_t>::max())
      : last_position_(last_position) {}

  void Next(Variant& next, bool& more) override {
    if (position_ >= Count()) return;
    Step();
    next = ElementAt(position_);
    more = true;
  }
  void Skip(bool& more) override {
    if (position_ >= Count()) return;
    Step();
    more = true;
  }
  void Reset() override { position_ = 0; }

 protected:
  virtual int32_t Count() const = 0;
  // The element at a 1-based position, REQUIRES: 1 <= position <= Count().
  virtual Variant ElementAt(int32_t position) = 0;

 private:
  void Step() {
    if (position_ == last_position_) Raise(err::kOverflow);
    ++position_;
  }

  int32_t last_position_;
  int32_t position_ = 0;
};

}  // namespace qxcgl

#endif  // QXCGL_SRC_CORE_POSITION_WALKER_H_
