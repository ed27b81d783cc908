/*
 * Implements the change-tracking tree, where each node holds its own flag and an ordered list of
 * children that are either unkeyed or keyed "K" & key. Modified is computed by walking down the
 * tree, and Reset clears flags downward. Item creates children on first access, so reading a path
 * also builds it. Remove marks the node itself modified, and NewEnum walks the children through a
 * PositionWalker that reads them by 1-based position.
 */
#include "core/change_flag.h"

#include <algorithm>

#include "core/index_kind.h"
#include "core/position_walker.h"
#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl {
namespace {

// The key a caller's key is stored under: "K" & key, where Null and Empty
// add nothing, as they do in a text concatenation.
std::string StoredKey(const Variant& key) {
  // For example, the key "ab" is stored as "Kab", and a Null or Empty key is stored as just "K".
  std::string stored = "K";
  if (!key.IsEmptyOrNull()) stored += CStr(key);
  return stored;
}

class ChildWalker : public PositionWalker {
 public:
  explicit ChildWalker(ChangeFlagPtr node) : node_(std::move(node)) {}

 protected:
  int32_t Count() const override { return node_->ChildCount(); }
  Variant ElementAt(int32_t position) override { return Variant(node_->ChildAt(position)); }

 private:
  ChangeFlagPtr node_;
};

}  // namespace

bool ChangeFlag::get_Modified() const {
  // Returns as soon as the own flag is set; otherwise it recurses into each child and stops at the
  // first modified one.
  return own_ || std::any_of(children_.begin(), children_.end(),
                             [](const Child& c) { return c.flag->get_Modified(); });
}

void ChangeFlag::Reset() {
  own_ = false;
  for (const Child& c : children_) c.flag->Reset();
}

size_t ChangeFlag::Find(std::string_view key) const {
  // Unkeyed children have an empty key and never match here; stored keys always start with "K", so
  // a keyed child never has an empty key.
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const Child& c) { return !c.key.empty() && EqualsNoCase(c.key, key); });
  return static_cast<size_t>(it - children_.begin());
}

ChangeFlagPtr ChangeFlag::get_Item(const Variant& key) {
  // For position 3 on a node with one child, two unkeyed children are appended and the third child
  // is returned.
  if (IsPositionIndex(key)) {
    const int32_t n = CLng(key);
    if (n < 1) Raise(err::kSubscript);
    while (ChildCount() < n) children_.push_back(Child{{}, New()});
    return ChildAt(n);
  }
  std::string stored = StoredKey(key);
  size_t at = Find(stored);
  // When the key is absent, at equals the old size, which is exactly the index of the child just
  // appended, so the return below yields that new child.
  if (at == children_.size()) children_.push_back(Child{std::move(stored), New()});
  return children_[at].flag;
}

void ChangeFlag::Insert(int32_t index) {
  // ChildCount()+1 also counts as past the end, so Insert never appends. This test runs before the
  // below-1 test, so index 0 on an empty node still raises.
  if (index > ChildCount()) return;
  if (index < 1) Raise(err::kInvalidCall);
  // The child is keyed by its position at insertion time; for example, Insert(2) adds "K2", and
  // that key stays fixed when later changes shift positions.
  std::string stored = StoredKey(Variant(index));
  if (Find(stored) != children_.size()) Raise(err::kDuplicateKey);
  children_.insert(children_.begin() + (index - 1), Child{std::move(stored), New()});
}

void ChangeFlag::Remove(const Variant& key) {
  if (IsPositionIndex(key)) {
    // Compare before rounding so that a far-off number is simply missing.
    const double d = CDbl(key);
    // Only values between -1 and ChildCount()+1 reach CLng, and the inner test then drops any
    // result outside 1..ChildCount().
    if (d > -1 && d < ChildCount() + 1) {
      const int32_t n = CLng(key);
      if (n >= 1 && n <= ChildCount()) children_.erase(children_.begin() + (n - 1));
    }
  } else {
    size_t at = Find(StoredKey(key));
    if (at != children_.size()) children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // This is set even when no child was removed, so removing a missing key still makes the node
  // report Modified.
  own_ = true;
}

ObjectPtr ChangeFlag::NewEnum() {
  // The walker holds a shared pointer to this node, which keeps the node alive while the
  // enumerator exists; shared_from_this needs the node to be owned by a shared_ptr, as New
  // provides.
  return MakeEnumerator(std::make_shared<ChildWalker>(std::static_pointer_cast<ChangeFlag>(shared_from_this())));
}

const TypeInfo* ChangeFlag::type_info() const {
  static const TypeInfo info = [] {
    auto self = [](Object& o) -> ChangeFlag& { return static_cast<ChangeFlag&>(o); };
    return TypeBuilder("ChangeFlag", false, false)
        .Get("Modified", VT::Boolean, [=](Object& o, Params&) { return Variant(self(o).get_Modified()); })
        .Let("Modified", VT::Boolean,
             [=](Object& o, Params& p) {
               self(o).put_Modified(CBool(p.value()));
               return Variant();
             })
        .Get("PrivateModified", VT::Boolean, [=](Object& o, Params&) { return Variant(self(o).get_PrivateModified()); })
        .Method("Reset", VT::Empty,
                [=](Object& o, Params&) {
                  self(o).Reset();
                  return Variant();
                })
        .Get("Item", VT::Object, [=](Object& o, Params& p) { return Variant(self(o).get_Item(p[0])); }, {In("Key")})
        .Method("Insert", VT::Empty,
                [=](Object& o, Params& p) {
                  self(o).Insert(CLng(p[0]));
                  return Variant();
                },
                {In("Index", VT::Long)})
        .Method("Remove", VT::Empty,
                [=](Object& o, Params& p) {
                  self(o).Remove(p[0]);
                  return Variant();
                },
                {In("Key")})
        .Method("NewEnum", VT::Object, [=](Object& o, Params&) { return Variant(self(o).NewEnum()); })
        .Enumerator()
        .Build();
  }();
  return &info;
}

}  // namespace qxcgl
