/*
 * Accounts as entities whose kind ties the id column "FAccountID" to an info component and an
 * update component. The accessible members are built once into a TypeInfo from the account member
 * list: protocol members, then fields, then the own members added by name below, then the
 * transaction context. GetFullName and CheckAccountInVoucher create the info component in the
 * object's transaction context and call it with the session props string and the id by reference.
 * An id of 0 gives an empty or false result without creating any component.
 */
#include "qxcgl/account.h"

#include "core/entity_members.h"
#include "core/field.h"
#include "qxcgl/properties.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  // Built on the first call only; the static makes later calls return the same kind.
  static const EntityKind kind{"FAccountID", "QXSGLAccount.AccountInfo", "QXSGLAccount.AccountUpdate"};
  return kind;
}

// Expands only the field entries of the member list, each as a row; the protocol and own entries
// are ignored here.
QXCGL_ACCOUNT_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

Account& Self(Object& o) { return static_cast<Account&>(o); }

// Called by ClassInfo once for each own member in list order; a name matched by no branch adds
// nothing.
void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "AccountID") {
    AddEntityId(b, "AccountID");
  } else if (name == "GetFullName") {
    // A missing Separator is passed on as "_".
    b.Method("GetFullName", VT::String,
             [](Object& o, Params& p) { return Variant(Self(o).GetFullName(p.missing(0) ? "_" : CStr(p[0]))); },
             {Opt("Separator", VT::String)});
  } else if (name == "CheckAccountInVoucher") {
    b.Method("CheckAccountInVoucher", VT::Boolean,
             [](Object& o, Params&) { return Variant(Self(o).CheckAccountInVoucher()); });
  } else if (name == "SetProps") {
    // Written as Account.SetProps(Name) = value: the new value arrives as p.value(), the Name
    // index as p[0], and the put returns Empty.
    b.Let("SetProps", VT::Variant,
          [](Object& o, Params& p) {
            Self(o).put_SetProps(CStr(p[0]), p.value());
            return Variant();
          },
          {In("Name", VT::String)});
  }
}

}  // namespace

// Lets the field accessor entries expand as members of Account.
#define QXCGL_CLASS Account
QXCGL_ACCOUNT_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

Account::Account() : Entity(ClassKind()) {}

const TypeInfo* Account::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("Account", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_ACCOUNT_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

Variant Account::ReadMeasureUnit(const BagObject& self, const FieldDesc& field) {
  // An account with MeasureUnitID 0 reads this field as "" instead of its stored value.
  if (static_cast<const Account&>(self).get_MeasureUnitID() == 0) return Variant("");
  return field.Stored(self);
}

std::string Account::GetFullName(const std::string& separator) {
  if (id() == 0) return "";
  ObjectPtr info = session::CreateComponent(Variant(transaction_context()), ClassKind().info_prog_id);
  Variant id_arg(id());
  Variant sep(separator);
  // The id and separator go by reference from local copies, so any value the component writes back
  // is dropped.
  return CStr(Call(info, "GetFullName", {session::GetPropsString(), ByRef(id_arg), ByRef(sep)}));
}

bool Account::CheckAccountInVoucher() {
  if (id() == 0) return false;
  ObjectPtr info = session::CreateComponent(Variant(transaction_context()), ClassKind().info_prog_id);
  Variant id_arg(id());
  return CBool(Call(info, "CheckAccountInVoucher", {session::GetPropsString(), ByRef(id_arg)}));
}

void Account::put_SetProps(const std::string& name, const Variant& value) {
  bag().get_Item(Variant(name))->put_Value(value);
}

}  // namespace qxcgl
