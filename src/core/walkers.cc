/*
 * These are the walkers behind the library's enumerators. A recordset walk reads every row through
 * one RowReader laid out once. A vector walk builds each item's element with either a shared or a
 * per-position change flag. A property walk yields one Property per key. Each Enumerate function
 * at the end builds a walker, calls Init, and wraps it with MakeEnumerator, so Init always
 * precedes Next, Skip or Reset.
 */
#include "core/walkers.h"

#include "qxcgl/error.h"

namespace qxcgl {

// ---- WalkRecordset -----------------------------------------------------------

static bool IsEmptyRecordset(const Recordset& rs) { return rs.Bof() && rs.Eof(); }

void WalkRecordset::Init(const Recordset& rs) {
  // A forward-only recordset can be read once only: the walk is that read.
  copy_ = rs.IsForwardOnly() ? std::static_pointer_cast<Recordset>(std::const_pointer_cast<Object>(rs.shared_from_this()))
                             : rs.Clone();
  // The reader is laid out from the walked recordset, so copy_ must be set first. DoReset then
  // places that recordset on its first row.
  reader_ = RowReader(*copy_);
  DoReset();
}

// more is written only when a row was consumed. At end of file, next and more stay as the caller
// passed them.
void WalkRecordset::DoNext(Variant& next, bool& more) {
  if (copy_->Eof()) return;
  // The row is read before MoveNext, so the element is built from the current row.
  next = OnCreateObject(reader_.Read(*copy_));
  copy_->MoveNext();
  more = true;
}

void WalkRecordset::DoSkip(bool& more) {
  if (copy_->Eof()) return;
  copy_->MoveNext();
  more = true;
}

void WalkRecordset::DoReset() {
  // An empty recordset has Bof and Eof both true and no first row, so MoveFirst is skipped.
  if (!IsEmptyRecordset(*copy_)) copy_->MoveFirst();
}

// ---- RecordsetWalker ---------------------------------------------------------

RecordsetWalker::RecordsetWalker(RowElementFactory make) : make_(std::move(make)) {
  // The lambda captures this, which is why the walker cannot be copied. context_ is read at call
  // time, so elements see the context that Init stores after walk_rs_.Init.
  walk_rs_.OnCreateObject = [this](DictionaryPtr row) { return make_(std::move(row), context_); };
}

void RecordsetWalker::Init(const Recordset& rs, ObjectPtr context) {
  walk_rs_.Init(rs);
  context_ = std::move(context);
}

// ---- VectorWalker ------------------------------------------------------------

VectorWalker::VectorWalker(ItemElementFactory make, ItemFlag which, int32_t last_position)
    : PositionWalker(last_position), make_(std::move(make)), which_(which) {}

void VectorWalker::Init(VectorPtr items, ChangeFlagPtr flag) {
  items_ = std::move(items);
  flag_ = std::move(flag);
}

Variant VectorWalker::ElementAt(int32_t position) {
  // Positions start at 1. With lower bound 0, position 1 maps to index 0; with lower bound 1, it
  // maps to index 1.
  const int32_t index = items_->LowerBound() + (position - 1);
  const Variant& item = items_->Item(index);
  DictionaryPtr dict;
  // The Nothing slot is filled in place, so the element and the parent vector hold the same new
  // dictionary.
  if (item.IsNothing()) {
    dict = Dictionary::New();
    items_->SetItem(index, Variant(dict));
  } else {
    if (!item.IsObject()) Raise(err::kObjectRequired);
    dict = ObjectAs<Dictionary>(item);
    if (!dict) Raise(err::kTypeMismatch);
  }
  // With kPositionalChild, the element gets the flag's child keyed by its 1-based position;
  // position 3, for example, gets flag_->get_Item(3).
  ChangeFlagPtr flag = which_ == ItemFlag::kShared ? flag_ : flag_->get_Item(Variant(position));
  return make_(std::move(dict), std::move(flag));
}

// ---- WalkProperty ------------------------------------------------------------

Variant WalkProperty::ElementAt(int32_t position) {
  // KeyAt counts from 1, matching the walker's positions.
  return Variant(std::make_shared<Property>(bag_, bag_->get_Dictionary()->KeyAt(position)));
}

// ---- Enumerators -------------------------------------------------------------

ObjectPtr EnumerateRows(const Recordset& rs, ObjectPtr context, RowElementFactory make) {
  auto walker = std::make_shared<RecordsetWalker>(std::move(make));
  walker->Init(rs, std::move(context));
  return MakeEnumerator(std::move(walker));
}

ObjectPtr EnumerateItems(VectorPtr items, ChangeFlagPtr flag, ItemElementFactory make, ItemFlag which,
                         int32_t last_position) {
  auto walker = std::make_shared<VectorWalker>(std::move(make), which, last_position);
  walker->Init(std::move(items), std::move(flag));
  return MakeEnumerator(std::move(walker));
}

ObjectPtr EnumerateProperties(PropertiesPtr bag) {
  auto walker = std::make_shared<WalkProperty>();
  walker->Init(std::move(bag));
  return MakeEnumerator(std::move(walker));
}

}  // namespace qxcgl
