/*
 * Helpers for record lists that keep dictionaries in a Vector beside a ChangeFlag: they fetch a
 * record by position, resize the list, remove and add records, and enumerate them. Resize, Remove
 * and Add each mark the flag modified. Two further helpers give a type read-only Modified and
 * Properties getters.
 */
#include "vouchers/record_list.h"

#include "core/record_helpers.h"
#include "qxcgl/collection.h"
#include "qxcgl/entity.h"
#include "qxcgl/error.h"
#include "qxcgl/properties.h"

namespace qxcgl::record_list {

// An empty slot gets a new dictionary, stored back so that later reads return the same one. An
// object that is not a Dictionary raises a type mismatch.
DictionaryPtr RecordAt(Vector& items, int32_t index) {
  const Variant& item = items.Item(index);
  if (item.IsObject() && item.AsObject()) {
    DictionaryPtr record = ObjectAs<Dictionary>(item);
    if (!record) Raise(err::kTypeMismatch);
    return record;
  }
  DictionaryPtr record = Dictionary::New();
  items.SetItem(index, Variant(record));
  return record;
}

void Resize(Vector& items, ChangeFlag& flag, int32_t n, bool drop_flags) {
  const int32_t count = items.Count();
  if (n < count) {
    // With 5 items and n = 3, Remove(4, 2) drops positions 4 and 5, and drop_flags clears the
    // flags at 5 and then 4.
    items.Remove(n + 1, count - n);
    if (drop_flags) {
      for (int32_t position = count; position > n; --position) flag.Remove(Variant(position));
    }
  } else {
    // Growing appends empty dictionaries until the count reaches n.
    for (int32_t i = count; i < n; ++i) items.Add(Variant(Dictionary::New()));
  }
  flag.put_Modified(true);
}

void Remove(Vector& items, ChangeFlag& flag, int32_t index) {
  items.Remove(index, 1);
  flag.Remove(Variant(index));
  flag.put_Modified(true);
}

void Add(Vector& items, ChangeFlag& flag, const Variant& index, Insertion how) {
  if (index.IsMissing()) {
    items.Add(Variant(Dictionary::New()));
  } else {
    // A non-whole index raises a type mismatch. kVectorInsert uses the Vector's own Insert, and
    // any other choice goes through InsertIntoVector.
    if (!IsWholeNumberKey(index)) Raise(err::kTypeMismatch);
    if (how == Insertion::kVectorInsert)
      items.Insert(CLng(index), Variant(Dictionary::New()));
    else
      InsertIntoVector(items, CLng(index), Variant(Dictionary::New()));
  }
  flag.put_Modified(true);
}

ObjectPtr Enumerate(VectorPtr items, ChangeFlagPtr flag, ItemElementFactory make) {
  return EnumerateItems(std::move(items), std::move(flag), std::move(make), ItemFlag::kPositionalChild,
                        kIntegerLastPosition);
}

void AddViewModified(TypeBuilder& b) {
  b.Get("Modified", VT::Boolean, [](Object& o, Params&) {
    return Variant(static_cast<BagObject&>(o).get_Properties()->get_ChangeFlag()->get_Modified());
  });
}

void AddViewProperties(TypeBuilder& b) {
  b.Get("Properties", VT::Object,
        [](Object& o, Params&) { return Variant(static_cast<BagObject&>(o).get_Properties()); });
}

}  // namespace qxcgl::record_list
