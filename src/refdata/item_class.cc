/*
 * Implements the ItemClass entity, tied to offline table 100. Its kind reconstructs on refresh and
 * on cancel, and it names the ID that marks a refused create. Beyond the generated fields, it
 * reads Name under a localized key, classifies custom classes by ID range, and exposes SaveChanges
 * as Save, which reports a refused create. It builds a CustomPropertySet lazily from a vector of
 * descriptions kept in the property bag. It also asks the reader component for the fields shown in
 * F7. The custom property set is cached on first use and reused afterwards.
 */
#include "qxcgl/item_class.h"

#include "core/change_flag.h"
#include "core/entity_members.h"
#include "core/field.h"
#include "qxcgl/properties.h"
#include "session/localization.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

// This bag key holds the vector of custom property descriptions that get_CustomProperties reads or
// creates.
constexpr const char* kPropDescKey = "_PropDesc";

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  static const EntityKind kind{.id_key = "FItemClassID",
                               .info_prog_id = "QXSGLItemClass.ItemClassInfo",
                               .update_prog_id = "QXSGLItemClass.ItemClassUpdate",
                               .offline_table = 100,
                               .local_prog_id = "QXCGLLocal.QXCGLItemClass",
                               .id_needs_key = false,
                               .refresh_constructs = true,
                               .cancel_constructs = true,
                               .refused_create_id = ItemClass::kCreateRefused};
  return kind;
}

QXCGL_ITEM_CLASS_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

ItemClass& Self(Object& o) { return static_cast<ItemClass&>(o); }

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "ItemClassID") {
    AddEntityId(b, "ItemClassID");
    // ItemClassID gets a Let in addition to what AddEntityId registers, so scripts can assign it.
    b.Let("ItemClassID", VT::Long, [](Object& o, Params& p) {
      Self(o).put_ItemClassID(CLng(p.value()));
      return Variant();
    });
  } else if (name == "IsCustom") {
    b.Get("IsCustom", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).get_IsCustom()); });
  } else if (name == "SaveChanges") {
    // Scripts calling SaveChanges reach Save, which returns a long code. The entity's own
    // SaveChanges is not exposed directly.
    b.Method("SaveChanges", VT::Long, [](Object& o, Params&) { return Variant(Self(o).Save()); });
  } else if (name == "CustomProperties") {
    b.Get("CustomProperties", VT::Object, [](Object& o, Params&) { return Variant(Self(o).get_CustomProperties()); });
  } else if (name == "GetF7ShownFields") {
    b.Method("GetF7ShownFields", VT::Object, [](Object& o, Params&) { return Variant(Self(o).GetF7ShownFields()); });
  }
}

}  // namespace

#define QXCGL_CLASS ItemClass
QXCGL_ITEM_CLASS_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

ItemClass::ItemClass() : Entity(ClassKind()) {}

const TypeInfo* ItemClass::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("ItemClass", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_ITEM_CLASS_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

Variant ItemClass::ReadName(const BagObject& self, const FieldDesc& field) {
  // The field's key is localized before the lookup. When that key is absent, the field's absent
  // value is returned.
  return self.get_Properties()->GetValue(session::LocalizedKey(field.key), field.absent);
}

bool ItemClass::get_IsCustom() const {
  const int32_t id = get_ItemClassID();
  // Both ranges are inclusive. For example, 1000, 1999 and 3000 count as custom, while 999, 2000
  // to 2999 and 10000 do not.
  return (id >= 1000 && id <= 1999) || (id >= 3000 && id <= 9999);
}

int32_t ItemClass::Save() {
  // This must be worked out before SaveChanges, because saving a new record changes id().
  const bool creates = id() == 0 && get_Modified();
  SaveChanges();
  // kCreateRefused is returned only when this call was a create and the ID afterwards equals
  // kCreateRefused. An update, or a create that got a real ID, returns 0.
  return creates && id() == kCreateRefused ? kCreateRefused : 0;
}

std::shared_ptr<CustomPropertySet> ItemClass::get_CustomProperties() {
  // Once built, the set is returned as is, even if the bag's _PropDesc entry changes later.
  if (custom_properties_) return custom_properties_;
  Properties& props = bag();
  // Nothing is the default, so a missing key can be told apart from a stored value.
  const Variant stored = props.GetValue(kPropDescKey, Variant::Nothing());
  VectorPtr descriptions;
  if (stored.IsNothing()) {
    // A new one-element vector is stored in the bag, and the same pointer is handed to the set
    // below.
    descriptions = Vector::New(1);
    props.SetObject(kPropDescKey, descriptions);
  } else {
    descriptions = ObjectAs<Vector>(stored);
    // A stored value that is not a Vector raises kTypeMismatch.
    if (!descriptions) Raise(err::kTypeMismatch);
    for (int32_t i = descriptions->LowerBound(); i <= descriptions->UpperBound(); ++i) {
      // Elements that are not dictionaries are skipped.
      if (DictionaryPtr description = ObjectAs<Dictionary>(descriptions->Item(i))) {
        // FNewName is seeded from FName, and AcceptChanges is called afterwards, so the seeded
        // value is part of what each description accepts.
        description->SetItem("FNewName", description->Item("FName"));
        description->AcceptChanges();
      }
    }
  }
  auto set = CustomPropertySet::New();
  // The set gets the descriptions together with the bag's change flag entry for _PropDesc.
  set->Init(descriptions, props.get_ChangeFlag()->get_Item(Variant(kPropDescKey)));
  custom_properties_ = set;
  return set;
}

RecordsetPtr ItemClass::GetF7ShownFields() {
  ObjectPtr reader = CreateReader();
  Variant id_arg(id());
  // The ID is passed by reference, after the session's properties string, to GetShownF7Fields.
  RecordsetPtr rs = ObjectAs<Recordset>(Call(reader, "GetShownF7Fields", {session::GetPropsString(), ByRef(id_arg)}));
  // A result that is not a Recordset raises kTypeMismatch.
  if (!rs) Raise(err::kTypeMismatch);
  return rs;
}

}  // namespace qxcgl
