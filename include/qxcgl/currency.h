// Currencyx: one currency of the ledger's currency list.
#ifndef QXCGL_CURRENCY_H_
#define QXCGL_CURRENCY_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"

// The members of _Currencyx in slot order (see QXCGL_ACCOUNT_MEMBERS for
// the kinds of rows). ExchangeRate and FixRate list their let before their
// get.
#define QXCGL_CURRENCY_MEMBERS(PROTOCOL, FIELD, OWN)                                        \
  PROTOCOL(ForbiddenOffline)                                                                \
  PROTOCOL(QueryStatus)                                                                     \
  PROTOCOL(Construct)                                                                       \
  OWN(CurrencyID)                                                                           \
  PROTOCOL(Properties)                                                                      \
  PROTOCOL(Refresh)                                                                         \
  PROTOCOL(SaveChanges)                                                                     \
  PROTOCOL(CancelChanges)                                                                   \
  FIELD(Number, "FNumber", String, "", GetLet, Upper(), Code(3, false))                     \
  FIELD(Name, "FName", String, "", GetLet)                                                  \
  FIELD(Scalex, "FScale", Integer, 2, GetLet)                                               \
  FIELD(Operator, "FOperator", String, "*", GetLet, OneOf({"*", "/"}))                      \
  FIELD(ExchangeRate, "FExchangeRate", Double, 1, LetGet, RefusedWhen(0),                   \
        ReadWith(&Currencyx::ReadExchangeRate))                                             \
  OWN(MulExchangeRate)                                                                      \
  FIELD(FixRate, "FFixRate", Integer, 0, LetGet)                                            \
  FIELD(UUID, "UUID", String, "", GetLet)

#pragma GCC visibility push(default)
namespace qxcgl {

// Reads can come from the local (offline) currency component: Refresh
// chooses its source as CurrencySet does, and QueryStatus tells which one
// answered. SaveChanges sends the record whenever the dictionary's modified
// mark is set, which Refresh and CancelChanges set.
class Currencyx : public Entity {
 public:
  Currencyx();
  static std::shared_ptr<Currencyx> New() { return std::make_shared<Currencyx>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_CurrencyID() const { return id(); }
  // The rate to multiply amounts by: 1 / ExchangeRate when Operator is "/",
  // else ExchangeRate.
  double get_MulExchangeRate() const;

  QXCGL_CURRENCY_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

  // A stored rate of 0 reads as 1, and 1.0 is written into the record in
  // its place, so that no caller ever divides by it.
  static Variant ReadExchangeRate(const BagObject& self, const FieldDesc& field);

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_CURRENCY_H_
