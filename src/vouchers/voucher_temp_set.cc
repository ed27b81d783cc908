/*
 * Exposes a late-bound collection of voucher templates. A template is looked up by numeric id or
 * by period, group and number through the info component, and deleted through the update
 * component; each component is created with the current transaction context. FetchList replaces
 * the list query with one that sends only the filter and sort to GetList. Unlike the voucher
 * collection there is no year: Item hands the record to MakeElement, and CreateNew keeps only the
 * group. AddOwnMember maps the names from the member list macro to these methods.
 */
#include "qxcgl/voucher_temp_set.h"

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "qxcgl/error.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  // A function-local static, built on first use so it does not depend on the order of static
  // initialisation across files.
  static const CollectionKind kind{0, "QXSGLVoucherTemp.VoucherTempInfo", "", "QXSGLVoucherTemp.VoucherTempUpdate"};
  return kind;
}

VoucherTempSet& Self(Object& o) { return static_cast<VoucherTempSet&>(o); }

// An optional argument of a declared type reads as that type's zero when
// omitted.
Variant LongOrZero(const Variant& v) { return Variant(v.IsMissing() ? 0 : CLng(v)); }
Variant TextOrEmpty(const Variant& v) { return Variant(v.IsMissing() ? std::string() : CStr(v)); }

// A name that no branch matches registers nothing.
void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "GetCurrent") {
    b.Method("GetCurrent", VT::Object, [](Object& o, Params&) { return Variant(Self(o).GetCurrent()); });
  } else if (name == "GetNext") {
    b.Method("GetNext", VT::Object, [](Object& o, Params&) { return Variant(Self(o).GetNext()); });
  } else if (name == "Item") {
    // Unlike the voucher group collection, this Item is not marked as the default member.
    b.Get("Item", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).Item(p[0], p[1], p[2], p[3])); },
          {Opt("Key"), Opt("Period", VT::Long), Opt("Group", VT::String), Opt("Number", VT::Long)});
  } else if (name == "ExistenceCheck") {
    b.Method("ExistenceCheck", VT::Long,
             [](Object& o, Params& p) { return Variant(Self(o).ExistenceCheck(p[0], p[1], p[2], p[3])); },
             {Opt("VoucherID"), Opt("Period"), Opt("Group"), Opt("Number")});
  } else if (name == "CreateNew") {
    b.Method("CreateNew", VT::Object,
             [](Object& o, Params& p) { return Variant(Self(o).CreateNew(p[0], p[1], p[2])); },
             {Opt("Period"), Opt("Group"), Opt("Number")});
  } else if (name == "Remove") {
    b.Method("Remove", VT::Empty,
             [](Object& o, Params& p) {
               Self(o).Remove(p[0], p[1], p[2], p[3]);
               return Variant();
             },
             {Opt("Key"), Opt("Period"), Opt("Group"), Opt("Number")});
  }
}

}  // namespace

VoucherTempSet::VoucherTempSet() : Collection(ClassKind()) {}

// The bool parameter is unnamed and ignored. The filter and sort are copied into Variants because
// they are passed ByRef.
RecordsetPtr VoucherTempSet::FetchList(const ObjectPtr& component, bool) {
  Variant filter(get_Filter()), sort(get_Sort());
  return ListResult(Call(component, "GetList", {session::GetPropsString(), ByRef(filter), ByRef(sort)}));
}

std::shared_ptr<VoucherTemp> VoucherTempSet::Item(const Variant& key, const Variant& period, const Variant& group,
                                                  const Variant& number) {
  ObjectPtr info = session::CreateComponent(Variant(transaction_context()), kind().info_prog_id);
  Variant record;
  // A numeric key uses GetDetail. Otherwise omitted parts go to GetDetailByNumber as 0 or empty
  // text; for example, period 4 and number 9 with no group send 4, "" and 9.
  if (IsNumberKey(key)) {
    Variant id(CLng(key));
    record = Call(info, "GetDetail", {session::GetPropsString(), ByRef(id)});
  } else {
    Variant p = LongOrZero(period), g = TextOrEmpty(group), n = LongOrZero(number);
    record = Call(info, "GetDetailByNumber", {session::GetPropsString(), ByRef(p), ByRef(g), ByRef(n)});
  }
  return std::static_pointer_cast<VoucherTemp>(MakeElement(ObjectAs<Dictionary>(record)));
}

int32_t VoucherTempSet::ExistenceCheck(const Variant& voucher_id, const Variant& period, const Variant& group,
                                       const Variant& number) {
  ObjectPtr info = session::CreateComponent(Variant(transaction_context()), kind().info_prog_id);
  // A given id wins, and the other arguments are ignored.
  if (!voucher_id.IsMissing()) {
    Variant id = voucher_id;
    return CLng(Call(info, "ExistenceCheck", {session::GetPropsString(), ByRef(id)}));
  }
  // All three of period, group and number are needed for the lookup; if any is missing, 0 is
  // returned without calling the component.
  if (period.IsMissing() || group.IsMissing() || number.IsMissing()) return 0;
  Variant p = period, g = group, n = number;
  return CLng(Call(info, "ExistenceCheck",
                   {session::GetPropsString(), NamedRef("Period", p), NamedRef("Group", g), NamedRef("Number", n)}));
}

std::shared_ptr<VoucherTemp> VoucherTempSet::CreateNew(const Variant& period, const Variant& group,
                                                       const Variant& number) {
  // Accepted and converted; a template has no field to hold them.
  static_cast<void>(LongOrZero(period));
  // Although the values are discarded, the conversion still raises for text that is not a number,
  // just as CLng would.
  static_cast<void>(LongOrZero(number));
  auto temp = std::static_pointer_cast<VoucherTemp>(MakeElement(nullptr));
  // The group is stored as a Long GroupID, even though Item sends the group as text.
  if (!group.IsMissing()) temp->put_GroupID(CLng(group));
  return temp;
}

void VoucherTempSet::Remove(const Variant& key, const Variant& period, const Variant& group, const Variant& number) {
  int32_t id = 0;
  // With no key, the id is looked up only when period, group and number are all given. A
  // non-numeric key leaves id at 0 and raises kInvalidCall.
  if (key.IsMissing()) {
    if (!period.IsMissing() && !group.IsMissing() && !number.IsMissing())
      id = ExistenceCheck(Variant::Missing(), period, group, number);
  } else if (IsNumberKey(key)) {
    id = CLng(key);
  }
  if (id == 0) Raise(err::kInvalidCall);
  ObjectPtr update = session::CreateComponent(Variant(transaction_context()), kind().update_prog_id);
  Variant id_arg(id);
  // This Delete takes only the props string and the id, with no sign, machine name or IP address.
  Call(update, "Delete", {session::GetPropsString(), ByRef(id_arg)});
}

const TypeInfo* VoucherTempSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("VoucherTempSet", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_VOUCHER_TEMP_SET_MEMBERS(QXCGL_COLLECTION_MEMBER, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
