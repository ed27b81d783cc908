/*
 * Implements ItemClassSet, the collection of ItemClass elements, on offline table 100 with the
 * item class info, local and update components. Refresh takes a sign that lasts only for that one
 * refresh. The sign reaches the remote GetList through the overridden FetchList, while local lists
 * come from the base FetchList without it. Item, ExistenceCheck and CreateNew follow the same
 * pattern as the other reference-data sets. ClassInfo registers the members in the order given by
 * QXCGL_ITEM_CLASS_SET_MEMBERS.
 */
#include "qxcgl/item_class_set.h"

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  static const CollectionKind kind{100, "QXSGLItemClass.ItemClassInfo", "QXCGLLocal.QXCGLItemClass",
                                   "QXSGLItemClass.ItemClassUpdate"};
  return kind;
}

ItemClassSet& Self(Object& o) { return static_cast<ItemClassSet&>(o); }

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "Refresh") {
    b.Method("Refresh", VT::Empty,
             [](Object& o, Params& p) {
               // A missing lngSign refreshes with sign 0.
               Self(o).Refresh(p.missing(0) ? 0 : CLng(p[0]));
               return Variant();
             },
             {Opt("lngSign", VT::Long)});
  } else if (name == "Item") {
    b.Get("Item", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).Item(p[0])); }, {In("Key")})
        .Default();
  } else if (name == "ExistenceCheck") {
    b.Method("ExistenceCheck", VT::Long,
             [](Object& o, Params& p) { return Variant(Self(o).ExistenceCheck(p[0], p[1])); },
             {Opt("ItemClassID"), Opt("Number")});
  } else if (name == "CreateNew") {
    b.Method("CreateNew", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).CreateNew(p[0], p[1])); },
             {Opt("Number"), Opt("Name")});
  }
}

}  // namespace

ItemClassSet::ItemClassSet() : Collection(ClassKind()) {}

void ItemClassSet::Refresh(int32_t sign) {
  // The guard's destructor sets sign_ back to 0 on return and also when Collection::Refresh
  // throws. For example, Refresh(5) sends 5 to GetList, and the next plain refresh sends 0.
  struct ResetSign {
    int32_t& sign;
    ~ResetSign() { sign = 0; }
  } reset{sign_};
  sign_ = sign;
  Collection::Refresh();
}

RecordsetPtr ItemClassSet::FetchList(const ObjectPtr& component, bool local) {
  // The local path goes to the base FetchList, so the sign is not passed there.
  if (local) return Collection::FetchList(component, local);
  Variant options(get_ListOptions()), filter(get_Filter()), sort(get_Sort()), sign(sign_);
  // The argument order is: properties string, options, filter, sort, an omitted fifth argument,
  // then the sign, all by reference except the first.
  return ListResult(Call(component, "GetList",
                         {session::GetPropsString(), ByRef(options), ByRef(filter), ByRef(sort), Omitted(),
                          ByRef(sign)}));
}

std::shared_ptr<ItemClass> ItemClassSet::Item(const Variant& key) {
  return std::static_pointer_cast<ItemClass>(MakeElement(ReadDetail(key)));
}

int32_t ItemClassSet::ExistenceCheck(const Variant& item_class_id, const Variant& number) {
  return CheckExistence(item_class_id, {{"Number", number}});
}

std::shared_ptr<ItemClass> ItemClassSet::CreateNew(const Variant& number, const Variant& name) {
  auto item_class = std::static_pointer_cast<ItemClass>(MakeElement(nullptr));
  // Missing arguments are skipped, so Number and Name keep whatever MakeElement gave them.
  if (!number.IsMissing()) item_class->put_Number(CStr(number));
  if (!name.IsMissing()) item_class->put_Name(CStr(name));
  return item_class;
}

const TypeInfo* ItemClassSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("ItemClassSet", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    // Shared collection members come from QXCGL_COLLECTION_MEMBER, and the others go through
    // AddOwnMember by name.
    QXCGL_ITEM_CLASS_SET_MEMBERS(QXCGL_COLLECTION_MEMBER, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
