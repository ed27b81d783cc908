/*
 * Exposes a late-bound collection of voucher groups. ClassInfo builds its type table once, sending
 * each name in the QXCGL_VOUCHER_GROUP_SET_MEMBERS list either to a shared collection member or to
 * AddOwnMember. The lambdas there cast the Object back to VoucherGroupSet and pass the Params on.
 * Item reads one record through ReadDetail and wraps it with MakeElement, while CreateNew wraps no
 * record and sets only the name. Remove turns a key into a numeric id and has the kind's update
 * component delete it within the current transaction context.
 */
#include "qxcgl/voucher_group_set.h"

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "qxcgl/error.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  // Held in a function-local static, so the kind is built on first call and does not depend on the
  // order in which static objects of different files are initialised.
  static const CollectionKind kind{0, "QXSGLVoucherGroup.VoucherGroupInfo", "", "QXSGLVoucherGroup.VoucherGroupUpdate"};
  return kind;
}

VoucherGroupSet& Self(Object& o) { return static_cast<VoucherGroupSet&>(o); }

// ClassInfo calls this once for each own member name. A name that no branch here matches registers
// nothing, so that member is left out of the type table without any error.
void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "GetCurrent") {
    b.Method("GetCurrent", VT::Object, [](Object& o, Params&) { return Variant(Self(o).GetCurrent()); });
  } else if (name == "GetNext") {
    b.Method("GetNext", VT::Object, [](Object& o, Params&) { return Variant(Self(o).GetNext()); });
  } else if (name == "Item") {
    // The Default() mark makes this getter the default member, so calling the object with just a
    // key reaches Item.
    b.Get("Item", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).Item(p[0])); }, {In("Key")})
        .Default();
  } else if (name == "ExistenceCheck") {
    b.Method("ExistenceCheck", VT::Long,
             [](Object& o, Params& p) { return Variant(Self(o).ExistenceCheck(p[0], p[1])); },
             {Opt("VoucherGroupID"), Opt("Name")});
  } else if (name == "CreateNew") {
    b.Method("CreateNew", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).CreateNew(p[0])); },
             {Opt("Name")});
  } else if (name == "Remove") {
    // lngDelSign is optional. Remove sends 0 when it is omitted, otherwise its value converted to
    // Long.
    b.Method("Remove", VT::Empty,
             [](Object& o, Params& p) {
               Self(o).Remove(p[0], p[1]);
               return Variant();
             },
             {In("Key"), Opt("lngDelSign", VT::Long)});
  }
}

}  // namespace

VoucherGroupSet::VoucherGroupSet() : Collection(ClassKind()) {}

std::shared_ptr<VoucherGroup> VoucherGroupSet::Item(const Variant& key) {
  return std::static_pointer_cast<VoucherGroup>(MakeElement(ReadDetail(key)));
}

int32_t VoucherGroupSet::ExistenceCheck(const Variant& voucher_group_id, const Variant& name) {
  return CheckExistence(Variant::Missing(), {{"VoucherGroupID", voucher_group_id}, {"Name", name}});
}

std::shared_ptr<VoucherGroup> VoucherGroupSet::CreateNew(const Variant& name) {
  auto group = std::static_pointer_cast<VoucherGroup>(MakeElement(nullptr));
  if (!name.IsMissing()) group->put_Name(CStr(name));
  return group;
}

void VoucherGroupSet::Remove(const Variant& key, const Variant& del_sign) {
  // A numeric key is used as the id directly. Any other key is treated as a name and resolved
  // through ExistenceCheck, so an unknown name and a numeric key of 0 both reach the raise below.
  const int32_t id = IsNumberKey(key) ? CLng(key) : ExistenceCheck(Variant::Missing(), key);
  if (id == 0) Raise(err::kInvalidCall);
  ObjectPtr update = session::CreateComponent(Variant(transaction_context()), kind().update_prog_id);
  Variant id_arg(id);
  Variant sign(del_sign.IsMissing() ? 0 : CLng(del_sign));
  // The id and the sign are passed ByRef, alongside the session props string, machine name and IP
  // address, in the order the Delete call of the update component receives them.
  Call(update, "Delete",
       {session::GetPropsString(), ByRef(id_arg), Variant(session::GetMachineName()),
        Variant(session::GetIPAddress()), ByRef(sign)});
}

const TypeInfo* VoucherGroupSet::ClassInfo() {
  // The lambda runs once, on the first call, and every later call returns the address of the same
  // static TypeInfo.
  static const TypeInfo info = [] {
    TypeBuilder b("VoucherGroupSet", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_VOUCHER_GROUP_SET_MEMBERS(QXCGL_COLLECTION_MEMBER, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
