/*
 * Implements the Item entity. Its kind binds it to the item info, update and local components,
 * marks construction and reloading, chooses local reading per item, and scopes creation by
 * FItemClassID. Constructed takes the item class ID from the record the item was built from, and
 * that ID backs the read-only ItemClassID. GuardUUID limits UUID length. Refresh and SaveChanges
 * are wrapped in operation-log entries: a log entry is closed only when the base call returns
 * normally.
 */
#include "qxcgl/item.h"

#include "core/entity_members.h"
#include "core/field.h"
#include "os/env.h"
#include "qxcgl/properties.h"
#include "session/localization.h"
#include "session/operation_log.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  // No offline_table is set here, unlike the currency and item class kinds.
  static const EntityKind kind{.id_key = "FItemID",
                               .info_prog_id = "QXSGLItem.ItemInfo",
                               .update_prog_id = "QXSGLItem.ItemUpdate",
                               .local_prog_id = "QXCGLLocal.QXCGLItem",
                               .id_needs_key = false,
                               .save_when = SaveWhen::kDictionaryMarked,
                               .reloaded_mark = true,
                               .constructed_mark = true,
                               .local_by_item = true,
                               .create_scope_key = "FItemClassID"};
  return kind;
}

// The flag the operation log receives for an operation that completed.
constexpr int32_t kLogCompleted = 0;

QXCGL_ITEM_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

Item& Self(Object& o) { return static_cast<Item&>(o); }

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "ItemID") {
    AddEntityId(b, "ItemID");
  } else if (name == "ItemClassID") {
    // ItemClassID is read-only here; its value is the one Constructed copied from the record.
    b.Get("ItemClassID", VT::Long, [](Object& o, Params&) { return Variant(Self(o).get_ItemClassID()); });
  } else if (name == "ItemIDLet") {
    // This member is looked up as "ItemIDLet" but registered under the name "ItemID", as a Let
    // that converts the value to a long.
    b.Let("ItemID", VT::Long, [](Object& o, Params& p) {
      Self(o).put_ItemID(CLng(p.value()));
      return Variant();
    });
  }
}

}  // namespace

#define QXCGL_CLASS Item
QXCGL_ITEM_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

Item::Item() : Entity(ClassKind()) {}

const TypeInfo* Item::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("Item", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_ITEM_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

void Item::Constructed(const DictionaryPtr& dict) {
  // With a null dictionary the stored item class ID is left as it was. Otherwise FItemClassID is
  // converted to a long.
  if (dict) item_class_id_ = CLng(dict->Item("FItemClassID"));
}

bool Item::GuardUUID(BagObject&, const Variant& value) {
  // A value whose character length exceeds kMaxUUIDLength raises kInvalidCall with a localized
  // message. A value exactly at the limit passes.
  if (CharLength(CStr(value)) > kMaxUUIDLength)
    Raise(err::kInvalidCall, session::Localize("全球未已识别符号格式不正确。"), "QXCGL.Item.UUID");
  return true;
}

// The log entry of a failed read stays open: the log tells completed
// operations from abandoned ones.
void Item::Refresh() {
  const int32_t entry = session::LogStart("QXCGL.Item.Refresh");
  try {
    // Only AutomationError is caught. Any other exception leaves Refresh with the log entry still
    // open.
    Entity::Refresh();
  } catch (const AutomationError& e) {
    // The error is shown as a message instead of being rethrown, so the caller sees Refresh return
    // normally.
    os::Env::Current().ShowMessage(e.description());
    return;
  }
  session::LogEnd(entry, kLogCompleted);
}

void Item::SaveChanges() {
  const int32_t entry = session::LogStart("QXCGL.Item.SaveChanges");
  // If the base save throws, LogEnd is skipped, the exception propagates, and the entry stays
  // open.
  Entity::SaveChanges();
  session::LogEnd(entry, kLogCompleted);
}

}  // namespace qxcgl
