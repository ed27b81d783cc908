// AcntSet: the internal accounts of the settlement centre as a collection.
#ifndef QXCGL_ACNT_SET_H_
#define QXCGL_ACNT_SET_H_

#include <memory>

#include "qxcgl/acnt.h"
#include "qxcgl/collection.h"

// The members of _AcntSet in slot order: rows of the common collection
// protocol and the set's own members.
#define QXCGL_ACNT_SET_MEMBERS(COLLECTION, OWN) \
  COLLECTION(ListOptions)                       \
  COLLECTION(Filter)                            \
  COLLECTION(Sort)                              \
  COLLECTION(Refresh)                           \
  COLLECTION(RecordSet)                         \
  COLLECTION(GetCurrent)                        \
  COLLECTION(GetNext)                           \
  COLLECTION(Count)                             \
  OWN(Item)                                     \
  COLLECTION(NewEnum)                           \
  OWN(ExistenceCheck)                           \
  OWN(CreateNew)                                \
  OWN(Remove)                                   \
  OWN(Destroy)                                  \
  OWN(CancelDestroy)

#pragma GCC visibility push(default)
namespace qxcgl {

// The collection protocol without an offline source, QueryStatus or data
// authority. Keys that name an account: a number is its identifier, a text
// its code (looked up with ExistenceCheck). Remove, Destroy and
// CancelDestroy each end by refreshing a new chart-of-accounts list
// (QXCGL.AccountSet), so that the ledger side sees the change.
class AcntSet : public Collection {
 public:
  AcntSet();
  static std::shared_ptr<AcntSet> New() { return std::make_shared<AcntSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  std::shared_ptr<Acnt> GetCurrent() { return std::static_pointer_cast<Acnt>(Collection::GetCurrent()); }
  std::shared_ptr<Acnt> GetNext() { return std::static_pointer_cast<Acnt>(Collection::GetNext()); }

  // A full record by identifier (a number) or by code (text, unchanged).
  std::shared_ptr<Acnt> Item(const Variant& key);
  // The identifier of the account given by acnt_id, else by its code; 0
  // when none matches, and 0 without a call when neither is given.
  int32_t ExistenceCheck(const Variant& acnt_id, const Variant& acnt = Variant::Missing());
  // A new unsaved account; a given code passes the Acnt rules (380).
  std::shared_ptr<Acnt> CreateNew(const Variant& acnt = Variant::Missing(),
                                  const Variant& name = Variant::Missing());
  // Delete(props, id) of the account key names; 5 without a call when it
  // names none. The held recordset is not refreshed.
  void Remove(const Variant& key);
  // Destroy / CancelDestroy(props, {AcntID: id}) of the account key names;
  // 5 without a call when it names none.
  void Destroy(const Variant& key);
  void CancelDestroy(const Variant& key);

 protected:
  std::shared_ptr<Entity> NewElement() const override { return Acnt::New(); }
  int32_t LookUpKey(const Variant& key) override { return ExistenceCheck(Variant::Missing(), key); }

 private:
  void SendRequest(const char* member, const Variant& key);
  void RefreshChart() const;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_ACNT_SET_H_
