// AccountSet: the chart of accounts as a collection.
#ifndef QXCGL_ACCOUNT_SET_H_
#define QXCGL_ACCOUNT_SET_H_

#include <memory>

#include "qxcgl/account.h"
#include "qxcgl/collection.h"

#pragma GCC visibility push(default)
namespace qxcgl {

class AccountSet : public Collection {
 public:
  AccountSet();
  static std::shared_ptr<AccountSet> New() { return std::make_shared<AccountSet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // 1, 2, 3, 105 and 1052 are kept; any other mode is stored as 2.
  void put_DataAuthority(int32_t mode);
  int32_t data_authority() const { return data_authority_; }
  void put_DataAccess(int32_t v) { data_access_ = v; }
  void put_AuthedUser(int32_t v) { authed_user_ = v; }

  std::shared_ptr<Account> GetCurrent() { return std::static_pointer_cast<Account>(Collection::GetCurrent()); }
  std::shared_ptr<Account> GetNext() { return std::static_pointer_cast<Account>(Collection::GetNext()); }

  // A full record by identifier (a number) or by account number (text),
  // with the account's item classes under _Items.
  std::shared_ptr<Account> Item(const Variant& key);
  // The identifier of the account given by one of the arguments; 0 when
  // none matches or none is given. The Info component is created either way.
  int32_t ExistenceCheck(const Variant& account_id, const Variant& number = Variant::Missing(),
                         const Variant& helper_code = Variant::Missing());
  // A new unsaved account.
  std::shared_ptr<Account> CreateNew(const Variant& number = Variant::Missing(),
                                     const Variant& name = Variant::Missing());
  // Whether sub is root or under it by number; both may be identifiers,
  // then both variables receive the accounts' numbers.
  bool IsSubAcct(Variant& root, Variant& sub);
  bool IsChildAcct(const Variant& account, const Variant& parent);

 protected:
  RecordsetPtr FetchList(const ObjectPtr& component, bool local) override;
  std::shared_ptr<Entity> NewElement() const override { return Account::New(); }

 private:
  int32_t data_authority_ = 3;
  int32_t data_access_ = 0;
  int32_t authed_user_ = 0;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_ACCOUNT_SET_H_
