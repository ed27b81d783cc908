/*
 * MultiLedger is an entity over one record bag, and its kind names FLedgerID as the id and the
 * info and update components. The member-list macro supplies its field accessors and type-info
 * entries. Its column and sub-column lists live inside the same record as Vectors under underscore
 * keys. Each get_Columns or get_SubColumns call wraps that stored vector in a new set, with the
 * bag flag's child for the key, so the sets edit the ledger's own record.
 */
#include "qxcgl/multi_ledger.h"

#include "core/change_flag.h"
#include "core/entity_members.h"
#include "core/field.h"
#include "qxcgl/error.h"
#include "qxcgl/properties.h"

namespace qxcgl {
namespace {

constexpr const char* kColumnsKey = "_Columns";
constexpr const char* kSubColumnsKey = "_SubColumns";

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  static const EntityKind kind{.id_key = "FLedgerID",
                               .info_prog_id = "QXSGLMCLedger.MultiColumnLedgerInfo",
                               .update_prog_id = "QXSGLMCLedger.MultiColumnLedgerUpdate",
                               .id_needs_key = false,
                               .save_when = SaveWhen::kDictionaryMarked,
                               .reloaded_mark = true,
                               .stamps_machine = false,
                               .constructed_mark = true};
  return kind;
}

QXCGL_MULTI_LEDGER_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

MultiLedger& Self(Object& o) { return static_cast<MultiLedger&>(o); }

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "LedgerID") {
    b.Get("LedgerID", VT::Long, [](Object& o, Params&) { return Variant(Self(o).get_LedgerID()); });
  } else if (name == "Columns") {
    b.Get("Columns", VT::Object, [](Object& o, Params&) { return Variant(Self(o).get_Columns()); });
  } else if (name == "SubColumns") {
    b.Get("SubColumns", VT::Object, [](Object& o, Params&) { return Variant(Self(o).get_SubColumns()); });
  }
}

}  // namespace

#define QXCGL_CLASS MultiLedger
QXCGL_MULTI_LEDGER_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

MultiLedger::MultiLedger() : Entity(ClassKind()) {}

VectorPtr MultiLedger::ListVector(const char* key) const {
  Properties& props = bag();
  // An absent, Empty, Null, empty-string or Nothing entry gets a new empty Vector with lower bound
  // 1. The vector is stored through the dictionary directly, so MarkChanged is not called.
  if (props.GetValue(key, Variant::Nothing()).IsNothing()) {
    VectorPtr empty = Vector::New(1);
    props.get_Dictionary()->SetObject(key, empty);
  }
  // A key holding anything that is not a Vector, such as a non-empty string, raises 13.
  VectorPtr list = ObjectAs<Vector>(props.GetValue(key, Variant::Nothing()));
  if (!list) Raise(err::kTypeMismatch);
  return list;
}

std::shared_ptr<MultiColumnSet> MultiLedger::get_Columns() const {
  return std::make_shared<MultiColumnSet>(ListVector(kColumnsKey),
                                          bag().get_ChangeFlag()->get_Item(Variant(kColumnsKey)));
}

std::shared_ptr<MultiSubColumnSet> MultiLedger::get_SubColumns() const {
  return std::make_shared<MultiSubColumnSet>(ListVector(kSubColumnsKey),
                                             bag().get_ChangeFlag()->get_Item(Variant(kSubColumnsKey)));
}

const TypeInfo* MultiLedger::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("MultiLedger");
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    // Unlike the column lists, this expansion passes QXCGL_PROTOCOL_MEMBER, so the list's protocol
    // entries also become members.
    QXCGL_MULTI_LEDGER_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
