// The change tracker: positional and keyed children, Insert / Remove /
// Reset, and a change deep in the tree reaching every node above it.
#include "core/change_flag.h"

#include <gtest/gtest.h>

#include "drain.h"
#include "support/test_util.h"

namespace qxcgl {
namespace {

using testing::Drain;
using testing::ErrorOf;

// Gathers the children in enumeration order by draining NewEnum and casting each element back to a
// ChangeFlag.
std::vector<ChangeFlagPtr> Children(const ChangeFlagPtr& node) {
  std::vector<ChangeFlagPtr> out;
  for (const Variant& v : Drain(node->NewEnum())) out.push_back(ObjectAs<ChangeFlag>(v));
  return out;
}

TEST(ChangeFlagItem, NumberCreatesChildrenUpToThatPosition) {
  auto node = ChangeFlag::New();
  // Asking an empty node for position 3 creates positions 1 to 3 at once, so three children exist
  // afterwards and the last one is returned.
  ChangeFlagPtr third = node->get_Item(Variant(int32_t{3}));
  std::vector<ChangeFlagPtr> kids = Children(node);
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(kids[2], third);
  // Positions compare by numeric value, so Integer 3 and Double 1.0 reach the same children that
  // Long 3 and Long 1 do.
  EXPECT_EQ(node->get_Item(Variant(int16_t{3})), third) << "an existing position is returned, not added";
  EXPECT_EQ(node->get_Item(Variant(1.0)), kids[0]);
  EXPECT_EQ(node->ChildCount(), 3);
  EXPECT_FALSE(node->get_Modified()) << "creating children marks nothing";
  // Position 0 lies below the first position and raises kSubscript.
  EXPECT_EQ(ErrorOf([&] { node->get_Item(Variant(int32_t{0})); }), err::kSubscript);
}

TEST(ChangeFlagItem, KeysAreCaseInsensitiveAndNeverDuplicated) {
  auto node = ChangeFlag::New();
  ChangeFlagPtr entries = node->get_Item(Variant("_Entries"));
  // Keys are matched without case, so "_ENTRIES" returns the child made for "_Entries".
  EXPECT_EQ(node->get_Item(Variant("_ENTRIES")), entries);
  EXPECT_NE(node->get_Item(Variant("_Details")), entries);
  EXPECT_EQ(node->ChildCount(), 2);

  // Text "1" is the key "K1", not position 1.
  ChangeFlagPtr keyed_one = node->get_Item(Variant("1"));
  // Keyed children also take positions in creation order: "_Entries" is position 1, "_Details"
  // position 2, and the text "1" adds a third child, so Long 1 still returns the first one
  // created.
  EXPECT_EQ(node->ChildCount(), 3);
  EXPECT_EQ(node->get_Item(Variant(int32_t{1})), entries);
  EXPECT_NE(keyed_one, entries);
}

TEST(ChangeFlagModified, ADeepChangeReachesEveryNodeAbove) {
  auto voucher = ChangeFlag::New();
  auto entries = voucher->get_Item(Variant("_Entries"));
  auto line = entries->get_Item(Variant(int32_t{2}));
  auto details = line->get_Item(Variant("_Details"));
  auto detail = details->get_Item(Variant(int32_t{1}));

  // Marking the deepest node makes Modified true on every ancestor, while PrivateModified stays
  // false on each of them.
  detail->put_Modified(true);
  for (const ChangeFlagPtr& n : {voucher, entries, line, details}) {
    EXPECT_TRUE(n->get_Modified());
    EXPECT_FALSE(n->get_PrivateModified());
  }
  // Position 1 was created only because position 2 was asked for, and it is not on the marked
  // path.
  EXPECT_FALSE(entries->get_Item(Variant(int32_t{1}))->get_Modified()) << "a sibling stays clean";

  // Reset clears the marks through the whole subtree, down to the deepest node, yet keeps every
  // child as the same object.
  voucher->Reset();
  EXPECT_FALSE(voucher->get_Modified());
  EXPECT_FALSE(detail->get_PrivateModified());
  EXPECT_EQ(entries->get_Item(Variant(int32_t{2})), line) << "Reset keeps the children";

  // A node marked directly gets its own private mark; clearing it again makes Modified false,
  // because no child is marked any more.
  voucher->put_Modified(true);
  EXPECT_TRUE(voucher->get_PrivateModified());
  voucher->put_Modified(false);
  EXPECT_FALSE(voucher->get_Modified());
}

TEST(ChangeFlagRemove, RemovesByPositionOrKeyAndAlwaysMarks) {
  struct Case {
    const char* what;
    Variant key;
    // One-based position in the child list before Remove.
    int removed_position;  // 0: nothing removed
  };
  // Each node below holds position 1, position 2 and the "_Details" child as position 3; numbers
  // pick a position, text picks a key ignoring case.
  const Case cases[] = {
      {"position", Variant(int32_t{2}), 2},
      {"key in another case", Variant("_details"), 3},
      {"missing position", Variant(int32_t{9}), 0},
      {"far-off position", Variant(1e12), 0},
      {"missing key", Variant("_Nothing"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = ChangeFlag::New();
    node->get_Item(Variant(int32_t{2}));
    node->get_Item(Variant("_Details"));
    std::vector<ChangeFlagPtr> before = Children(node);

    node->Remove(c.key);
    // Remove sets the node's private mark even when nothing was removed.
    EXPECT_TRUE(node->get_PrivateModified());
    // Applies the expected removal to the snapshot, turning the one-based position into a vector
    // offset.
    if (c.removed_position != 0) before.erase(before.begin() + (c.removed_position - 1));
    EXPECT_EQ(Children(node), before);
  }
}

TEST(ChangeFlagInsert, InsertsAKeyedChildBeforeThePosition) {
  auto node = ChangeFlag::New();
  ChangeFlagPtr first = node->get_Item(Variant(int32_t{1}));
  ChangeFlagPtr second = node->get_Item(Variant(int32_t{2}));

  // Insert(2) places a new child before position 2 and stores it under the key "K2", which the
  // text "2" reaches; Insert marks nothing.
  node->Insert(2);
  std::vector<ChangeFlagPtr> kids = Children(node);
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(kids[0], first);
  EXPECT_EQ(kids[2], second);
  EXPECT_EQ(node->get_Item(Variant("2")), kids[1]) << "stored under \"K\" & index";
  EXPECT_FALSE(node->get_Modified());

  // Position 4 is past the three children and adds nothing; a second Insert(2) would reuse "K2"
  // and fails with kDuplicateKey, position 0 fails with kInvalidCall, and neither failure changes
  // the count.
  node->Insert(4);
  EXPECT_EQ(node->ChildCount(), 3) << "past the end: nothing";
  EXPECT_EQ(ErrorOf([&] { node->Insert(2); }), err::kDuplicateKey);
  EXPECT_EQ(ErrorOf([&] { node->Insert(0); }), err::kInvalidCall);
  EXPECT_EQ(node->ChildCount(), 3);
}

TEST(ChangeFlagLateBound, MembersByName) {
  auto node = ChangeFlag::New();
  const Variant v(node);
  // Names such as "modified" and "_entries" show that late-bound members and keys are matched
  // without case.
  Variant child = GetProp(v, "Item", {"_Entries"});
  EXPECT_EQ(ObjectAs<ChangeFlag>(child), node->get_Item(Variant("_Entries")));
  LetProp(child, "Modified", Variant(true));
  EXPECT_EQ(GetProp(v, "Modified"), Variant(true));
  EXPECT_EQ(GetProp(v, "PrivateModified"), Variant(false));
  Call(v, "Reset");
  EXPECT_EQ(GetProp(v, "modified"), Variant(false));
  // Insert(1) adds a keyed child and Remove drops "_Entries", so one child is left and Remove's
  // private mark is set.
  Call(v, "Insert", {int32_t{1}});
  Call(v, "Remove", {"_entries"});
  EXPECT_EQ(node->ChildCount(), 1);
  EXPECT_EQ(GetProp(v, "PrivateModified"), Variant(true));
  int count = 0;
  for (const Variant& c : Each(v)) count += ObjectAs<ChangeFlag>(c) ? 1 : 0;
  EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace qxcgl
