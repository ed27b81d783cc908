// VoucherDetail and VoucherDetailSet: the auxiliary-item details of one
// voucher line. Details are dictionaries in the Vector under the line's
// _Details key; the set and its detail objects are live views of that
// Vector, so their writes travel with the voucher's record tree. Neither
// class can be created by a client: details are reached through
// VoucherEntry::get_Details.
#ifndef QXCGL_VOUCHER_DETAIL_H_
#define QXCGL_VOUCHER_DETAIL_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"
#include "qxcgl/properties.h"
#include "qxcgl/vector.h"

// The members of _VoucherDetail in slot order (see account.h for the row
// kinds). Writing a field's "empty" value removes its key.
#define QXCGL_VOUCHER_DETAIL_MEMBERS(PROTOCOL, FIELD, OWN)                                 \
  OWN(Modified)                                                                            \
  OWN(Properties)                                                                          \
  FIELD(ItemID, "FItemID", Long, 0, GetLet, RemovedWhen(0))                                \
  FIELD(ItemClassID, "FItemClassID", Long, 0, GetLet, RemovedWhen(0))                      \
  FIELD(ItemClassNumber, "FItemClassNumber", String, "", GetLet, Vod(), RemovedWhen(""))   \
  FIELD(ItemClassName, "FItemClassName", String, "", GetLet, Vod(), RemovedWhen(""))       \
  FIELD(ItemNumber, "FItemNumber", String, "", GetLet, Vod(), RemovedWhen(""))             \
  FIELD(ItemName, "FItemName", String, "", GetLet, Vod(), RemovedWhen(""))                 \
  FIELD(Value, "FValue", String, "", GetLet, Vod(), RemovedWhen(""))                       \
  FIELD(ItemFullName, "FItemFullName", String, "", GetLet, Vod(), RemovedWhen(""))         \
  FIELD(Detail, "FDetail", Boolean, false, GetLet, Vod(), RemovedWhen(false))

#pragma GCC visibility push(default)
namespace qxcgl {

// The view of one detail dictionary: a bag that shares the dictionary (no
// copy) and reports its writes to the change flag it was given.
class VoucherDetail : public BagObject {
 public:
  VoucherDetail(const DictionaryPtr& detail, ChangeFlagPtr flag);
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // The change flag the detail was given: the set's own flag for a detail
  // reached through Item, its position's flag for one reached by walking.
  bool get_Modified() const;

  QXCGL_VOUCHER_DETAIL_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)
};

// The details of one line, addressed from 1.
class VoucherDetailSet : public LibraryObject {
 public:
  // Works on the line's _Details vector and its "_Details" change flag
  // themselves.
  VoucherDetailSet(VectorPtr details, ChangeFlagPtr flag);
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_Count() const;
  // Drops the details past n or appends empty ones up to n; marks the set
  // changed either way. The vector's error passes for n below 0.
  void put_Count(int32_t n);
  // Removes the detail at index and its position's change flag.
  void Remove(int32_t index);
  // Appends an empty detail, or inserts one at index (an Integer, Long or
  // Decimal; 13 for anything else).
  void Add(const Variant& index = Variant::Missing());
  // The detail at index over the set's own change flag; an empty slot
  // (Nothing or no object) receives a new empty dictionary first.
  std::shared_ptr<VoucherDetail> get_Item(int32_t index);
  // Walks the details with a 16-bit position; each detail reports to its
  // position's change flag.
  ObjectPtr NewEnum() const;
  // The first detail whose ItemClassNumber equals a text key exactly, or
  // whose ItemClassID equals a numeric key; nullptr when none matches and
  // for a key of any other type.
  std::shared_ptr<VoucherDetail> FindItem(const Variant& key) const;

 private:
  VectorPtr details_;
  ChangeFlagPtr flag_;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_VOUCHER_DETAIL_H_
