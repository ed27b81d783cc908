// ChangeFlag: the change tracker of a record tree. A node has its own flag and
// an ordered list of children (one per nested record or list), so a change
// anywhere below makes every node above it report Modified. Used inside the
// library only; it is an Object so that it can travel through late-bound calls.
#ifndef QXCGL_SRC_CORE_CHANGE_FLAG_H_
#define QXCGL_SRC_CORE_CHANGE_FLAG_H_

#include <memory>
#include <string>
#include <vector>

#include "qxcgl/object.h"

namespace qxcgl {

class ChangeFlag;
using ChangeFlagPtr = std::shared_ptr<ChangeFlag>;

class ChangeFlag : public Object {
 public:
  static ChangeFlagPtr New() { return std::make_shared<ChangeFlag>(); }
  const TypeInfo* type_info() const override;

  // True when the own flag or any descendant's own flag is set.
  bool get_Modified() const;
  void put_Modified(bool modified) { own_ = modified; }
  bool get_PrivateModified() const { return own_; }
  // Clears the own flag of this node and of every descendant; children stay.
  void Reset();
  // A position n (see IsPositionIndex) returns child n, first appending
  // unkeyed children up to n; n below 1 raises 9. Any other key returns the
  // child stored under "K" & key (case-insensitive), adding it when absent.
  ChangeFlagPtr get_Item(const Variant& key);
  // Inserts a new child keyed "K" & index before position index when index
  // is at most the number of children; does nothing past the end. Raises 5
  // for index below 1 and 457 when that key is already taken.
  void Insert(int32_t index);
  // Removes the child at a position or under "K" & key; a missing child is
  // ignored. Sets the own flag either way.
  void Remove(const Variant& key);
  // An enumerator over the children, in order.
  ObjectPtr NewEnum();

  int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
  // REQUIRES: 1 <= position <= ChildCount().
  const ChangeFlagPtr& ChildAt(int32_t position) const { return children_[static_cast<size_t>(position - 1)].flag; }

 private:
  struct Child {
    std::string key;  // "" for an unkeyed child
    ChangeFlagPtr flag;
  };
  // Position (0-based) of the child under key; children_.size() when none.
  size_t Find(std::string_view key) const;

  bool own_ = false;
  std::vector<Child> children_;
};

}  // namespace qxcgl

#endif  // QXCGL_SRC_CORE_CHANGE_FLAG_H_
