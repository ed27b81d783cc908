/*
 * Implements the MeasureUnit entity, tied to offline table 7 and the unit info, update and local
 * components. Its kind replaces the default detail, update and create method names with the
 * unit-specific ones, and it scopes creation by FUnitGroupID. Modified reports the property bag's
 * own modified mark, which is also the mark that decides saving under kDictionaryMarked.
 * GuardCoefficient rejects a coefficient whose text round trip fails. ReadTrimmed returns the
 * stored value as trimmed text without changing what is stored.
 */
#include "qxcgl/measure_unit.h"

#include "core/entity_members.h"
#include "core/field.h"
#include "qxcgl/properties.h"
#include "session/value_checks.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  // detail_method, update_method and create_method name the calls made on the components;
  // create_scope_key names the unit group key.
  static const EntityKind kind{.id_key = "FMeasureUnitID",
                               .info_prog_id = "QXSGLUnit.MeasureUnitInfo",
                               .update_prog_id = "QXSGLUnit.MeasureUnitUpdate",
                               .offline_table = 7,
                               .local_prog_id = "QXCGLLocal.QXCGLUnit",
                               .id_needs_key = false,
                               .save_when = SaveWhen::kDictionaryMarked,
                               .reloaded_mark = true,
                               .detail_method = "GetUnitDetail",
                               .update_method = "UpdateUnit",
                               .create_method = "CreateUnit",
                               .create_scope_key = "FUnitGroupID"};
  return kind;
}

QXCGL_MEASURE_UNIT_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

MeasureUnit& Self(Object& o) { return static_cast<MeasureUnit&>(o); }

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "Modified") {
    // Modified comes from the bag's mark through get_DictionaryModified, not from the entity's own
    // state.
    b.Get("Modified", VT::Boolean, [](Object& o, Params&) { return Variant(Self(o).get_DictionaryModified()); });
  } else if (name == "MeasureUnitID") {
    // For this class, the own-member list adds only Modified and the entity ID.
    AddEntityId(b, "MeasureUnitID");
  }
}

}  // namespace

#define QXCGL_CLASS MeasureUnit
QXCGL_MEASURE_UNIT_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

MeasureUnit::MeasureUnit() : Entity(ClassKind()) {}

const TypeInfo* MeasureUnit::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("MeasureUnit", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_MEASURE_UNIT_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

bool MeasureUnit::get_DictionaryModified() const { return bag().get_Modified(); }

bool MeasureUnit::GuardCoefficient(BagObject&, const Variant& value) {
  // The value is converted to a double first. If session::TextRoundTripFails reports a failed
  // round trip, kImpreciseCoefficient is raised; otherwise the guard returns true.
  if (session::TextRoundTripFails(CDbl(value))) Raise(kImpreciseCoefficient);
  return true;
}

Variant MeasureUnit::ReadTrimmed(const BagObject& self, const FieldDesc& field) {
  // The stored value is converted to a string and trimmed on read only. For example, " kg " reads
  // as "kg" while the bag keeps " kg ".
  return Variant(Trim(CStr(field.Stored(self))));
}

}  // namespace qxcgl
