/*
 * Defines Acnt, an internal account entity read through QXSCSGLAcnt.AcntInfo and saved through
 * QXSCSGLAcnt.AcntUpd. Its field rows, accessors and script type table all come from the one
 * QXCGL_ACNT_MEMBERS list, expanded three times with different macros. Members that the field
 * macros do not cover are added by name in AddOwnMember. Two of these ask a ledger account
 * component about the ledger account this account is tied to, passing the session's props string.
 */
#include "qxcgl/acnt.h"

#include "core/entity_members.h"
#include "core/field.h"
#include "qxcgl/create.h"
#include "qxcgl/properties.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const EntityKind& ClassKind() {
  // Built on first call and shared by every Acnt. Entity reads these settings.
  static const EntityKind kind{.id_key = "FAcntID",
                               .info_prog_id = "QXSCSGLAcnt.AcntInfo",
                               .update_prog_id = "QXSCSGLAcnt.AcntUpd",
                               .id_needs_key = false,
                               .save_when = SaveWhen::kDictionaryMarked,
                               .reloaded_mark = true,
                               .stamps_machine = false};
  return kind;
}

constexpr const char* kLedgerAccountInfo = "QXSGLAccount.AccountInfo";

// First expansion of the member list: only field rows; protocol and own members are ignored.
QXCGL_ACNT_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ROW, QXCGL_IGNORE)

Acnt& Self(Object& o) { return static_cast<Acnt&>(o); }

// Called for each own member, in the list's order; a name it does not recognise adds nothing.
void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "AcntID") {
    AddEntityId(b, "AcntID");
  } else if (name == "GetFullName") {
    // A missing Separator argument becomes "_".
    b.Method("GetFullName", VT::String,
             [](Object& o, Params& p) { return Variant(Self(o).GetFullName(p.missing(0) ? "_" : CStr(p[0]))); },
             {Opt("Separator", VT::String)});
  } else if (name == "CheckAccountInVoucher") {
    b.Method("CheckAccountInVoucher", VT::Boolean,
             [](Object& o, Params&) { return Variant(Self(o).CheckAccountInVoucher()); });
  }
}

}  // namespace

#define QXCGL_CLASS Acnt
// Second expansion: the accessor bodies of Acnt's fields.
QXCGL_ACNT_MEMBERS(QXCGL_IGNORE, QXCGL_FIELD_ACCESSORS, QXCGL_IGNORE)
#undef QXCGL_CLASS

Acnt::Acnt() : Entity(ClassKind()) {}

const TypeInfo* Acnt::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("Acnt", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    // Third expansion: protocol, field and own members are registered in the list's order, and
    // then the transaction context member is added.
    QXCGL_ACNT_MEMBERS(QXCGL_PROTOCOL_MEMBER, QXCGL_FIELD_MEMBERS, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

bool Acnt::GuardAcntNo(BagObject&, const Variant& value) {
  // Rejects an AcntNo value containing a quote or a percent sign; any other text passes, the empty
  // text included.
  if (CStr(value).find_first_of("'%") != std::string::npos) Raise(err::kInvalidPropertyValue);
  return true;
}

void Acnt::WriteName(BagObject& self, const FieldDesc&, const Variant& value) {
  // Stores the name directly in the property bag under FName, without using the field descriptor
  // it receives.
  self.get_Properties()->SetValue("FName", value);
}

// The questions are about the ledger account the internal account is tied
// to, so they carry that account's identifier, never the internal one.
std::string Acnt::GetFullName(const std::string& separator) {
  const int32_t account_id = get_AccountID();
  // An account not yet saved (id 0), or one with no ledger account, answers "" without creating
  // the ledger component.
  if (id() == 0 || account_id == 0) return "";
  ObjectPtr info = CreateObject(kLedgerAccountInfo);
  Variant id_arg(account_id);
  Variant sep(separator);
  // The id and separator are passed by reference as local Variants, so nothing the component
  // writes back reaches this object.
  return CStr(Call(Variant(info), "GetFullName", {session::GetPropsString(), ByRef(id_arg), ByRef(sep)}));
}

bool Acnt::CheckAccountInVoucher() {
  const int32_t account_id = get_AccountID();
  // Same guard as GetFullName: with either id 0, the answer is False and nothing is asked.
  if (id() == 0 || account_id == 0) return false;
  ObjectPtr info = CreateObject(kLedgerAccountInfo);
  Variant id_arg(account_id);
  return CBool(Call(Variant(info), "CheckAccountInVoucher", {session::GetPropsString(), ByRef(id_arg)}));
}

}  // namespace qxcgl
