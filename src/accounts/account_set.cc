/*
 * A collection of accounts, listed through GetList and read one at a time through Item. FetchList
 * passes list options, filter, sort, data authority and a dictionary of access settings by
 * reference; the remote component takes one more argument than the local one. Item reads a detail
 * dictionary, attaches the account's item rows from a separate item-info component and makes an
 * Account from it. The setters for DataAuthority, DataAccess and AuthedUser only store values that
 * the next list fetch sends. ClassInfo fixes the member order, and Item is the default member.
 */
#include "qxcgl/account_set.h"

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "core/record_helpers.h"
#include "qxcgl/create.h"
#include "qxcgl/error.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  // Built once on first use; every AccountSet shares this kind.
  static const CollectionKind kind{105, "QXSGLAccount.AccountInfo", "QXCGLLocal.QXCGLAccount",
                                   "QXSGLAccount.AccountUpdate"};
  return kind;
}
constexpr const char* kItemInfo = "QXSGLAccount.AccountItemInfo";

AccountSet& Self(Object& o) { return static_cast<AccountSet&>(o); }
Variant None() { return Variant(); }

}  // namespace

AccountSet::AccountSet() : Collection(ClassKind()) {}

void AccountSet::put_DataAuthority(int32_t mode) {
  // Only 1, 2, 3, 105 and 1052 are kept; any other mode, e.g. 4 or 0, becomes 2.
  data_authority_ = (mode == 1 || mode == 2 || mode == 3 || mode == 105 || mode == 1052) ? mode : 2;
}

RecordsetPtr AccountSet::FetchList(const ObjectPtr& component, bool local) {
  DictionaryPtr params = Dictionary::New();
  // DataAccess and AuthedUser are sent only for a positive DataAccess; otherwise the dictionary
  // goes empty.
  if (data_access_ > 0) {
    params->SetItem("DataAccess", Variant(data_access_));
    params->SetItem("AuthedUser", Variant(authed_user_));
  }
  Variant options(get_ListOptions()), filter(get_Filter()), sort(get_Sort());
  Variant authority(data_authority_), extra(params);
  // The remote call puts an omitted argument fifth, so authority and extra move to the sixth and
  // seventh places, while the local call takes six arguments.
  Variant result =
      local ? Call(component, "GetList",
                   {session::GetPropsString(), ByRef(options), ByRef(filter), ByRef(sort), ByRef(authority), ByRef(extra)})
            : Call(component, "GetList",
                   {session::GetPropsString(), ByRef(options), ByRef(filter), ByRef(sort), Omitted(), ByRef(authority),
                    ByRef(extra)});
  return ListResult(result);
}

std::shared_ptr<Account> AccountSet::Item(const Variant& key) {
  DictionaryPtr dict = ReadDetail(key);
  ObjectPtr items = session::CreateComponent(Variant(transaction_context()), kItemInfo);
  // The rows are looked up by the detail's own FAccountID, not by the key given, so a number key
  // works too.
  Variant rows = Call(items, "GetListByAccount", {session::GetPropsString(), dict->Item("FAccountID")});
  RecordsetPtr rs = ObjectAs<Recordset>(rows);
  // A result that is not a recordset raises a type mismatch before the detail is used.
  if (!rs) Raise(err::kTypeMismatch);
  dict->SetObject("_Items", RecordsetToVector(*rs));
  return std::static_pointer_cast<Account>(MakeElement(dict));
}

int32_t AccountSet::ExistenceCheck(const Variant& account_id, const Variant& number, const Variant& helper_code) {
  return CheckExistence(account_id, {{"Number", number}, {"HelperCode", helper_code}});
}

std::shared_ptr<Account> AccountSet::CreateNew(const Variant& number, const Variant& name) {
  // A new element with no detail behind it; a missing Number or Name leaves that field unset.
  auto account = std::static_pointer_cast<Account>(MakeElement(nullptr));
  if (!number.IsMissing()) account->put_Number(CStr(number));
  if (!name.IsMissing()) account->put_Name(CStr(name));
  return account;
}

// With both keys passing IsNumberKey, each is looked up through Item and replaced by its account
// number; with both text, they are used as given; any other pair raises an invalid call. Because
// both are by-reference parameters, the caller's variables end up holding the trimmed numbers.
bool AccountSet::IsSubAcct(Variant& root, Variant& sub) {
  if (IsNumberKey(root) && IsNumberKey(sub)) {
    root = Variant(Item(root)->get_Number());
    sub = Variant(Item(sub)->get_Number());
  } else if (!(IsTextKey(root) && IsTextKey(sub))) {
    Raise(err::kInvalidCall);
  }
  root = Variant(Trim(root.AsString()));
  sub = Variant(Trim(sub.AsString()));
  const std::string& r = root.AsString();
  const std::string& s = sub.AsString();
  // A root with more characters than the sub can never be its prefix.
  if (CharLength(r) > CharLength(s)) return false;
  // Case-insensitive prefix test: root "10" and sub " 1001" trim to "10" and "1001", whose first
  // two bytes "10" match, giving true.
  return EqualsNoCase(s.substr(0, r.size()), r);
}

bool AccountSet::IsChildAcct(const Variant& account, const Variant& parent) {
  // Both keys go through Item, so each call reads two details and two item lists.
  return Item(account)->get_ParentID() == Item(parent)->get_AccountID();
}

const TypeInfo* AccountSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("AccountSet", true);
    QXCGL_COLLECTION_MEMBER(ListOptions)
    QXCGL_COLLECTION_MEMBER(Filter)
    QXCGL_COLLECTION_MEMBER(Sort)
    b.Let("DataAuthority", VT::Long, [](Object& o, Params& p) { Self(o).put_DataAuthority(CLng(p.value())); return None(); });
    QXCGL_COLLECTION_MEMBER(ForbiddenOffline)
    QXCGL_COLLECTION_MEMBER(QueryStatus)
    QXCGL_COLLECTION_MEMBER(RefreshLocalDb)
    QXCGL_COLLECTION_MEMBER(Refresh)
    QXCGL_COLLECTION_MEMBER(RecordSet)
    QXCGL_COLLECTION_MEMBER(GetCurrent)
    QXCGL_COLLECTION_MEMBER(GetNext)
    QXCGL_COLLECTION_MEMBER(Count)
    b.Get("Item", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).Item(p[0])); }, {In("Key")}).Default();
    QXCGL_COLLECTION_MEMBER(NewEnum)
    b.Method("ExistenceCheck", VT::Long,
             [](Object& o, Params& p) { return Variant(Self(o).ExistenceCheck(p[0], p[1], p[2])); },
             {Opt("AccountID"), Opt("Number"), Opt("HelperCode")});
    b.Method("CreateNew", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).CreateNew(p[0], p[1])); },
             {Opt("Number"), Opt("Name")});
    QXCGL_COLLECTION_MEMBER(Remove)
    b.Method("IsSubAcct", VT::Boolean, [](Object& o, Params& p) { return Variant(Self(o).IsSubAcct(p[0], p[1])); },
             {Ref("RootAcct"), Ref("SubAcct")});
    b.Method("IsChildAcct", VT::Boolean, [](Object& o, Params& p) { return Variant(Self(o).IsChildAcct(p[0], p[1])); },
             {In("Acct"), In("ParentAcct")});
    // Write-only: the stored values only take effect at the next list fetch.
    b.Let("DataAccess", VT::Long, [](Object& o, Params& p) { Self(o).put_DataAccess(CLng(p.value())); return None(); });
    b.Let("AuthedUser", VT::Long, [](Object& o, Params& p) { Self(o).put_AuthedUser(CLng(p.value())); return None(); });
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
