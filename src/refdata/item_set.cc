/*
 * Implements ItemSet, the list of items in one item class held in item_class_id_. It also reads,
 * checks, creates and deletes single items through the item info, local and update components.
 * Whether to use the local component is decided per class for lists, with class 100 following the
 * registry switch, and per item ID for single reads. Refresh replaces the recordset with the
 * result of GetList, which gets the class ID and the optional Parameters object. GetCurrent and
 * GetNext walk that recordset, turning each row into an Item through Item, which reads either by
 * ID or by class and number.
 */
#include "qxcgl/item_set.h"

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "core/query_status.h"
#include "qxcgl/error.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  // The kind's table is 0. ItemSet's own offline test goes by its item class through ClassOffline.
  static const CollectionKind kind{0, "QXSGLItem.ItemInfo", "QXCGLLocal.QXCGLItem", "QXSGLItem.ItemUpdate"};
  return kind;
}

// The class whose list follows the registry switch itself.
constexpr int32_t kSwitchClass = 100;

ItemSet& Self(Object& o) { return static_cast<ItemSet&>(o); }
Variant None() { return Variant(); }
// A null pointer becomes Nothing rather than an empty Variant.
Variant ObjectOrNothing(ObjectPtr o) { return o ? Variant(std::move(o)) : Variant::Nothing(); }

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "ItemClassID") {
    b.Get("ItemClassID", VT::Long, [](Object& o, Params&) { return Variant(Self(o).get_ItemClassID()); });
    b.Let("ItemClassID", VT::Long, [](Object& o, Params& p) {
      Self(o).put_ItemClassID(CLng(p.value()));
      return None();
    });
  } else if (name == "QueryStatus") {
    b.Get("QueryStatus", VT::String, [](Object& o, Params&) { return Variant(Self(o).get_QueryStatus()); });
  } else if (name == "Parameters") {
    // When no Parameters object is set, the getter returns Nothing.
    b.Get("Parameters", VT::Object, [](Object& o, Params&) { return ObjectOrNothing(Self(o).get_Parameters()); });
    b.Set("Parameters", [](Object& o, Params& p) {
      Self(o).putref_Parameters(p.value().AsObject());
      return None();
    });
  } else if (name == "GetCurrent") {
    b.Method("GetCurrent", VT::Object,
             [](Object& o, Params& p) { return Variant(Self(o).GetCurrent(!p.missing(0) && CBool(p[0]))); },
             {Opt("blNoCheck", VT::Boolean)});
  } else if (name == "GetNext") {
    b.Method("GetNext", VT::Object, [](Object& o, Params&) { return Variant(Self(o).GetNext()); });
  } else if (name == "Item") {
    b.Get("Item", VT::Object,
          [](Object& o, Params& p) {
            // Missing IDs become 0 and missing strings become empty, which sends Item to its
            // fallback rules.
            return Variant(Self(o).Item(p.missing(0) ? 0 : CLng(p[0]), p.missing(1) ? 0 : CLng(p[1]),
                                        p.missing(2) ? "" : CStr(p[2]), !p.missing(3) && CBool(p[3]),
                                        p.missing(4) ? "" : CStr(p[4])));
          },
          {Opt("ItemID", VT::Long), Opt("ClassID", VT::Long), Opt("Number", VT::String),
           Opt("blNoCheck", VT::Boolean), Opt("strFilter", VT::String)});
  } else if (name == "ExistenceCheck") {
    b.Method("ExistenceCheck", VT::Long,
             [](Object& o, Params& p) {
               // A missing ItemClassID becomes 0, and ExistenceCheck then uses the set's own
               // class.
               return Variant(Self(o).ExistenceCheck(p[0], p.missing(1) ? 0 : CLng(p[1]), p[2]));
             },
             {Opt("ItemID"), Opt("ItemClassID", VT::Long), Opt("Number")});
  } else if (name == "CreateNew") {
    b.Method("CreateNew", VT::Object,
             [](Object& o, Params& p) { return Variant(Self(o).CreateNew(CLng(p[0]), CLng(p[1]), p[2], p[3])); },
             {In("ItemClassID", VT::Long), In("ParentID", VT::Long), Opt("Number"), Opt("Name")});
  } else if (name == "Remove") {
    b.Method("Remove", VT::Empty,
             [](Object& o, Params& p) {
               Self(o).Remove(CLng(p[0]));
               return None();
             },
             {In("ItemID", VT::Long)});
  }
}

}  // namespace

ItemSet::ItemSet() : Collection(ClassKind()) {}

bool ItemSet::ClassOffline() const {
  // For example, class 100 reads the registry switch, while class 7 asks IsTableOffline(7).
  return item_class_id_ == kSwitchClass ? session::ReadOfflineSwitch() : session::IsTableOffline(item_class_id_);
}

std::string ItemSet::get_QueryStatus() {
  const bool offline = ClassOffline();
  // Offline is reported only when offline use is not forbidden.
  return QueryStatusWord(offline && !session::ForbiddenOffline());
}

void ItemSet::Refresh() {
  // The recordset is cleared first, so if GetList throws the set has no recordset left, not the
  // previous one.
  putref_RecordSet(nullptr);
  const bool offline = ClassOffline();
  // A filter containing ICBOMCHILD, matched without regard to case, forces the remote component
  // even when the class is offline.
  const bool local = offline && !session::ForbiddenOffline() &&
                     ToUpper(get_Filter()).find("ICBOMCHILD") == std::string::npos;
  ObjectPtr reader = session::CreateComponent(Variant(transaction_context()),
                                              local ? kind().local_prog_id : kind().info_prog_id);
  Variant class_id(item_class_id_), options(get_ListOptions()), filter(get_Filter()), sort(get_Sort());
  Variant parameters = ObjectOrNothing(parameters_);
  putref_RecordSet(ListResult(Call(reader, "GetList",
                                   {session::GetPropsString(), ByRef(class_id), ByRef(options), ByRef(filter),
                                    ByRef(sort), ByRef(parameters)})));
}

std::shared_ptr<Item> ItemSet::GetCurrent(bool no_check) {
  // Eof raises kInvalidCall. If FItemID is 0, Item takes the number path with an empty number and
  // raises kNoItemClass when the set's class is 0, or kInvalidCall otherwise.
  Recordset& rs = EnsureRecordset();
  if (rs.Eof()) Raise(err::kInvalidCall);
  return Item(CLng(rs.Field("FItemID")), 0, "", no_check, "");
}

std::shared_ptr<Item> ItemSet::GetNext() {
  // The current row is built before MoveNext, so GetNext returns the row the cursor was on. At Eof
  // it raises without moving.
  std::shared_ptr<qxcgl::Item> current = GetCurrent(false);
  get_RecordSet()->MoveNext();
  return current;
}

std::shared_ptr<Item> ItemSet::Item(int32_t item_id, int32_t class_id, const std::string& number, bool no_check,
                                    const std::string& filter) {
  // This choice depends on the item ID alone, not on ClassOffline.
  const bool local = session::UseLocalItem(item_id);
  ObjectPtr reader = session::CreateComponent(Variant(transaction_context()),
                                              local ? kind().local_prog_id : kind().info_prog_id);
  Variant filter_arg(filter);
  Variant record;
  // A nonzero item ID wins, and class_id and number are then ignored apart from the filter.
  if (item_id != 0) {
    Variant id_arg(item_id), no_check_arg(no_check);
    record = Call(reader, "GetDetail",
                  {session::GetPropsString(), ByRef(id_arg), ByRef(no_check_arg), ByRef(filter_arg)});
  } else {
    // A class_id of 0 falls back to the set's class. If both are 0, kNoItemClass is raised before
    // the number is checked.
    Variant class_arg(class_id != 0 ? class_id : item_class_id_);
    if (CLng(class_arg) == 0) Raise(kNoItemClass);
    if (number.empty()) Raise(err::kInvalidCall);
    Variant number_arg(number);
    record = Call(reader, "GetDetailByNumber",
                  {session::GetPropsString(), ByRef(class_arg), ByRef(number_arg), ByRef(filter_arg)});
  }
  DictionaryPtr dict = ObjectAs<Dictionary>(record);
  // A result that is not a Dictionary raises kInvalidCall.
  if (!dict) Raise(err::kInvalidCall);
  return std::static_pointer_cast<qxcgl::Item>(MakeElement(dict));
}

int32_t ItemSet::ExistenceCheck(const Variant& item_id, int32_t item_class_id, const Variant& number) {
  ObjectPtr info = session::CreateComponent(Variant(transaction_context()), kind().info_prog_id);
  // When an ID is given, only the ID is checked; the class and number are ignored.
  if (!item_id.IsMissing()) {
    Variant id_arg = item_id;
    return CLng(Call(info, "ExistenceCheck", {session::GetPropsString(), ByRef(id_arg)}));
  }
  // With neither an ID nor a number, 0 is returned without calling the component.
  if (number.IsMissing()) return 0;
  const int32_t class_id = item_class_id != 0 ? item_class_id : item_class_id_;
  // Class and number are passed as named arguments, with the class falling back to the set's class
  // when item_class_id is 0.
  return CLng(Call(info, "ExistenceCheck",
                   {session::GetPropsString(), Named("ItemClassID", Variant(class_id)), Named("Number", number)}));
}

std::shared_ptr<Item> ItemSet::CreateNew(int32_t item_class_id, int32_t parent_id, const Variant& number,
                                         const Variant& name) {
  // Only the class is checked; a parent_id of 0 is stored as given.
  if (item_class_id == 0) Raise(kNoItemClass);
  DictionaryPtr record = Dictionary::New();
  record->SetItem("FItemClassID", Variant(item_class_id));
  record->SetItem("FParentID", Variant(parent_id));
  if (!number.IsMissing()) record->SetItem("FNumber", Variant(CStr(number)));
  if (!name.IsMissing()) record->SetItem("FName", Variant(CStr(name)));
  // Unlike CurrencySet, the element starts from a record that already holds FItemClassID, the key
  // Item::Constructed reads.
  return std::static_pointer_cast<qxcgl::Item>(MakeElement(record));
}

void ItemSet::Remove(int32_t item_id) {
  ObjectPtr update = session::CreateComponent(Variant(transaction_context()), kind().update_prog_id);
  Variant id_arg(item_id);
  // The ID goes by reference, and the machine name and IP address go by value. The set's recordset
  // is not refreshed afterwards.
  Call(update, "Delete",
       {session::GetPropsString(), ByRef(id_arg), Variant(session::GetMachineName()),
        Variant(session::GetIPAddress())});
}

const TypeInfo* ItemSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("ItemSet", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_ITEM_SET_MEMBERS(QXCGL_COLLECTION_MEMBER, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
