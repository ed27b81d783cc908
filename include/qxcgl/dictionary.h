// Dictionary: the field dictionary that carries one record. Keys are text,
// compared exactly, kept in insertion order; storing or removing a key sets
// the modified mark.
//
// Clones share the keys (with their index) and the values until one of them
// changes: the records of one list query pay for their keys once, and a copy
// of a record costs nothing until it is written.
#ifndef QXCGL_DICTIONARY_H_
#define QXCGL_DICTIONARY_H_

#include <string>
#include <string_view>
#include <vector>

#include "qxcgl/object.h"

#pragma GCC visibility push(default)
namespace qxcgl {

class Dictionary;
using DictionaryPtr = std::shared_ptr<Dictionary>;

class Dictionary : public Object {
 public:
  static DictionaryPtr New();
  const TypeInfo* type_info() const override;

  int32_t Count() const { return values_ ? static_cast<int32_t>(values_->size()) : 0; }
  // REQUIRES nothing: an index outside 1..Count raises 9.
  const std::string& KeyAt(int32_t index) const;
  // The value at a position (1-based); 9 outside 1..Count.
  const Variant& ValueAt(int32_t index) const;
  // Stores at a position without touching the modified mark; 9 outside 1..Count.
  void PutAt(int32_t index, Variant value);
  // Stores values at positions 1..Count at once, without touching the
  // modified mark; 5 when their number is not Count.
  void PutAll(std::vector<Variant> values);
  // The stored value; Empty when the key is absent.
  Variant Item(std::string_view key) const;
  void SetItem(std::string_view key, Variant value);     // let
  void SetObject(std::string_view key, ObjectPtr obj);   // set
  bool Lookup(std::string_view key, Variant* out = nullptr) const;
  Variant ItemOr(std::string_view key, const Variant& fallback) const;
  void Remove(std::string_view key);
  // A new dictionary with the same keys and values; objects are shared.
  DictionaryPtr Clone() const;
  bool Modified() const { return modified_; }
  void SetModified(bool m) { modified_ = m; }
  void AcceptChanges() { modified_ = false; }
  // Stores without touching the modified mark (for loaders that build records).
  void Put(std::string_view key, Variant value);

 private:
  struct Shape;
  // The position of key; -1 when absent.
  std::ptrdiff_t Find(std::string_view key) const;
  // The shape and the values, each copied first when another dictionary
  // shares it.
  Shape& OwnShape();
  std::vector<Variant>& OwnValues();

  std::shared_ptr<Shape> shape_;
  std::shared_ptr<std::vector<Variant>> values_;
  bool modified_ = false;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_DICTIONARY_H_
