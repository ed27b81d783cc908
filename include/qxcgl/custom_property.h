// Custom properties of an item class: CustomProperty describes one additional
// field its items carry; CustomPropertySet is the editable list over the item
// class's _PropDesc vector. Properties with an identifier up to 100 belong to
// the system and cannot be redefined or removed; one added and not yet stored
// carries the identifier 32767.
#ifndef QXCGL_CUSTOM_PROPERTY_H_
#define QXCGL_CUSTOM_PROPERTY_H_

#include <memory>
#include <set>
#include <string>

#include "qxcgl/entity.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/vector.h"

// The members of _CustomProperty in slot order (see account.h for the row kinds).
#define QXCGL_CUSTOM_PROPERTY_MEMBERS(PROTOCOL, FIELD, OWN)                                        \
  OWN(Modified)                                                                                    \
  OWN(Properties)                                                                                  \
  FIELD(PropID, "FPropID", Integer, 0, Get)                                                        \
  FIELD(PageName, "FPageName", String, "", GetLet, ReadWith(&CustomProperty::ReadPageName))       \
  FIELD(Name, "FNewName", String, "", Get, Vod())                                                  \
  FIELD(IsShownF7, "FIsShownList", Boolean, false, LetGet)                                         \
  OWN(NameLet)                                                                                     \
  FIELD(SQLColumnName, "FSQLColumnName", String, "", Get, Vod())                                   \
  FIELD(Behavior, "FBehavior", String, "", GetLet, Vod(), NullWhen(""))                            \
  FIELD(DataType, "FDataType", Long, 200, GetLet, GuardWith(&CustomProperty::GuardDataType))       \
  FIELD(Precision, "FPrecision", Long, 0, GetLet, GuardWith(&CustomProperty::GuardSystem))         \
  FIELD(Scales, "FScale", Integer, 0, GetLet, GuardWith(&CustomProperty::GuardSystem))             \
  FIELD(ActualType, "FActualType", Integer, 0, Get)                                                \
  FIELD(ActualSize, "FActualSize", Long, 0, Get)                                                   \
  FIELD(SrcTable, "FSrcTable", String, "", GetLet, Vod(), GuardWith(&CustomProperty::GuardSystem)) \
  FIELD(SrcField, "FSrcField", String, "", GetLet, Vod(), Trim(),                                  \
        GuardWith(&CustomProperty::GuardSystem))                                                   \
  FIELD(DisplayField, "FDisplayField", String, "", GetLet, Vod(), Trim(),                          \
        GuardWith(&CustomProperty::GuardSystem))                                                   \
  FIELD(Search, "FSearch", Long, 0, GetLet, Vod())                                                 \
  FIELD(DefaultValue, "FDefaultValue", String, "", GetLet, Vod())                                  \
  FIELD(SaveRule, "FSaveRule", String, "", GetLet, Vod(), Trim(),                                  \
        GuardWith(&CustomProperty::GuardSystem))                                                   \
  FIELD(ViewMask, "FViewMask", Long, 0, GetLet, Vod())                                             \
  FIELD(FilterField, "FFilterField", String, "", GetLet, Vod())                                    \
  FIELD(ComCall, "FComCall", String, "", GetLet, Vod())                                            \
  FIELD(IsInput, "FIsInput", Boolean, true, LetGet)                                                \
  FIELD(IsDisplay, "FIsDisplay", Boolean, true, LetGet)

#pragma GCC visibility push(default)
namespace qxcgl {

class ChangeFlag;

// The names in use in one set, compared without regard to case.
class CustomPropertyNames {
 public:
  // False when the name is already there.
  bool Add(const std::string& name);
  void Remove(const std::string& name);

 private:
  std::set<std::string> upper_;
};

class CustomProperty : public BagObject {
 public:
  static constexpr int16_t kNewPropID = 32767;
  static constexpr int16_t kLastSystemPropID = 100;

  static std::shared_ptr<CustomProperty> New() { return std::make_shared<CustomProperty>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // Builds the property over a description shared with the set's vector;
  // names is nullptr for properties handed out by the enumerator.
  void Init(const DictionaryPtr& description, std::shared_ptr<CustomPropertyNames> names,
            std::shared_ptr<ChangeFlag> flag);

  // The description dictionary's modified mark; 91 before Init.
  bool get_Modified() const;
  bool IsSystem() const { return get_PropID() <= kLastSystemPropID; }
  // Renames, refusing a name in use (error 5, localized "名称重复，请重新输入");
  // a system property keeps its name.
  void put_Name(const std::string& name);

  QXCGL_CUSTOM_PROPERTY_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

  static Variant ReadPageName(const BagObject& self, const FieldDesc& field);
  static bool GuardSystem(BagObject& self, const Variant& value);
  static bool GuardDataType(BagObject& self, const Variant& value);

 private:
  bool TryRename(const std::string& name);
  std::shared_ptr<CustomPropertyNames> names_;
};

// Every member raises 91 before Init, as the enumeration does at its first
// step.
class CustomPropertySet : public LibraryObject {
 public:
  static std::shared_ptr<CustomPropertySet> New() { return std::make_shared<CustomPropertySet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // Works on the item class's vector and change flag themselves.
  void Init(VectorPtr descriptions, std::shared_ptr<ChangeFlag> flag);

  bool get_Modified() const;
  int32_t get_Count() const;
  // 0x80044042 for a system property.
  void Remove(const Variant& index);
  std::shared_ptr<CustomProperty> Add(const Variant& name = Variant::Missing(), const Variant& data_type = Variant::Missing(),
                                      const Variant& behavior = Variant::Missing(),
                                      const Variant& precision = Variant::Missing(),
                                      const Variant& scales = Variant::Missing());
  // A position, or a name looked up with ExistenceCheck.
  std::shared_ptr<CustomProperty> Item(const Variant& index);
  // The first position whose Name equals name exactly; 0 when none.
  int32_t ExistenceCheck(const std::string& name) const;
  // One key per distinct PageName, in order of first appearance.
  DictionaryPtr GetPageNameList() const;
  ObjectPtr NewEnum() const;
  // 0 by identifier, 1 by name, 2 by behaviour then name; 5 otherwise.
  void Sort(int32_t sort_type, bool descending = false);

 private:
  int32_t Position(const Variant& index) const;
  std::shared_ptr<CustomProperty> At(int32_t position, bool with_names) const;
  // The vector and change flag given to Init; 91 before it.
  Vector& descriptions() const;
  ChangeFlag& flag() const;

  VectorPtr descriptions_;
  std::shared_ptr<ChangeFlag> flag_;
  std::shared_ptr<CustomPropertyNames> names_;
};

class VectorWalker;

// The walker of a CustomPropertySet, public as its own class: one
// CustomProperty per description (over the set's change flag, without the
// set's names). Next and Skip raise 91 before Init.
class WalkCustomPropertySet : public LibraryObject, public IWalkVariant {
 public:
  WalkCustomPropertySet();
  static std::shared_ptr<WalkCustomPropertySet> New() { return std::make_shared<WalkCustomPropertySet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  void Init(VectorPtr descriptions, std::shared_ptr<ChangeFlag> flag);
  void Next(Variant& next, bool& more) override;
  void Skip(bool& more) override;
  void Reset() override;

 private:
  std::shared_ptr<VectorWalker> walker_;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_CUSTOM_PROPERTY_H_
