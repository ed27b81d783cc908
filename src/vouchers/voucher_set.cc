/*
 * Exposes a late-bound collection of vouchers whose reads and writes go through the two components
 * named in ClassKind. The info component serves Item and ExistenceCheck, and the update component
 * serves Remove, Post, UnPost, Check and Cash. Every call creates a fresh component bound to the
 * current transaction context and passes the session props string first, then its arguments ByRef.
 * A voucher is found either by numeric id or by its year, period, group and number. ClassInfo
 * registers each member by hand, once, mixing shared collection members with the lambdas defined
 * there.
 */
#include "qxcgl/voucher_set.h"

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "qxcgl/error.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  static const CollectionKind kind{0, "QXSGLVoucher.VoucherInfo", "", "QXSGLVoucher.VoucherUpdate"};
  return kind;
}

// Sound only because ClassInfo's lambdas receive objects of this class.
VoucherSet& Self(Object& o) { return static_cast<VoucherSet&>(o); }
Variant None() { return Variant(); }

// An optional argument of a declared type reads as that type's zero when
// omitted.
Variant LongOrZero(const Variant& v) { return Variant(v.IsMissing() ? 0 : CLng(v)); }
Variant TextOrEmpty(const Variant& v) { return Variant(v.IsMissing() ? std::string() : CStr(v)); }

}  // namespace

VoucherSet::VoucherSet() : Collection(ClassKind()) {}

// A numeric key selects GetDetail by id. Any other key, including a missing one, falls through to
// GetDetailByNumber, with each omitted part sent as 0 or empty text. For example, key "x" with
// period 3, no group and number 15 sends year 0, period 3, group "" and number 15.
std::shared_ptr<Voucher> VoucherSet::Item(const Variant& key, const Variant& year, const Variant& period,
                                          const Variant& group, const Variant& number, bool show_deleted) {
  ObjectPtr info = session::CreateComponent(Variant(transaction_context()), kind().info_prog_id);
  // The same ByRef flag goes to both lookups, so the component is told whether deleted vouchers
  // may be returned.
  Variant deleted(show_deleted);
  Variant record;
  if (IsNumberKey(key)) {
    Variant id(CLng(key));
    record = Call(info, "GetDetail", {session::GetPropsString(), ByRef(id), ByRef(deleted)});
  } else {
    Variant y = LongOrZero(year), p = LongOrZero(period), g = TextOrEmpty(group), n = LongOrZero(number);
    record = Call(info, "GetDetailByNumber",
                  {session::GetPropsString(), ByRef(y), ByRef(p), ByRef(g), ByRef(n), ByRef(deleted)});
  }
  // The voucher is built here rather than through MakeElement, so ShowDeleted is set before
  // ConstructEx receives the record and the transaction context.
  std::shared_ptr<Voucher> voucher = Voucher::New();
  voucher->put_ShowDeleted(show_deleted ? 1 : 0);
  voucher->ConstructEx(ObjectAs<Dictionary>(record), transaction_context());
  return voucher;
}

int32_t VoucherSet::ExistenceCheck(const Variant& voucher_id, const Variant& year, const Variant& period,
                                   const Variant& group, const Variant& number) {
  ObjectPtr info = session::CreateComponent(Variant(transaction_context()), kind().info_prog_id);
  // A given id takes priority: the year, period, group and number arguments are then ignored.
  if (!voucher_id.IsMissing()) {
    Variant id = voucher_id;
    return CLng(Call(info, "ExistenceCheck", {session::GetPropsString(), ByRef(id)}));
  }
  // Without an id, period, group and number must all be present, or the result is 0 and no
  // component is called. Year alone may be omitted; it is then passed on as a missing value.
  if (period.IsMissing() || group.IsMissing() || number.IsMissing()) return 0;
  Variant y = year, p = period, g = group, n = number;
  // These are named arguments, so the component matches them by name rather than by position.
  return CLng(Call(info, "ExistenceCheck",
                   {session::GetPropsString(), NamedRef("nYear", y), NamedRef("Period", p), NamedRef("Group", g),
                    NamedRef("Number", n)}));
}

std::shared_ptr<Voucher> VoucherSet::CreateNew(const Variant& year, const Variant& period, const Variant& group,
                                               const Variant& number) {
  // MakeElement with no record gives a new, empty voucher. Only the parts the caller supplied are
  // set, each converted to Long, including the group.
  auto voucher = std::static_pointer_cast<Voucher>(MakeElement(nullptr));
  if (!year.IsMissing()) voucher->put_Year(CLng(year));
  if (!period.IsMissing()) voucher->put_Period(CLng(period));
  if (!group.IsMissing()) voucher->put_GroupID(CLng(group));
  if (!number.IsMissing()) voucher->put_Number(CLng(number));
  return voucher;
}

void VoucherSet::Remove(const Variant& key, const Variant& year, const Variant& period, const Variant& group,
                        const Variant& number) {
  int32_t id = 0;
  // With no key, the id is looked up only when period, group and number are all given. A key that
  // is present but not numeric is not looked up at all and leaves id at 0, so it raises
  // kInvalidCall.
  if (key.IsMissing()) {
    if (!period.IsMissing() && !group.IsMissing() && !number.IsMissing())
      id = ExistenceCheck(Variant::Missing(), year, period, group, number);
  } else if (IsNumberKey(key)) {
    id = CLng(key);
  }
  if (id == 0) Raise(err::kInvalidCall);
  // Unlike Post or Check, Delete takes extra arguments after the id: a false flag, the machine
  // name and the IP address, passed by value.
  CallUpdate("Delete", id, {Variant(false), Variant(session::GetMachineName()), Variant(session::GetIPAddress())});
}

// Post and UnPost pass an id of 0 on to the component, whereas Check and Cash skip the call for 0.
void VoucherSet::Post(int32_t voucher_id) { CallUpdate("Post", voucher_id); }

void VoucherSet::UnPost(int32_t voucher_id) { CallUpdate("UnPost", voucher_id); }

void VoucherSet::Check(int32_t voucher_id, bool checked) {
  // An id of 0 makes this a no-op instead of a component call.
  if (voucher_id != 0) CallUpdate("Check", voucher_id, {Variant(checked)});
}

void VoucherSet::Cash(int32_t voucher_id, bool cashed) {
  if (voucher_id != 0) CallUpdate("Cash", voucher_id, {Variant(cashed)});
}

// Every update method shares the same argument prefix: the props string, then the id ByRef. The
// extra arguments are appended by value and the method is invoked late-bound by name, so a
// misspelt method name fails only at run time.
void VoucherSet::CallUpdate(const char* method, int32_t voucher_id, std::initializer_list<Arg> more) {
  ObjectPtr update = session::CreateComponent(Variant(transaction_context()), kind().update_prog_id);
  Variant id(voucher_id);
  std::vector<Arg> args{Arg(session::GetPropsString()), ByRef(id)};
  args.insert(args.end(), more.begin(), more.end());
  Deref(Variant(update)).Invoke(method, CallKind::Method, args);
}

const TypeInfo* VoucherSet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("VoucherSet", true);
    // Collection behaviour such as listing, filtering, sorting, refreshing, counting and
    // enumeration comes from the shared QXCGL_COLLECTION_MEMBER macro; the members registered
    // inline are specific to vouchers.
    QXCGL_COLLECTION_MEMBER(ListOptions)
    QXCGL_COLLECTION_MEMBER(Filter)
    QXCGL_COLLECTION_MEMBER(Sort)
    QXCGL_COLLECTION_MEMBER(Refresh)
    QXCGL_COLLECTION_MEMBER(RecordSet)
    b.Method("GetCurrent", VT::Object, [](Object& o, Params&) { return Variant(Self(o).GetCurrent()); });
    b.Method("GetNext", VT::Object, [](Object& o, Params&) { return Variant(Self(o).GetNext()); });
    QXCGL_COLLECTION_MEMBER(Count)
    b.Get("Item", VT::Object,
          [](Object& o, Params& p) {
            // An omitted ShowDeleted reads as false, and p.missing(5) is checked first so CBool is
            // never applied to a missing value.
            return Variant(Self(o).Item(p[0], p[1], p[2], p[3], p[4], !p.missing(5) && CBool(p[5])));
          },
          {Opt("Key"), Opt("nYear", VT::Long), Opt("Period", VT::Long), Opt("Group", VT::String),
           Opt("Number", VT::Long), Opt("ShowDeleted", VT::Boolean)})
        .Default();
    QXCGL_COLLECTION_MEMBER(NewEnum)
    b.Method("ExistenceCheck", VT::Long,
             [](Object& o, Params& p) { return Variant(Self(o).ExistenceCheck(p[0], p[1], p[2], p[3], p[4])); },
             {Opt("VoucherID"), Opt("nYear"), Opt("Period"), Opt("Group"), Opt("Number")});
    b.Method("CreateNew", VT::Object,
             [](Object& o, Params& p) { return Variant(Self(o).CreateNew(p[0], p[1], p[2], p[3])); },
             {Opt("nYear", VT::Long), Opt("Period"), Opt("Group"), Opt("Number")});
    b.Method("Remove", VT::Empty,
             [](Object& o, Params& p) {
               Self(o).Remove(p[0], p[1], p[2], p[3], p[4]);
               return None();
             },
             {Opt("Key"), Opt("nYear"), Opt("Period"), Opt("Group"), Opt("Number")});
    // The result is returned as a Variant without conversion.
    b.Method("GetLastVchDateThisPeriod", VT::Variant,
             [](Object& o, Params&) { return Self(o).GetLastVchDateThisPeriod(); });
    b.Method("Post", VT::Empty, [](Object& o, Params& p) { Self(o).Post(CLng(p[0])); return None(); },
             {In("VoucherID", VT::Long)});
    b.Method("PostAll", VT::Empty, [](Object& o, Params&) { Self(o).PostAll(); return None(); });
    b.Method("UnPost", VT::Empty, [](Object& o, Params& p) { Self(o).UnPost(CLng(p[0])); return None(); },
             {In("VoucherID", VT::Long)});
    b.Method("UnPostAll", VT::Empty, [](Object& o, Params&) { Self(o).UnPostAll(); return None(); });
    b.Method("Check", VT::Empty, [](Object& o, Params& p) { Self(o).Check(CLng(p[0]), CBool(p[1])); return None(); },
             {In("VoucherID", VT::Long), In("Checked", VT::Boolean)});
    b.Method("Cash", VT::Empty, [](Object& o, Params& p) { Self(o).Cash(CLng(p[0]), CBool(p[1])); return None(); },
             {In("VoucherID", VT::Long), In("Cashed", VT::Boolean)});
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
