// VoucherSet: the vouchers of the ledger as a collection. Lists them from
// the server by filter and sort, hands out vouchers by identifier or by
// their natural key (year, period, group, number), creates and deletes
// them, and runs the per-voucher server steps that need no loaded voucher
// (post, unpost, check, cash).
#ifndef QXCGL_VOUCHER_SET_H_
#define QXCGL_VOUCHER_SET_H_

#include <memory>

#include "qxcgl/collection.h"
#include "qxcgl/voucher.h"

#pragma GCC visibility push(default)
namespace qxcgl {

// The collection protocol with these differences: the list is always read
// from the server (no offline source); Item and ExistenceCheck take a
// voucher's natural key; Remove deletes on the server at once. Post,
// UnPost, Check and Cash make no state test of their own: the server
// decides.
class VoucherSet : public Collection {
 public:
  VoucherSet();
  static std::shared_ptr<VoucherSet> New() { return std::make_shared<VoucherSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // A voucher over the current row (header columns only; it has no lines
  // until it is refreshed). 5 at end of file.
  std::shared_ptr<Voucher> GetCurrent() { return std::static_pointer_cast<Voucher>(Collection::GetCurrent()); }
  std::shared_ptr<Voucher> GetNext() { return std::static_pointer_cast<Voucher>(Collection::GetNext()); }

  // A complete voucher: by identifier for a numeric key (GetDetail), else
  // by the natural key (GetDetailByNumber; an omitted part goes as 0 or "").
  // A text key is not used. A record the server does not return gives a
  // voucher over an empty record with VoucherID 0.
  std::shared_ptr<Voucher> Item(const Variant& key = Variant::Missing(), const Variant& year = Variant::Missing(),
                                const Variant& period = Variant::Missing(), const Variant& group = Variant::Missing(),
                                const Variant& number = Variant::Missing(), bool show_deleted = false);
  // The identifier of the voucher given by voucher_id or by the natural key
  // (year may be omitted; it then goes to the server omitted); 0 when none
  // exists. 0 without a server call when neither voucher_id nor all of
  // period, group and number are given. The Info component is created
  // either way.
  int32_t ExistenceCheck(const Variant& voucher_id = Variant::Missing(), const Variant& year = Variant::Missing(),
                         const Variant& period = Variant::Missing(), const Variant& group = Variant::Missing(),
                         const Variant& number = Variant::Missing());
  // A new unsaved voucher (VoucherID 0, not modified) with Year, Period,
  // GroupID (here group is the group's identifier) and Number set from the
  // arguments given. Nothing goes to the server.
  std::shared_ptr<Voucher> CreateNew(const Variant& year = Variant::Missing(),
                                     const Variant& period = Variant::Missing(),
                                     const Variant& group = Variant::Missing(),
                                     const Variant& number = Variant::Missing());
  // Deletes a voucher on the server: by a numeric key, or, with the key
  // omitted, by the natural key (looked up with ExistenceCheck). 5 without
  // a server delete when that gives no identifier. The held recordset is
  // not refreshed.
  void Remove(const Variant& key = Variant::Missing(), const Variant& year = Variant::Missing(),
              const Variant& period = Variant::Missing(), const Variant& group = Variant::Missing(),
              const Variant& number = Variant::Missing());
  // Empty; no server call.
  Variant GetLastVchDateThisPeriod() { return Variant(); }
  void Post(int32_t voucher_id);
  // Does nothing.
  void PostAll() {}
  void UnPost(int32_t voucher_id);
  // Does nothing.
  void UnPostAll() {}
  // Nothing for voucher_id 0.
  void Check(int32_t voucher_id, bool checked);
  // Nothing for voucher_id 0. The server does not receive a record here.
  void Cash(int32_t voucher_id, bool cashed);

 protected:
  std::shared_ptr<Entity> NewElement() const override { return Voucher::New(); }

 private:
  // Calls method(props, voucher_id by reference, more...) on the Update component.
  void CallUpdate(const char* method, int32_t voucher_id, std::initializer_list<Arg> more = {});
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_VOUCHER_SET_H_
