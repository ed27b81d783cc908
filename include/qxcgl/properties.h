// Properties and Property: the property bag every entity reads and writes its
// record through, and the view of one key of it. Entities hand the bag out
// (their default member); callers read it by name or position, walk it, and
// write values through a Property.
#ifndef QXCGL_PROPERTIES_H_
#define QXCGL_PROPERTIES_H_

#include <memory>
#include <string>
#include <string_view>

#include "qxcgl/dictionary.h"
#include "qxcgl/library_object.h"

#pragma GCC visibility push(default)
namespace qxcgl {

class ChangeFlag;
using ChangeFlagPtr = std::shared_ptr<ChangeFlag>;
class Properties;
using PropertiesPtr = std::shared_ptr<Properties>;
class Property;
using PropertyPtr = std::shared_ptr<Property>;

// A record dictionary with a change flag. Registered as "Properties" (default
// interface _Properties); callers cannot create one.
class Properties : public LibraryObject {
 public:
  // An empty bag: a new empty dictionary and a new change flag.
  Properties();
  static PropertiesPtr New() { return std::make_shared<Properties>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // _Properties, in slot order.

  // The dictionary itself, not a copy; writes through it bypass the change flag.
  const DictionaryPtr& get_Dictionary() const { return dict_; }
  int32_t get_Count() const { return dict_->Count(); }
  // A new Property on every call. A number (Byte, Integer, Long, Single,
  // Double, Decimal) picks the key at that position and must lie in
  // 1..Count; text names the key, present or not. Anything else raises 5.
  PropertyPtr get_Item(const Variant& index);
  // An enumerator yielding one Property per key, in key order.
  ObjectPtr NewEnum();
  bool Lookup(std::string_view name) const { return dict_->Lookup(name); }

  // Operations of the entity classes.

  // Takes dict itself when share is true, else a deep copy of it (a new
  // empty dictionary for nullptr); takes flag, or a new one for nullptr; then
  // sets the dictionary's modified mark to modified_mark.
  void Init(const DictionaryPtr& dict, bool share, ChangeFlagPtr flag, bool modified_mark);
  // An object stored under name as it is; any other value as its text (""
  // for an absent key, Null or Empty).
  Variant GetValue(std::string_view name) const;
  // An object stored under name as it is; the stored value unchanged when it
  // has text; fallback when the key is absent or holds Null, Empty or "".
  Variant GetValue(std::string_view name, const Variant& fallback) const;
  // Stores value under name and marks the change flag.
  void SetValue(std::string_view name, Variant value);
  // As above, except that a value equal to empty_value removes the key.
  void SetValue(std::string_view name, Variant value, const Variant& empty_value);
  // Stores obj under name, or removes the key for nullptr; marks the change flag.
  void SetObject(std::string_view name, ObjectPtr obj);
  const ChangeFlagPtr& get_ChangeFlag() const { return flag_; }
  // The dictionary's modified mark (not the change flag).
  bool get_Modified() const { return dict_->Modified(); }

 private:
  void MarkChanged();

  DictionaryPtr dict_;
  ChangeFlagPtr flag_;
};

// One key of a bag: holds the name and the bag, never a value of its own.
// Registered as "Property" (default interface _Property); callers cannot
// create one.
class Property : public LibraryObject {
 public:
  Property(PropertiesPtr bag, std::string name) : bag_(std::move(bag)), name_(std::move(name)) {}
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  const std::string& get_Name() const { return name_; }
  // The bag's GetValue(Name) without a default (default member).
  Variant get_Value() const { return bag_->GetValue(name_); }
  // The bag's SetValue(Name, value); let and set make the same write.
  void put_Value(Variant value) { bag_->SetValue(name_, std::move(value)); }
  void putref_Value(ObjectPtr obj) { bag_->SetValue(name_, Variant(std::move(obj))); }

 private:
  PropertiesPtr bag_;
  std::string name_;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_PROPERTIES_H_
