/*
 * Implements a single custom property viewed over a description Dictionary, with field members
 * generated by QXCGL_CUSTOM_PROPERTY_MEMBERS plus a few hand-written ones. Renames are checked
 * against a CustomPropertyNames set that can be shared by the properties of one set. That set
 * stores names in upper case, so duplicates are found regardless of case. Guard hooks refuse
 * writes on system properties, and refuse data-type changes once the PropID is no longer
 * kNewPropID.
 */
#include "qxcgl/custom_property.h"

#include "core/change_flag.h"
#include "core/entity_members.h"
#include "core/field.h"
#include "qxcgl/error.h"
#include "qxcgl/properties.h"
#include "session/localization.h"

namespace qxcgl {
namespace {

QXCGL_CUSTOM_PROPERTY_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

CustomProperty& Self(Object& o) { return static_cast<CustomProperty&>(o); }

// Called for each own-member name the member macro lists; unmatched names add nothing, and NameLet
// adds only the Let half of Name.
void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "Modified") {
    b.Get("Modified", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).get_Modified()); });
  } else if (name == "Properties") {
    b.Get("Properties", VT::Object, [](Object& o, Params&) { return Variant(Self(o).get_Properties()); });
  } else if (name == "NameLet") {
    b.Let("Name", VT::String, [](Object& o, Params& p) {
      Self(o).put_Name(p.value().AsString());
      return Variant();
    });
  }
}

}  // namespace

#define QXCGL_CLASS CustomProperty
QXCGL_CUSTOM_PROPERTY_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

bool CustomPropertyNames::Add(const std::string& name) { return upper_.insert(ToUpper(name)).second; }
void CustomPropertyNames::Remove(const std::string& name) { upper_.erase(ToUpper(name)); }

const TypeInfo* CustomProperty::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("CustomProperty", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_CUSTOM_PROPERTY_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    return b.Build();
  }();
  return &info;
}

void CustomProperty::Init(const DictionaryPtr& description, std::shared_ptr<CustomPropertyNames> names,
                          std::shared_ptr<ChangeFlag> flag) {
  // Sharing keeps the description's own modified mark as it is.
  NewBag(description, true, std::move(flag), description && description->Modified());
  names_ = std::move(names);
}

bool CustomProperty::get_Modified() const { return bag().get_Modified(); }

Variant CustomProperty::ReadPageName(const BagObject& self, const FieldDesc& field) {
  // A description with no page-name entry falls back to the localized first page name.
  Variant fallback(session::Localize("1.基本资料"));
  return self.get_Properties()->GetValue(field.key, fallback);
}

bool CustomProperty::GuardSystem(BagObject& self, const Variant&) {
  if (static_cast<CustomProperty&>(self).IsSystem()) Raise(err::kSetNotPermitted);
  return true;
}

bool CustomProperty::GuardDataType(BagObject& self, const Variant& value) {
  auto& p = static_cast<CustomProperty&>(self);
  // An equal value returns false before the PropID check; a different value raises
  // set-not-permitted once the PropID is not kNewPropID.
  if (Equals(value, Variant(p.get_DataType()))) return false;
  if (p.get_PropID() != kNewPropID) Raise(err::kSetNotPermitted);
  return true;
}

// Renames unless the name is taken; true when it is. Every other failure
// leaves the name as it was.
bool CustomProperty::TryRename(const std::string& name) {
  try {
    if (IsSystem()) return false;  // a system property keeps its name
    std::string t = Trim(name);
    std::string current = get_Name();
    if (t == current) return false;
    // Properties handed out by the enumerator carry no names to check a
    // rename against; the write is ignored there.
    if (!names_) return false;
    // The new name is claimed before the old one is released, so a taken name returns true with
    // nothing changed. An empty name is never added but still replaces the old one.
    if (!t.empty() && !names_->Add(t)) return true;
    if (!current.empty()) names_->Remove(current);
    get_Properties()->SetValue(Field_Name().key, Variant(t));
  } catch (const AutomationError&) {
  }
  return false;
}

void CustomProperty::put_Name(const std::string& name) {
  // A duplicate name raises invalid-call with a localized message; TryRename swallows every other
  // automation error.
  if (TryRename(name)) Raise(err::kInvalidCall, session::Localize("名称重复，请重新输入"), "QXCGL.CustomProperty");
}

}  // namespace qxcgl
