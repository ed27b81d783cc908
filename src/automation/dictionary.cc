/*
 * Implements a string-keyed dictionary that keeps insertion order, with keys and values held in
 * two separately shared, copy-on-write blocks. Shape holds the ordered keys plus a key-to-position
 * index, and values_ holds the values at the same positions. Reads go through Find and index
 * straight into values_. Every write first calls OwnShape or OwnValues, which copy a block still
 * held elsewhere, so dictionaries sharing storage don't see each other's changes. Put and Remove
 * keep keys, index and values aligned by editing all three together.
 */
#include "qxcgl/dictionary.h"

#include <unordered_map>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl {

struct Dictionary::Shape {
  // Transparent hashing together with std::equal_to<> lets index.find take a std::string_view
  // without building a std::string.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view k) const { return std::hash<std::string_view>()(k); }
  };
  std::vector<std::string> keys;
  // Maps each key to its 0-based position in keys and values_; keys match exactly, so case
  // matters.
  std::unordered_map<std::string, size_t, Hash, std::equal_to<>> index;
};

DictionaryPtr Dictionary::New() { return std::make_shared<Dictionary>(); }

std::ptrdiff_t Dictionary::Find(std::string_view key) const {
  // A dictionary that has never been written has no Shape and finds nothing.
  if (!shape_) return -1;
  auto it = shape_->index.find(key);
  return it == shape_->index.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
}

// Objects are used on their caller's thread, so the share count is exact.
template <class T>
static T& Own(std::shared_ptr<T>& p) {
  // Creates the block on the first write and copies it while another holder remains, so a write
  // never shows through a shared block.
  if (!p)
    p = std::make_shared<T>();
  else if (p.use_count() > 1)
    p = std::make_shared<T>(*p);
  return *p;
}

Dictionary::Shape& Dictionary::OwnShape() { return Own(shape_); }

std::vector<Variant>& Dictionary::OwnValues() { return Own(values_); }

// Indices are 1-based. The Count check comes first, so an empty dictionary raises kSubscript
// instead of reaching a null shape_.
const std::string& Dictionary::KeyAt(int32_t index) const {
  if (index < 1 || index > Count()) Raise(err::kSubscript);
  return shape_->keys[static_cast<size_t>(index - 1)];
}

const Variant& Dictionary::ValueAt(int32_t index) const {
  if (index < 1 || index > Count()) Raise(err::kSubscript);
  return (*values_)[static_cast<size_t>(index - 1)];
}

void Dictionary::PutAt(int32_t index, Variant value) {
  if (index < 1 || index > Count()) Raise(err::kSubscript);
  OwnValues()[static_cast<size_t>(index - 1)] = std::move(value);
}

// Replaces every value at once and keeps the keys. The count must match so positions stay aligned,
// otherwise kInvalidCall is raised; modified_ is left untouched.
void Dictionary::PutAll(std::vector<Variant> values) {
  if (static_cast<int64_t>(values.size()) != Count()) Raise(err::kInvalidCall);
  values_ = std::make_shared<std::vector<Variant>>(std::move(values));
}

Variant Dictionary::Item(std::string_view key) const {
  std::ptrdiff_t at = Find(key);
  // A missing key yields an empty Variant rather than an error.
  return at < 0 ? Variant() : (*values_)[static_cast<size_t>(at)];
}

// An existing key is overwritten in place and keeps its position; a new key is appended at the end
// of the order. Put never sets modified_; SetItem does.
void Dictionary::Put(std::string_view key, Variant value) {
  if (std::ptrdiff_t at = Find(key); at >= 0) {
    OwnValues()[static_cast<size_t>(at)] = std::move(value);
    return;
  }
  Shape& shape = OwnShape();
  // The new key's position is keys.size() taken before the append, which keeps index and keys in
  // step.
  shape.index.emplace(std::string(key), shape.keys.size());
  shape.keys.emplace_back(key);
  OwnValues().push_back(std::move(value));
}

void Dictionary::SetItem(std::string_view key, Variant value) {
  Put(key, std::move(value));
  modified_ = true;
}

void Dictionary::SetObject(std::string_view key, ObjectPtr obj) { SetItem(key, Variant(std::move(obj))); }

bool Dictionary::Lookup(std::string_view key, Variant* out) const {
  std::ptrdiff_t at = Find(key);
  if (at >= 0 && out) *out = (*values_)[static_cast<size_t>(at)];
  return at >= 0;
}

Variant Dictionary::ItemOr(std::string_view key, const Variant& fallback) const {
  std::ptrdiff_t at = Find(key);
  return at < 0 ? fallback : (*values_)[static_cast<size_t>(at)];
}

void Dictionary::Remove(std::string_view key) {
  // Marks the dictionary modified even when the key is absent.
  modified_ = true;
  std::ptrdiff_t at = Find(key);
  if (at < 0) return;
  Shape& shape = OwnShape();
  // at ≥ 0 means the key exists, so find cannot return end here.
  shape.index.erase(shape.index.find(key));
  shape.keys.erase(shape.keys.begin() + at);
  std::vector<Variant>& values = OwnValues();
  values.erase(values.begin() + at);
  // Entries after the removed one shift down one place, so their stored positions are decremented
  // by walking the whole index: removing position 1 from keys a, b, c turns c's entry from 2 into
  // 1.
  for (auto& [k, i] : shape.index)
    if (i > static_cast<size_t>(at)) --i;
}

DictionaryPtr Dictionary::Clone() const { return std::make_shared<Dictionary>(*this); }

const TypeInfo* Dictionary::type_info() const {
  // Built once on first use. Each lambda receives the target as Object& and self casts it back, so
  // the table assumes the object is a Dictionary.
  static const TypeInfo info = [] {
    auto self = [](Object& o) -> Dictionary& { return static_cast<Dictionary&>(o); };
    return TypeBuilder("Dictionary", false, false)
        .Get("Count", VT::Long, [=](Object& o, Params&) { return Variant(self(o).Count()); })
        .Get("KeyAt", VT::String, [=](Object& o, Params& p) { return Variant(self(o).KeyAt(CLng(p[0]))); },
             {In("Index", VT::Long)})
        .Get("Item", VT::Variant, [=](Object& o, Params& p) { return self(o).Item(CStr(p[0])); }, {In("Key", VT::String)})
        .Default()
        .Let("Item", VT::Variant, [=](Object& o, Params& p) { self(o).SetItem(CStr(p[0]), p.value()); return Variant(); },
             {In("Key", VT::String)})
        .Set("Item", [=](Object& o, Params& p) { self(o).SetItem(CStr(p[0]), p.value()); return Variant(); },
             {In("Key", VT::String)})
        .Method("Lookup", VT::Boolean,
                [=](Object& o, Params& p) {
                  Variant found;
                  bool ok = self(o).Lookup(CStr(p[0]), &found);
                  // Value is written only when the key exists and the caller passed the optional
                  // argument.
                  if (ok && !p.missing(1)) p[1] = found;
                  return Variant(ok);
                },
                {In("Key", VT::String), OptRef("Value")})
        .Method("ItemOr", VT::Variant, [=](Object& o, Params& p) { return self(o).ItemOr(CStr(p[0]), p[1]); },
                {In("Key", VT::String), In("Default")})
        .Method("Remove", VT::Empty, [=](Object& o, Params& p) { self(o).Remove(CStr(p[0])); return Variant(); },
                {In("Key", VT::String)})
        .Method("Clone", VT::Object, [=](Object& o, Params&) { return Variant(self(o).Clone()); })
        .Let("Modified", VT::Boolean, [=](Object& o, Params& p) { self(o).SetModified(CBool(p.value())); return Variant(); })
        .Get("Modified", VT::Boolean, [=](Object& o, Params&) { return Variant(self(o).Modified()); })
        .Method("AcceptChanges", VT::Empty, [=](Object& o, Params&) { self(o).AcceptChanges(); return Variant(); })
        .Method("GetValue", VT::Variant, [=](Object& o, Params& p) { return self(o).Item(CStr(p[0])); },
                {In("Key", VT::String)})
        .Build();
  }();
  return &info;
}

}  // namespace qxcgl
