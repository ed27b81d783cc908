#include "qxcgl/dictionary.h"

#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl {

DictionaryPtr Dictionary::New() { return std::make_shared<Dictionary>(); }

size_t* Dictionary::Slot(std::string_view key) {
  auto it = index_.find(std::string(key));
  return it == index_.end() ? nullptr : &it->second;
}

const size_t* Dictionary::Slot(std::string_view key) const {
  auto it = index_.find(std::string(key));
  return it == index_.end() ? nullptr : &it->second;
}

const std::string& Dictionary::KeyAt(int32_t index) const {
  if (index < 1 || index > Count()) Raise(err::kSubscript);
  return keys_[static_cast<size_t>(index - 1)];
}

const Variant& Dictionary::ValueAt(int32_t index) const {
  if (index < 1 || index > Count()) Raise(err::kSubscript);
  return values_[static_cast<size_t>(index - 1)];
}

Variant Dictionary::Item(std::string_view key) const {
  const size_t* s = Slot(key);
  return s ? values_[*s] : Variant();
}

void Dictionary::Put(std::string_view key, Variant value) {
  if (size_t* s = Slot(key)) {
    values_[*s] = std::move(value);
    return;
  }
  index_.emplace(std::string(key), keys_.size());
  keys_.emplace_back(key);
  values_.push_back(std::move(value));
}

void Dictionary::SetItem(std::string_view key, Variant value) {
  Put(key, std::move(value));
  modified_ = true;
}

void Dictionary::SetObject(std::string_view key, ObjectPtr obj) { SetItem(key, Variant(std::move(obj))); }

bool Dictionary::Lookup(std::string_view key, Variant* out) const {
  const size_t* s = Slot(key);
  if (s && out) *out = values_[*s];
  return s != nullptr;
}

Variant Dictionary::ItemOr(std::string_view key, const Variant& fallback) const {
  const size_t* s = Slot(key);
  return s ? values_[*s] : fallback;
}

void Dictionary::Remove(std::string_view key) {
  auto it = index_.find(std::string(key));
  if (it != index_.end()) {
    size_t pos = it->second;
    index_.erase(it);
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(pos));
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(pos));
    for (auto& [k, i] : index_)
      if (i > pos) --i;
  }
  modified_ = true;
}

DictionaryPtr Dictionary::Clone() const {
  auto c = std::make_shared<Dictionary>(*this);
  return c;
}

const TypeInfo* Dictionary::type_info() const {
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
