/*
 * Implements CurrencySet, the collection of Currencyx elements, over the generic Collection. Its
 * kind ties it to offline table 120 and the currency info, local and update components. Item reads
 * a detail record by key and wraps it as an element. ExistenceCheck passes a Number criterion to
 * the shared existence check. CreateNew makes an element with no record and fills in Number and
 * Name when they are given. ClassInfo exposes these alongside the shared collection members.
 */
#include "qxcgl/currency_set.h"

#include "core/collection_members.h"
#include "core/entity_members.h"
#include "qxcgl/error.h"
#include "session/session_context.h"

namespace qxcgl {
namespace {

// This class's kind, made at its first use.
const CollectionKind& ClassKind() {
  // The values are, in order: the offline table, the info ProgID, the local ProgID and the update
  // ProgID.
  static const CollectionKind kind{120, "QXSGLCurrency.CurrencyInfo", "QXCGLLocal.QXCGLCurrency",
                                   "QXSGLCurrency.CurrencyUpdate"};
  return kind;
}

CurrencySet& Self(Object& o) { return static_cast<CurrencySet&>(o); }

}  // namespace

CurrencySet::CurrencySet() : Collection(ClassKind()) {}

// Both sources take the same four arguments.
std::shared_ptr<Currencyx> CurrencySet::Item(const Variant& key) {
  // ReadDetail fetches the record for the key, and MakeElement wraps it as an element of the
  // collection's element type.
  return std::static_pointer_cast<Currencyx>(MakeElement(ReadDetail(key)));
}

int32_t CurrencySet::ExistenceCheck(const Variant& currency_id, const Variant& number) {
  // The currency ID goes to CheckExistence as the key, and Number is the only extra criterion.
  return CheckExistence(currency_id, {{"Number", number}});
}

std::shared_ptr<Currencyx> CurrencySet::CreateNew(const Variant& number, const Variant& name) {
  // Passing nullptr gives MakeElement no record to start from, so the element begins as a new,
  // unsaved currency.
  auto currency = std::static_pointer_cast<Currencyx>(MakeElement(nullptr));
  // Missing arguments are skipped, so Number and Name keep whatever MakeElement gave them.
  if (!number.IsMissing()) currency->put_Number(CStr(number));
  if (!name.IsMissing()) currency->put_Name(CStr(name));
  return currency;
}

const TypeInfo* CurrencySet::ClassInfo() {
  static const TypeInfo info = [] {
    TypeBuilder b("CurrencySet", true);
    AddCollectionMembers(b, CollectionMember::ListOptions, CollectionMember::Count);
    // Default() makes Item the default member, so indexing the set directly reads an element.
    b.Get("Item", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).Item(p[0])); }, {In("Key")}).Default();
    // NewEnum comes from the shared collection members and sits between Item and ExistenceCheck in
    // the TypeInfo.
    QXCGL_COLLECTION_MEMBER(NewEnum)
    b.Method("ExistenceCheck", VT::Long,
             [](Object& o, Params& p) { return Variant(Self(o).ExistenceCheck(p[0], p[1])); },
             {Opt("CurrencyID"), Opt("Number")});
    b.Method("CreateNew", VT::Object, [](Object& o, Params& p) { return Variant(Self(o).CreateNew(p[0], p[1])); },
             {Opt("Number"), Opt("Name")});
    QXCGL_COLLECTION_MEMBER(Remove)
    AddTransactionContext(b);
    return b.Build();
  }();
  return &info;
}

}  // namespace qxcgl
