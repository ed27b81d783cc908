/*
 * Defines the voucher template entity. Its kind names the FVoucherTempID id key and the info and
 * update components. The QXCGL_VOUCHER_TEMP_MEMBERS list is expanded three times: for field rows,
 * for the field accessors of this class, and for the type table. Field values live in the bag's
 * dictionary. get_Entries exposes an entry set over that same bag, and ResetModified clears the
 * bag's change flag. CloneEntity deep-copies both the current dictionary and the baseline, so the
 * clone shares neither dictionary with the original.
 */
#include "qxcgl/voucher_temp.h"

#include "core/change_flag.h"
#include "core/entity_members.h"
#include "core/field.h"
#include "core/record_helpers.h"
#include "qxcgl/properties.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  // Designated initialisers must follow the declaration order of EntityKind's members, so adding a
  // flag means inserting it here at the matching position.
  static const EntityKind kind{.id_key = "FVoucherTempID",
                               .info_prog_id = "QXSGLVoucherTemp.VoucherTempInfo",
                               .update_prog_id = "QXSGLVoucherTemp.VoucherTempUpdate",
                               .id_needs_key = false,
                               .reloaded_mark = true,
                               .refresh_constructs = true,
                               .baseline_copy = true,
                               .stamps_machine = false};
  return kind;
}

QXCGL_VOUCHER_TEMP_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

VoucherTemp& Self(Object& o) { return static_cast<VoucherTemp&>(o); }

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "DictOrig") {
    b.Get("DictOrig", VT::Object, [](Object& o, Params&) {
      DictionaryPtr d = Self(o).get_DictOrig();
      // An absent original dictionary is reported as the Nothing object rather than as an empty
      // Variant, so late-bound callers can test it as an object.
      return d ? Variant(d) : Variant::Nothing();
    });
  } else if (name == "VoucherTempID") {
    AddEntityId(b, "VoucherTempID");
  } else if (name == "Entries") {
    b.Get("Entries", VT::Object, [](Object& o, Params&) { return Variant(Self(o).get_Entries()); });
  } else if (name == "ResetModified") {
    b.Method("ResetModified", VT::Empty, [](Object& o, Params&) {
      Self(o).ResetModified();
      return Variant();
    });
  }
}

}  // namespace

#define QXCGL_CLASS VoucherTemp
// QXCGL_CLASS must be defined while this expansion runs, because the accessor macro refers to it,
// and it is undefined right after.
QXCGL_VOUCHER_TEMP_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

VoucherTemp::VoucherTemp() : Entity(ClassKind()) {}

const TypeInfo* VoucherTemp::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("VoucherTemp", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_VOUCHER_TEMP_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

// The entries are read from the entity's own bag, so changes made through the returned set act on
// this template's data.
std::shared_ptr<VoucherEntrySet> VoucherTemp::get_Entries() const { return VoucherEntrySet::Of(bag()); }

void VoucherTemp::ResetModified() { bag().get_ChangeFlag()->Reset(); }

std::shared_ptr<Entity> VoucherTemp::CloneEntity() const {
  std::shared_ptr<VoucherTemp> clone = New();
  // Both dictionaries are deep-copied, so editing the clone's fields or entries leaves the
  // original and its baseline untouched. set_baseline comes after Construct, so the copied
  // baseline is the last one written.
  clone->Construct(DeepCopyDictionary(bag().get_Dictionary()), nullptr);
  clone->set_baseline(DeepCopyDictionary(baseline()));
  return clone;
}

}  // namespace qxcgl
