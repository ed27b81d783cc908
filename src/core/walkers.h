// Walkers: the IWalkVariant call-backs behind every enumerator of the
// library, turned into standard enumerators with MakeEnumerator. Three kinds:
// over a recordset (collections filled by a list query), over a Vector of
// record dictionaries (lines and sub-records inside a parent record), and
// over the keys of a property bag. A collection supplies only how its
// element is built.
#ifndef QXCGL_SRC_CORE_WALKERS_H_
#define QXCGL_SRC_CORE_WALKERS_H_

#include <functional>

#include "core/change_flag.h"
#include "core/position_walker.h"
#include "core/record_helpers.h"
#include "qxcgl/dictionary.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/properties.h"
#include "qxcgl/recordset.h"
#include "qxcgl/vector.h"

namespace qxcgl {

// Walks a private clone of a recordset, so the collection's own cursor never
// moves and a later Refresh of the collection does not reach the walk. A
// forward-only recordset, which has no clones, is walked itself.
// REQUIRES: Init before any other call, as for every walker below.
class WalkRecordset {
 public:
  // Builds the element of one row; raised once per element handed out.
  std::function<Variant(DictionaryPtr row)> OnCreateObject;

  // Keeps a clone of rs placed on its first row. Raises 3704 for a closed rs.
  void Init(const Recordset& rs);
  // Nothing at end of file; otherwise the row's element, then moves on.
  void DoNext(Variant& next, bool& more);
  void DoSkip(bool& more);
  void DoReset();

 private:
  RecordsetPtr copy_;
  RowReader reader_;
};

// Builds the element of a recordset collection from a row dictionary and the
// collection's transaction context (which may be nullptr).
using RowElementFactory = std::function<Variant(DictionaryPtr row, const ObjectPtr& context)>;

// The walker of every recordset collection: an entity per row, constructed
// over the row's dictionary with the collection's context.
class RecordsetWalker : public IWalkVariant {
 public:
  explicit RecordsetWalker(RowElementFactory make);
  // The row handler refers to this walker, which therefore stays in place.
  RecordsetWalker(const RecordsetWalker&) = delete;
  RecordsetWalker& operator=(const RecordsetWalker&) = delete;
  void Init(const Recordset& rs, ObjectPtr context);

  void Next(Variant& next, bool& more) override { walk_rs_.DoNext(next, more); }
  void Skip(bool& more) override { walk_rs_.DoSkip(more); }
  void Reset() override { walk_rs_.DoReset(); }

 private:
  WalkRecordset walk_rs_;
  ObjectPtr context_;
  RowElementFactory make_;
};

// Builds the element of a vector collection over one item dictionary and the
// change flag the element reports its writes to.
using ItemElementFactory = std::function<Variant(DictionaryPtr item, ChangeFlagPtr flag)>;

// Which change flag an item's element gets.
enum class ItemFlag {
  kPositionalChild,  // the child of the collection's flag at the item's position
  kShared,           // the collection's flag itself
};

// The walker of every vector collection. Works on the parent's vector
// itself: a Nothing item is replaced by a new empty Dictionary, which stays
// in the vector. Positions run from 1 and map to the vector's lower bound;
// an item that holds no object raises 424, one that holds another kind of
// object 13. Next and Skip raise 91 while the walker has no vector, and 6 on
// a step past last_position (see PositionWalker).
class VectorWalker : public PositionWalker {
 public:
  explicit VectorWalker(ItemElementFactory make, ItemFlag which = ItemFlag::kPositionalChild,
                        int32_t last_position = std::numeric_limits<int32_t>::max());
  void Init(VectorPtr items, ChangeFlagPtr flag);

 protected:
  int32_t Count() const override { return Required(items_).Count(); }
  Variant ElementAt(int32_t position) override;

 private:
  ItemElementFactory make_;
  ItemFlag which_;
  VectorPtr items_;
  ChangeFlagPtr flag_;
};

// One Property per key of a bag, in key order.
class WalkProperty : public PositionWalker {
 public:
  void Init(PropertiesPtr bag) { bag_ = std::move(bag); }

 protected:
  int32_t Count() const override { return bag_->get_Count(); }
  Variant ElementAt(int32_t position) override;

 private:
  PropertiesPtr bag_;
};

// The standard enumerators a collection's NewEnum returns.
ObjectPtr EnumerateRows(const Recordset& rs, ObjectPtr context, RowElementFactory make);
ObjectPtr EnumerateItems(VectorPtr items, ChangeFlagPtr flag, ItemElementFactory make,
                         ItemFlag which = ItemFlag::kPositionalChild,
                         int32_t last_position = std::numeric_limits<int32_t>::max());
ObjectPtr EnumerateProperties(PropertiesPtr bag);

}  // namespace qxcgl

#endif  // QXCGL_SRC_CORE_WALKERS_H_
