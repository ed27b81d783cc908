/*
 * Defines the currency record kind: its t_Currency columns with their defaults, a number of at
 * most three characters, and rules run around writes. Before a delete, the base currency is
 * refused, and so is any currency that one of the listed queries finds in use by an account,
 * voucher line, voucher template line, multi-column ledger column or internal account. After a
 * create or update, each character of the new number is checked, and the base currency must still
 * hold rate 1. Registration ties the kind to the info, update and offline-reader component classes
 * and to the offline copy.
 */
#include "suite/data/currency_components.h"

#include <memory>
#include <string>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/offline_copy.h"
#include "suite/data/record_checks.h"
#include "suite/data/record_components.h"

namespace qxcgl::data {
namespace {

// Only ASCII capitals, digits and underscore pass, so "USD" is accepted while "usd" or "US$" is
// refused.
bool IsCodeCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Each query binds the currency id to ?1 and yields at most one row naming a record that uses it,
// paired with the phrase for that use.
constexpr UseQuery kCurrencyUses[] = {
    {"SELECT FNumber FROM t_Account WHERE FCurrencyID = ?1 ORDER BY FNumber LIMIT 1", "is used by account"},
    {"SELECT v.FYear || '/' || v.FPeriod || '/' || v.FNumber FROM t_VoucherEntry e "
     "JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID WHERE e.FCurrencyID = ?1 LIMIT 1",
     "is used by voucher"},
    {"SELECT t.FName FROM t_VoucherTempEntry e JOIN t_VoucherTemp t ON t.FVoucherTempID = e.FVoucherTempID "
     "WHERE e.FCurrencyID = ?1 LIMIT 1",
     "is used by voucher template"},
    {"SELECT l.FLedgerName FROM t_MultiSubColumn s JOIN t_MultiLedger l ON l.FLedgerID = s.FLedgerID "
     "WHERE s.FCurrencyID = ?1 LIMIT 1",
     "is used by multi-column ledger"},
    {"SELECT FAcnt FROM t_Acnt WHERE FCurrencyID = ?1 LIMIT 1", "is used by internal account"},
};

class CurrencyRules final : public KindRules {
 public:
  // The base currency stays, and so does a currency that a record uses.
  void BeforeDelete(store::Connection& connection, const WriteEvent& event) const override {
    // Checked before the use queries, so the base currency gets its own message even when records
    // also use it.
    if (IsBase(connection, event.id)) {
      Raise(store::kRuleBroken,
            "currency " + event.old_number + " is the base currency and cannot be deleted");
    }
    RefuseIfUsed(connection, kCurrencyUses, event.id, "currency " + event.old_number);
  }

  // A code holds capital letters, digits and _ only, as the Currencyx
  // object writes it; the base currency keeps the rate 1.
  void AfterWrite(store::Connection& connection, const WriteEvent& event) const override {
    // A delete leaves no new number to check, so only creates and updates go on.
    if (event.operation == Operation::kDelete) return;
    for (char c : event.new_number) {
      if (!IsCodeCharacter(c)) {
        Raise(store::kRuleBroken, "the currency number " + event.new_number +
                                      " may hold only the capital letters A to Z, digits and _");
      }
    }
    // The rate is read back from the table after the write, so the stored value is checked, with
    // an exact compare: 1.0001 fails.
    if (IsBase(connection, event.id) &&
        CDbl(FirstValue(connection, "SELECT FExchangeRate FROM t_Currency WHERE FCurrencyID = ?", event.id)) != 1.0) {
      Raise(store::kRuleBroken, "currency " + event.new_number + " is the base currency and keeps the exchange rate 1");
    }
  }

 private:
  // True when the stored FIsBase is nonzero.
  static bool IsBase(store::Connection& connection, int32_t id) {
    return CLng(FirstValue(connection, "SELECT FIsBase FROM t_Currency WHERE FCurrencyID = ?", id)) != 0;
  }
};

RecordKind::Description CurrencyDescription() {
  // Static, so the rules pointer in the returned description stays valid for the program's life.
  static const CurrencyRules rules;
  return {
      .noun = "currency",
      .table = schema::kCurrencies,
      .id_column = "FCurrencyID",
      .number_column = "FNumber",
      .number_max_length = 3,
      .version_column = "FRowVersion",
      .columns =
          {
              Filled("FCurrencyID", VT::Long),
              Writable("FNumber", VT::String, Variant("")),
              Writable("FName", VT::String, Variant("")),
              Writable("FExchangeRate", VT::Double, Variant(1.0)),
              Writable("FScale", VT::Integer, Variant(int16_t{2})),
              Filled("FIsBase", VT::Boolean),
              Filled("FRowVersion", VT::Long),
              Writable("FOperator", VT::String, Variant("*")),
              Writable("FFixRate", VT::Integer, Variant(int16_t{0})),
              Writable("UUID", VT::String, Variant("")),
          },
      .search_keys = {{"Number", "FNumber"}},
      .rules = &rules,
      .offline_table = 120,
  };
}

}  // namespace

// Built once, on the first call; every component registered below shares this one kind.
const RecordKind& CurrencyKind() {
  static const RecordKind kind(CurrencyDescription());
  return kind;
}

void RegisterCurrencyComponents() {
  // Passes the function rather than a built kind, so registration alone builds nothing.
  AddOfflineKind(CurrencyKind);
  RegisterClass("QXSGLCurrency.CurrencyInfo",
                InfoFactory([] { return InfoSpec{"CurrencyInfo", &CurrencyKind(), ReadSignature{}, {}}; }));
  RegisterClass("QXSGLCurrency.CurrencyUpdate",
                UpdateFactory([] { return UpdateSpec{"CurrencyUpdate", &CurrencyKind()}; }));
  RegisterClass("QXCGLLocal.QXCGLCurrency",
                LocalReaderFactory([] { return LocalReaderSpec{"QXCGLCurrency", &CurrencyKind(), ReadSignature{}}; }));
}

}  // namespace qxcgl::data
