// CurrencySet: the ledger's currencies as a collection.
#ifndef QXCGL_CURRENCY_SET_H_
#define QXCGL_CURRENCY_SET_H_

#include <memory>

#include "qxcgl/collection.h"
#include "qxcgl/currency.h"

#pragma GCC visibility push(default)
namespace qxcgl {

class CurrencySet : public Collection {
 public:
  CurrencySet();
  static std::shared_ptr<CurrencySet> New() { return std::make_shared<CurrencySet>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  std::shared_ptr<Currencyx> GetCurrent() { return std::static_pointer_cast<Currencyx>(Collection::GetCurrent()); }
  std::shared_ptr<Currencyx> GetNext() { return std::static_pointer_cast<Currencyx>(Collection::GetNext()); }

  // A full record by identifier (a number) or by code (text, unchanged),
  // from the chosen source.
  std::shared_ptr<Currencyx> Item(const Variant& key);
  // The identifier of the currency given by one of the arguments; 0 when
  // none matches or none is given.
  int32_t ExistenceCheck(const Variant& currency_id, const Variant& number = Variant::Missing());
  // A new unsaved currency; a given number passes the Number rules (380).
  std::shared_ptr<Currencyx> CreateNew(const Variant& number = Variant::Missing(),
                                       const Variant& name = Variant::Missing());

 protected:
  std::shared_ptr<Entity> NewElement() const override { return Currencyx::New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_CURRENCY_SET_H_
