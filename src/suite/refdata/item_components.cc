/*
 * Describes the item record kind with the rules that keep an item's custom values, its place in
 * the code tree and its use checks in step, and registers the item components. Custom values live
 * in t_ItemValue, one row per item and property. They move between that table and the record's
 * keys through the class's CustomProperty list: BeforeStore checks them, AfterStore rewrites them,
 * and AfterRead fills them back in. After each create or update the class's code tree is rebuilt.
 * A delete is refused while the item is used; otherwise it removes the item's values and
 * recomputes the parent's leaf flag. ItemReads is shared by the online and local readers, and
 * ItemWrites adds the sub-message writes.
 */
#include "suite/refdata/item_components.h"

#include <memory>
#include <string>

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/rows.h"
#include "suite/data/code_tree.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/record_checks.h"
#include "suite/data/record_members.h"
#include "suite/refdata/custom_values.h"
#include "suite/refdata/sub_mes_components.h"

namespace qxcgl::refdata {
namespace {

using data::Filled;
using data::Joined;
using data::Writable;
namespace schema = data::schema;

const Variant kBlank("");
const Variant kNo(false);

// The longest UUID an item keeps: a GUID in braces.
constexpr size_t kMaxUuid = 38;

// Reads back the class of an item already stored, for hooks that run after the row is written.
int32_t ClassOf(store::Connection& connection, int32_t item) {
  return CLng(data::FirstValue(connection, "SELECT FItemClassID FROM t_Item WHERE FItemID = ?1", item));
}

// Checked before an item is deleted: a sub-item, a voucher line, a voucher-template line, or an
// outer client that has it as its bank stops the delete.
constexpr data::UseQuery kItemUses[] = {
    {"SELECT FNumber FROM t_Item WHERE FParentID = ?1 ORDER BY FNumber LIMIT 1", "has the sub-item"},
    {"SELECT v.FYear || '/' || v.FPeriod || '/' || v.FNumber FROM t_VoucherDetail d "
     "JOIN t_VoucherEntry e ON e.FEntryID = d.FEntryID JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID "
     "WHERE d.FItemID = ?1 LIMIT 1",
     "is used by voucher"},
    {"SELECT t.FName FROM t_VoucherTempDetail d JOIN t_VoucherTempEntry e ON e.FEntryID = d.FEntryID "
     "JOIN t_VoucherTemp t ON t.FVoucherTempID = e.FVoucherTempID WHERE d.FItemID = ?1 LIMIT 1",
     "is used by voucher template"},
    {"SELECT FNumber FROM t_OuterClient WHERE FBankID = ?1 ORDER BY FNumber LIMIT 1", "is the bank of outer client"},
};

class ItemRules final : public data::KindRules {
 public:
  // Runs before the row is written. It checks the UUID against 38, then each custom value of the
  // item's class. The result of CustomValue is dropped here and computed again in AfterStore.
  void BeforeStore(store::Connection& connection, const data::WriteEvent& event, const Dictionary& record,
                   store::ColumnValues& values) const override {
    const std::string item = "item " + event.new_number;
    // size() counts the bytes of the converted string; a braced GUID takes exactly 38.
    if (CStr(*store::FindValue(values, "UUID")).size() > kMaxUuid) {
      Raise(store::kRuleBroken, item + ": a UUID has at most 38 characters");
    }
    // The class comes from the values being stored, so a create is checked against the class the
    // item is going into.
    for (const CustomProperty& property : ClassProperties(connection, CLng(*store::FindValue(values, "FItemClassID")))) {
      CustomValue(property, record, item);
    }
  }

  // The custom property values, as the record gives them.
  void AfterStore(store::Connection& connection, const data::WriteEvent& event,
                  const Dictionary& record) const override {
    // Clearing every value before reinserting makes t_ItemValue match the record exactly; a
    // property the record leaves Null ends up with no row.
    std::unique_ptr<store::Statement> clear = connection.Prepare("DELETE FROM t_ItemValue WHERE FItemID = ?");
    clear->Bind(1, Variant(event.id));
    clear->Step();
    std::unique_ptr<store::Statement> keep =
        connection.Prepare("INSERT INTO t_ItemValue (FItemID, FPropID, FValue) VALUES (?, ?, ?)");
    // Here the class is read back from the stored row rather than taken from the values.
    for (const CustomProperty& property : ClassProperties(connection, ClassOf(connection, event.id))) {
      const Variant value = CustomValue(property, record, "item " + event.new_number);
      // Null is not stored, and AfterRead gives Null for a missing row, so a Null value reads back
      // as it was written.
      if (value.IsNull()) continue;
      // One prepared statement serves the whole loop and is reset before each new binding.
      keep->Reset();
      keep->BindAll(std::vector<Variant>{Variant(event.id), Variant(property.id), value});
      keep->Step();
    }
  }

  void AfterWrite(store::Connection& connection, const data::WriteEvent& event) const override {
    // Deletes skip the rebuild. The old and new codes are passed so that the rebuild can follow a
    // change of code.
    if (event.operation == data::Operation::kDelete) return;
    data::RebuildTree(connection, data::ItemTree(), ClassOf(connection, event.id),
                      {event.old_number, event.new_number});
  }

  // Every custom property of the class, Null where the item has no value.
  void AfterRead(store::Connection& connection, Dictionary& record) const override {
    // One lookup per property of the class, so a read record carries every custom key of its
    // class: either the stored value converted by StoredCustomValue, or Null.
    const int32_t id = CLng(record.Item("FItemID"));
    std::unique_ptr<store::Statement> value =
        connection.Prepare("SELECT FValue FROM t_ItemValue WHERE FItemID = ? AND FPropID = ?");
    for (const CustomProperty& property : ClassProperties(connection, CLng(record.Item("FItemClassID")))) {
      value->Reset();
      value->Bind(1, Variant(id));
      value->Bind(2, Variant(property.id));
      record.SetItem(property.key, value->Step() ? StoredCustomValue(property, value->Column(0)) : Variant::Null());
    }
  }

  // A leaf that nothing uses goes with its values; its parent may become
  // a leaf.
  void BeforeDelete(store::Connection& connection, const data::WriteEvent& event) const override {
    // The refusal comes first, so a used item keeps its values. Then its values are removed and
    // its parent's FDetail is recomputed.
    data::RefuseIfUsed(connection, kItemUses, event.id, "item " + event.old_number);
    // The item is still in t_Item here, hence the s.FItemID <> ?1 test. A parent with children 5
    // and 7 keeps FDetail 0 when 5 is deleted, while deleting an only child sets it to 1.
    for (const char* sql : {"DELETE FROM t_ItemValue WHERE FItemID = ?1",
                            "UPDATE t_Item SET FDetail = CASE WHEN EXISTS (SELECT 1 FROM t_Item s WHERE s.FParentID = "
                            "t_Item.FItemID AND s.FItemID <> ?1) THEN 0 ELSE 1 END "
                            "WHERE FItemID = (SELECT FParentID FROM t_Item WHERE FItemID = ?1)"}) {
      std::unique_ptr<store::Statement> stmt = connection.Prepare(sql);
      stmt->Bind(1, Variant(event.id));
      stmt->Step();
    }
  }
};

// number_scope makes codes unique per class. Reads go through the item view, which supplies the
// joined class number and name.
data::RecordKind::Description ItemDescription() {
  static const ItemRules rules;
  return {
      .noun = "item",
      .table = schema::kItems,
      .read_source = schema::kItemView,
      .id_column = "FItemID",
      .number_column = "FNumber",
      .number_scope = "FItemClassID",
      .number_max_length = 80,
      .version_column = "FRowVersion",
      .list_order = "FItemClassID, FNumber",
      .columns =
          {
              Filled("FItemID", VT::Long),
              data::Referring("FItemClassID", Variant(0),
                              {schema::kItemClasses, "FItemClassID", "item class", false}),
              Joined("FItemClassNumber"),
              Joined("FItemClassName"),
              Writable("FNumber", VT::String, kBlank),
              Writable("FName", VT::String, kBlank),
              Filled("FFullName", VT::String),
              Filled("FParentID", VT::Long),
              Filled("FLevel", VT::Integer),
              Filled("FDetail", VT::Boolean),
              Writable("FDeleted", VT::Boolean, kNo),
              Filled("FChkUserID", VT::Long),
              Writable("FUNDetail", VT::Boolean, kNo),
              Writable("UUID", VT::String, kBlank),
              Writable("FModel", VT::String, kBlank),
              Writable("FHelpCode", VT::String, kBlank),
              Filled("FRowVersion", VT::Long),
          },
      .rules = &rules,
      .copied_with = {schema::kItemClasses},
      .copied_after = {schema::kItemValues},
  };
}

// The members of the item readers, online and local alike.
std::vector<data::RecordMember> ItemReads() {
  using namespace data;  // NOLINT: the argument builders
  // The same three read members serve the online and local readers. GetList takes the class as the
  // FItemClassID column argument, and GetDetailByNumber finds an item by class and code.
  const RecordKind* item = &ItemKind();
  return {
      {"GetList", MemberOp::kList, item,
       {ColumnArg("ItemClassID", "FItemClassID", true), OptionsArg(), FilterArg(), SortArg(),
        UnusedArg("Parameters")}},
      {"GetDetail", MemberOp::kDetail, item, {IdArg("ItemID"), UnusedArg("blNoCheck"), UnusedArg("strFilter")}},
      {"GetDetailByNumber", MemberOp::kFind, item,
       {ColumnArg("ItemClassID", "FItemClassID"), ColumnArg("Number", "FNumber"), UnusedArg("strFilter")}},
  };
}

// The members of the item update component: the items' and the
// sub-messages'.
std::vector<data::RecordMember> ItemWrites() {
  using namespace data;  // NOLINT: the argument builders
  // The three item writes come first, followed by the sub-message writes in the order SubMesWrites
  // gives them.
  const RecordKind* item = &ItemKind();
  std::vector<RecordMember> writes = {
      {"Create", MemberOp::kCreate, item, {ColumnArg("ItemClassID", "FItemClassID"), RecordArgument()}},
      {"Update", MemberOp::kUpdate, item, {IdArg("ItemID"), RecordArgument()}},
      {"Delete", MemberOp::kDelete, item, {IdArg("ItemID"), MachineArg(), IpArg()}}};
  for (RecordMember& member : SubMesWrites()) writes.push_back(std::move(member));
  return writes;
}

}  // namespace

// Built on first use and shared by the components, the offline copy and ItemOwnNames in
// item_class_components.cc.
const data::RecordKind& ItemKind() {
  static const data::RecordKind kind(ItemDescription());
  return kind;
}

// The info reader gets the item reads, the sub-message reads and ExistenceCheck. The local reader
// gets the same reads without ExistenceCheck.
void RegisterItemComponents() {
  using namespace data;  // NOLINT: the argument builders
  RegisterClass("QXSGLItem.ItemInfo", MemberComponentFactory([] {
                  std::vector<RecordMember> info = ItemReads();
                  for (RecordMember& member : SubMesReads()) info.push_back(std::move(member));
                  info.push_back({"ExistenceCheck", MemberOp::kExists, &ItemKind(),
                                  {IdArg("ItemID", true), ColumnArg("ItemClassID", "FItemClassID", true),
                                   ColumnArg("Number", "FNumber", true)}});
                  return MemberComponentSpec{"ItemInfo", std::move(info)};
                }));
  RegisterClass("QXSGLItem.ItemUpdate",
                MemberComponentFactory([] { return MemberComponentSpec{"ItemUpdate", ItemWrites()}; }));
  RegisterClass("QXCGLLocal.QXCGLItem", MemberComponentFactory([] {
                  std::vector<RecordMember> local = ItemReads();
                  for (RecordMember& member : SubMesReads()) local.push_back(std::move(member));
                  return MemberComponentSpec{"QXCGLItem", std::move(local), {}, true};
                }));
}

}  // namespace qxcgl::refdata
