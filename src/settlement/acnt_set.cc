/*
 * Defines AcntSet, the collection of internal accounts. It reads through QXSCSGLAcnt.AcntInfo and
 * changes records through QXSCSGLAcnt.AcntUpd. Item and CreateNew hand out Acnt elements, and
 * ExistenceCheck asks the info component directly. Remove, Destroy and CancelDestroy each end by
 * calling Refresh on a new QXCGL.AccountSet, so that chart is refreshed after each change this
 * collection makes.
 */
#include "qxcgl/acnt_set.h"

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "qxcgl/create.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  static const CollectionKind kind{
      .info_prog_id = "QXSCSGLAcnt.AcntInfo", .update_prog_id = "QXSCSGLAcnt.AcntUpd", .delete_stamps_machine = false};
  return kind;
}

constexpr const char* kChartProgId = "QXCGL.AccountSet";

AcntSet& Self(Object& o) { return static_cast<AcntSet&>(o); }
Variant None() { return Variant(); }

// Adapts a member function taking one key into a script handler that passes the first argument and
// returns an empty value.
MemberHandler OnKey(void (AcntSet::*step)(const Variant&)) {
  return [step](Object& o, Params& p) {
    (Self(o).*step)(p[0]);
    return None();
  };
}

void AddOwnMember(TypeBuilder& b, std::string_view name) {
  if (name == "Item") {
    // Item is marked as the default member.
    b.Get("Item", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).Item(p[0])); }, {In("Key")})
        .Default();
  } else if (name == "ExistenceCheck") {
    b.Method("ExistenceCheck", VT::Long,
             [](Object& o, Params& p) { return Variant(Self(o).ExistenceCheck(p[0], p[1])); },
             {Opt("AcntID"), Opt("Acnt")});
  } else if (name == "CreateNew") {
    b.Method("CreateNew", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).CreateNew(p[0], p[1])); },
             {Opt("Acnt"), Opt("Name")});
  } else if (name == "Remove") {
    b.Method("Remove", VT::Empty, OnKey(&AcntSet::Remove), {In("Key")});
  } else if (name == "Destroy") {
    b.Method("Destroy", VT::Empty, OnKey(&AcntSet::Destroy), {In("Key")});
  } else if (name == "CancelDestroy") {
    b.Method("CancelDestroy", VT::Empty, OnKey(&AcntSet::CancelDestroy), {In("Key")});
  }
}

}  // namespace

AcntSet::AcntSet() : Collection(ClassKind()) {}

std::shared_ptr<Acnt> AcntSet::Item(const Variant& key) {
  return std::static_pointer_cast<Acnt>(MakeElement(ReadDetail(key)));
}

int32_t AcntSet::ExistenceCheck(const Variant& acnt_id, const Variant& acnt) {
  // When neither argument is given, the answer is 0 and no component is created.
  if (acnt_id.IsMissing() && acnt.IsMissing()) return 0;
  ObjectPtr info = CreateObject(kind().info_prog_id);
  // The id takes precedence: when both arguments are given, acnt is not sent.
  if (!acnt_id.IsMissing()) {
    Variant id_arg = acnt_id;
    return CLng(Call(Variant(info), "ExistenceCheck", {session::GetPropsString(), ByRef(id_arg)}));
  }
  // Only the account code is known here, so the id position is sent as omitted and the code goes
  // by value.
  return CLng(Call(Variant(info), "ExistenceCheck", {session::GetPropsString(), Omitted(), acnt}));
}

std::shared_ptr<Acnt> AcntSet::CreateNew(const Variant& acnt, const Variant& name) {
  // Makes an element from no detail record, then sets the optional code and name on it.
  auto account = std::static_pointer_cast<Acnt>(MakeElement(nullptr));
  if (!acnt.IsMissing()) account->put_Acnt(CStr(acnt));
  if (!name.IsMissing()) account->put_Name(CStr(name));
  return account;
}

void AcntSet::Remove(const Variant& key) {
  // The base removal runs first; if it raises, the chart is not refreshed.
  Collection::Remove(key);
  RefreshChart();
}

void AcntSet::Destroy(const Variant& key) { SendRequest("Destroy", key); }
void AcntSet::CancelDestroy(const Variant& key) { SendRequest("CancelDestroy", key); }

void AcntSet::SendRequest(const char* member, const Variant& key) {
  // The key is resolved to a numeric id, which the update component receives in a new dictionary
  // under AcntID.
  const int32_t id = ResolveKey(key);
  DictionaryPtr request = Dictionary::New();
  request->SetItem("AcntID", Variant(id));
  Variant request_arg(request);
  ObjectPtr update = CreateObject(kind().update_prog_id);
  // The request goes by reference through a local Variant, and the method name is passed in by
  // Destroy or CancelDestroy.
  Call(Variant(update), member, {session::GetPropsString(), ByRef(request_arg)});
  RefreshChart();
}

// Creates a fresh chart object on each call and calls its Refresh with no arguments.
void AcntSet::RefreshChart() const { Call(Variant(CreateObject(kChartProgId)), "Refresh"); }

const TypeInfo* AcntSet::ClassInfo() {
  // Built once, on first call. Collection members are registered through the shared macro, the
  // rest through AddOwnMember, in the order QXCGL_ACNT_SET_MEMBERS lists them.
  static const TypeInfo info = [] {
    TypeBuilder b("AcntSet", true);
#define QXCGL_OWN_MEMBER(name) AddOwnMember(b, #name);
    QXCGL_ACNT_SET_MEMBERS(QXCGL_COLLECTION_MEMBER, QXCGL_OWN_MEMBER)
#undef QXCGL_OWN_MEMBER
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
