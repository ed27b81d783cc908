// Enumerators: the walker call-back interface (IWalkVariant), the standard
// enumerator made from a walker, and C++ range-for over any collection.
#ifndef QXCGL_ENUMERATOR_H_
#define QXCGL_ENUMERATOR_H_

#include <memory>

#include "qxcgl/object.h"

#pragma GCC visibility push(default)
namespace qxcgl {

// A walker hands out elements one by one.
class IWalkVariant {
 public:
  virtual ~IWalkVariant() = default;
  // Sets next and more = true; leaves both unchanged when exhausted.
  virtual void Next(Variant& next, bool& more) = 0;
  // Passes over one element and sets more = true; nothing when exhausted.
  virtual void Skip(bool& more) = 0;
  virtual void Reset() = 0;
};

// The standard enumerator (IEnumVARIANT): Next, Skip, Reset over a walker.
class Enumerator : public Object {
 public:
  explicit Enumerator(std::shared_ptr<IWalkVariant> walker) : walker_(std::move(walker)) {}
  const TypeInfo* type_info() const override;
  // False when exhausted.
  bool Next(Variant& out);
  bool Skip();
  void Reset();

 private:
  std::shared_ptr<IWalkVariant> walker_;
};

// The enumerator factory.
ObjectPtr MakeEnumerator(std::shared_ptr<IWalkVariant> walker);

// value-or-default: v unless it is Null or Empty, then fallback.
Variant ValueOrDefault(const Variant& v, const Variant& fallback);

// Range-for over an enumerator, or over an object's enumerator (its member of
// dispatch id -4):
//   for (const Variant& account : Each(accountSet)) ...
class Each {
 public:
  explicit Each(const Variant& collection);
  class iterator {
   public:
    iterator() = default;
    explicit iterator(Enumerator* e) : e_(e) { ++*this; }
    const Variant& operator*() const { return current_; }
    iterator& operator++() {
      if (e_ && !e_->Next(current_)) e_ = nullptr;
      return *this;
    }
    bool operator!=(const iterator& o) const { return e_ != o.e_; }

   private:
    Enumerator* e_ = nullptr;
    Variant current_;
  };
  iterator begin() { return iterator(enumerator_.get()); }
  iterator end() { return iterator(); }

 private:
  std::shared_ptr<Enumerator> enumerator_;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_ENUMERATOR_H_
