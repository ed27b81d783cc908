/*
 * Properties is a bag of named values kept in a Dictionary, with a ChangeFlag that records writes.
 * Init either shares the caller's dictionary or deep-copies it. The two GetValue overloads read
 * values back, one as text or an object and one with a fallback. SetValue and SetObject write to
 * the dictionary and then set the flag's Modified mark. get_Item and NewEnum hand out Property
 * objects built from a shared pointer to this bag and a key name. The ClassInfo tables map
 * late-bound names onto these methods.
 */
#include "qxcgl/properties.h"

#include "core/change_flag.h"
#include "core/index_kind.h"
#include "core/record_helpers.h"
#include "core/walkers.h"
#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl {

// ---- Properties --------------------------------------------------------------

Properties::Properties() : dict_(Dictionary::New()), flag_(ChangeFlag::New()) {}

// A null dict gives a new empty dictionary whatever share says. With share false the bag gets a
// copy that shares no Dictionary or Vector with the caller's. A null flag is replaced by a fresh
// ChangeFlag. The dictionary's own mark is then forced to modified_mark, which overrides the clear
// mark a deep copy leaves.
void Properties::Init(const DictionaryPtr& dict, bool share, ChangeFlagPtr flag, bool modified_mark) {
  if (!dict)
    dict_ = Dictionary::New();
  else
    dict_ = share ? dict : DeepCopyDictionary(dict);
  flag_ = flag ? std::move(flag) : ChangeFlag::New();
  dict_->SetModified(modified_mark);
}

PropertyPtr Properties::get_Item(const Variant& index) {
  std::string name;
  // The accepted range is 1 to Count, checked on the double. With Count 3, an index of 3.4 is
  // refused even though CLng would give 3. A string names a key and is not looked up, so an absent
  // name still yields a Property. Any other index raises kInvalidCall.
  if (IsPositionIndex(index)) {
    // The range is checked on the number as given, before it is rounded.
    const double n = CDbl(index);
    if (!(n >= 1 && n <= get_Count())) Raise(err::kInvalidCall);
    name = dict_->KeyAt(CLng(index));
  } else if (index.IsString()) {
    name = index.AsString();
  } else {
    Raise(err::kInvalidCall);
  }
  // shared_from_this needs the bag to be owned by a shared_ptr when Item is called.
  return std::make_shared<Property>(std::static_pointer_cast<Properties>(shared_from_this()), std::move(name));
}

ObjectPtr Properties::NewEnum() {
  return EnumerateProperties(std::static_pointer_cast<Properties>(shared_from_this()));
}

// Objects come back unchanged. Any other stored value comes back as its string form, and an
// absent, Empty or Null entry as an empty string, so this overload never returns Empty.
Variant Properties::GetValue(std::string_view name) const {
  Variant v;
  dict_->Lookup(name, &v);  // v stays Empty for an absent key
  if (v.IsObject()) return v;
  return Variant(v.IsEmptyOrNull() ? std::string() : CStr(v));
}

// Unlike the one-argument form, plain values keep their type. Fallback replaces an absent key,
// Empty, Null or an empty string: a stored 0 comes back as 0, while a stored empty string yields
// fallback.
Variant Properties::GetValue(std::string_view name, const Variant& fallback) const {
  Variant v;
  if (!dict_->Lookup(name, &v)) return fallback;
  if (v.IsObject()) return v;
  const bool no_text = v.IsEmptyOrNull() || (v.IsString() && v.AsString().empty());
  return no_text ? fallback : v;
}

// Every setter below calls this, even when nothing was stored, such as when an absent key is
// "removed".
void Properties::MarkChanged() { flag_->put_Modified(true); }

void Properties::SetValue(std::string_view name, Variant value) {
  dict_->SetItem(name, std::move(value));
  MarkChanged();
}

void Properties::SetValue(std::string_view name, Variant value, const Variant& empty_value) {
  // A value equal to empty_value removes the key instead of storing it. For example, with
  // empty_value 0, setting 0 deletes the entry. The Lookup guard skips Remove for a key that is
  // already absent.
  if (Equals(value, empty_value)) {
    if (dict_->Lookup(name)) dict_->Remove(name);
  } else {
    dict_->SetItem(name, std::move(value));
  }
  MarkChanged();
}

void Properties::SetObject(std::string_view name, ObjectPtr obj) {
  if (obj) {
    dict_->SetObject(name, std::move(obj));
  } else if (dict_->Lookup(name)) {
    dict_->Remove(name);
  }
  MarkChanged();
}

// The table is built once, on first call, into a function-local static. Each handler casts the
// Object it gets to Properties.
const TypeInfo* Properties::ClassInfo() {
  static const TypeInfo info = [] {
    auto self = [](Object& o) -> Properties& { return static_cast<Properties&>(o); };
    return TypeBuilder("Properties")
        .Get("Dictionary", VT::Object, [=](Object& o, Params&) { return Variant(self(o).get_Dictionary()); })
        .Get("Count", VT::Long, [=](Object& o, Params&) { return Variant(self(o).get_Count()); })
        .Get("Item", VT::Object, [=](Object& o, Params& p) { return Variant(self(o).get_Item(p[0])); }, {In("Index")})
        .Default()
        .Method("NewEnum", VT::Object, [=](Object& o, Params&) { return Variant(self(o).NewEnum()); })
        .Enumerator()
        .Method("Lookup", VT::Boolean, [=](Object& o, Params& p) { return Variant(self(o).Lookup(CStr(p[0]))); },
                {In("PropName", VT::String)})
        .Build();
  }();
  return &info;
}

// ---- Property ----------------------------------------------------------------

const TypeInfo* Property::ClassInfo() {
  static const TypeInfo info = [] {
    auto self = [](Object& o) -> Property& { return static_cast<Property&>(o); };
    return TypeBuilder("Property")
        .Get("Name", VT::String, [=](Object& o, Params&) { return Variant(self(o).get_Name()); })
        .Get("Value", VT::Variant, [=](Object& o, Params&) { return self(o).get_Value(); })
        .Default()
        .Let("Value", VT::Variant,
             [=](Object& o, Params& p) {
               // Let assigns a plain value through put_Value and Set assigns an object reference
               // through putref_Value. Both return Empty as the call's result.
               self(o).put_Value(p.value());
               return Variant();
             })
        .Set("Value",
             [=](Object& o, Params& p) {
               self(o).putref_Value(p.value().AsObject());
               return Variant();
             })
        .Build();
  }();
  return &info;
}

}  // namespace qxcgl
