// VoucherEntry and VoucherEntrySet: the lines of a voucher. Lines are
// dictionaries in the Vector under the voucher's _Entries key; the set and
// its line objects are live views of that Vector, so whatever they change
// is saved with the voucher and reaches the voucher's Modified through the
// nested change flags. Neither class can be created by a client: lines are
// reached through Voucher::get_Entries.
#ifndef QXCGL_VOUCHER_ENTRY_H_
#define QXCGL_VOUCHER_ENTRY_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"
#include "qxcgl/properties.h"
#include "qxcgl/vector.h"
#include "qxcgl/voucher_detail.h"

// The members of _VoucherEntry in slot order (see account.h for the row
// kinds). RemovedWhen gives the value whose assignment removes the key.
// Amount, Debit and Credit keep a line's amount and side together (see
// VoucherEntry); CussentDatabaseLocation lists its let before its get.
#define QXCGL_VOUCHER_ENTRY_MEMBERS(PROTOCOL, FIELD, OWN)                                          \
  OWN(Modified)                                                                                    \
  OWN(Properties)                                                                                  \
  FIELD(Explanation, "FExplanation", String, "", GetLet, Vod(), RemovedWhen(""))                   \
  FIELD(AccountID, "FAccountID", Long, 0, GetLet, RemovedWhen(0))                                  \
  FIELD(CurrencyID, "FCurrencyID", Long, 0, GetLet, RemovedWhen(0))                                \
  FIELD(ExchangeRate, "FExchangeRate", Double, 0, GetLet, RemovedWhen(0))                          \
  FIELD(DC, "FDC", Long, 0, GetLet, Range(0, 1))                                                   \
  FIELD(Amount, "FAmount", Currency, 0, Get)                                                       \
  OWN(AmountLet)                                                                                   \
  FIELD(AmountFor, "FAmountFor", Currency, 0, GetLet)                                              \
  FIELD(MeasureUnitID, "FMeasureUnitID", Long, 0, GetLet, RemovedWhen(0))                          \
  FIELD(UnitPrice, "FUnitPrice", Double, 0, GetLet)                                                \
  FIELD(Quantity, "FQuantity", Double, 0, GetLet)                                                  \
  OWN(Debit)                                                                                       \
  OWN(Credit)                                                                                      \
  FIELD(InternalInd, "FInternalInd", String, "", GetLet, Vod(), RemovedWhen(""))                   \
  FIELD(AccountID2, "FAccountID2", Long, 0, GetLet, RemovedWhen(0))                                \
  OWN(Details)                                                                                     \
  FIELD(AccountNumber, "FAccountNumber", String, "", GetLet, Vod(), RemovedWhen(""))               \
  FIELD(Coefficient, "FCoefficient", Double, 0, Get)                                               \
  FIELD(CurrencyNumber, "FCurrencyNumber", String, "", GetLet, Vod(), RemovedWhen(""))             \
  FIELD(MeasureUnit, "FMeasureUnit", String, "", GetLet, Vod(), RemovedWhen(""),                   \
        BlankWhen("FMeasureUnitID", 0))                                                            \
  FIELD(MeasureUnitNumber, "FMeasureUnitNumber", String, "", GetLet, Vod(), RemovedWhen(""),       \
        BlankWhen("FMeasureUnitID", 0))                                                            \
  FIELD(UnitGroupID, "FUnitGroupID", Long, 0, GetLet, RemovedWhen(0))                              \
  FIELD(AccountName, "FAccountName", String, "", GetLet, Vod(), RemovedWhen(""))                   \
  FIELD(CurrencyName, "FCurrencyName", String, "", GetLet, Vod(), RemovedWhen(""))                 \
  FIELD(SettleTypeName, "FSettleTypeName", String, "", GetLet, RemovedWhen(""))                    \
  FIELD(SettleType, "FSettleType", String, "", GetLet, RemovedWhen(""))                            \
  FIELD(SettleTypeID, "FSettleTypeID", Long, 0, GetLet, RemovedWhen(0))                            \
  FIELD(SettleNo, "FSettleNo", String, "", GetLet, Vod(), RemovedWhen(""))                         \
  FIELD(CashFlowItem, "FCashFlowItem", Long, 0, GetLet, RemovedWhen(0))                            \
  OWN(CashFlow)                                                                                    \
  FIELD(TransNo, "FTransNo", String, "", GetLet, Vod(), RemovedWhen(""))                           \
  FIELD(DetailID, "FDetailID", Long, 0, Get)                                                       \
  FIELD(TaskID, "FTaskID", Long, 0, GetLet, RemovedWhen(0))                                        \
  FIELD(ResourceID, "FResourceID", Long, 0, GetLet, RemovedWhen(0))                                \
  FIELD(MGBillID, "FMgBillID", Long, 0, GetLet, RemovedWhen(0))                                    \
  FIELD(MGDetailID, "FMgDetailID", Long, 0, GetLet, RemovedWhen(0))                                \
  FIELD(MGBillMoney, "FMgBillMoney", Currency, 0, GetLet, RemovedWhen(0))                          \
  OWN(MGBill)                                                                                      \
  OWN(Clone)                                                                                       \
  OWN(IsEmpty)                                                                                     \
  FIELD(IsReadOnly, "FIsReadOnly", Boolean, false, GetLet)                                         \
  FIELD(LockAmount, "LockAmount", Boolean, false, GetLet)                                          \
  FIELD(CussentID, "FCussentID", Long, 0, GetLet)                                                  \
  FIELD(ContrastID, "FContrastID", Long, 0, GetLet)                                                \
  FIELD(CussentFrameWorkName, "FCussentFrameWorkName", String, "", GetLet)                         \
  FIELD(CussentFrameWorkNum, "FCussentFrameWorkNum", String, "", GetLet)                           \
  FIELD(CussentFrameworkID, "FCussentFrameworkID", Long, 0, GetLet)                                \
  FIELD(CussentUserName, "FCussentUserName", String, "", GetLet)                                   \
  FIELD(CussentPassword, "FCussentPassword", String, "", GetLet)                                   \
  FIELD(CussentDatabaseLocation, "FCussentDatabaseLocation", String, "", LetGet)                   \
  FIELD(CussentPropsstring, "CussentPropsstring", String, "", GetLet)

#pragma GCC visibility push(default)
namespace qxcgl {

// The view of one line dictionary: a bag that shares the dictionary (no
// copy) and reports its writes to the change flag it was given.
//
// A line carries one amount (Amount) and its side (DC: 1 debit, 0 credit).
// Debit and Credit are views of that pair: Debit reads Amount on a debit
// line and 0 otherwise; writing Debit = x makes the line a debit line of x,
// except that writing 0 to a credit line with an amount leaves it as it is
// (and Credit the other way round).
class VoucherEntry : public BagObject {
 public:
  VoucherEntry(const DictionaryPtr& line, ChangeFlagPtr flag);
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // The line's change flag (its own mark or any of its details').
  bool get_Modified() const;

  // Stores FAmount, then assigns DC its own current value, so that FDC is
  // present after every amount write (an absent one becomes 0, a credit).
  void put_Amount(const Currency& value);
  Currency get_Debit() const;
  void put_Debit(const Currency& value);
  Currency get_Credit() const;
  void put_Credit(const Currency& value);

  // The details over the line's _Details vector. A line without one
  // receives a new empty vector first, which marks the line changed.
  std::shared_ptr<VoucherDetailSet> get_Details() const;

  // The object under CashFlow; nullptr when absent. 13 for a stored value
  // that is no object.
  ObjectPtr get_CashFlow() const;
  // Stores an object, removes the key for Nothing; 13 for any other value.
  void put_CashFlow(const Variant& value);
  // The dictionary under FMgBill; 13 when the key holds anything else
  // (including nothing at all).
  DictionaryPtr get_MGBill() const;
  // Stores the dictionary, removes the key for nullptr.
  void putref_MGBill(const DictionaryPtr& bill);

  // A line over a deep copy of this one, with a change flag of its own; it
  // belongs to no voucher.
  std::shared_ptr<VoucherEntry> Clone() const;
  // True when AccountID, AccountNumber, CurrencyID, CurrencyNumber, Amount,
  // Explanation and the detail count are all empty, tested in that order
  // and stopping at the first that is not. Reaching the last test reads
  // Details, which gives a line without _Details an empty one and so marks
  // the line changed.
  bool IsEmpty();

  QXCGL_VOUCHER_ENTRY_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)
};

// The lines of one voucher, addressed from 1. Line i reports its writes to
// the i-th child of the set's change flag (children are made on demand).
class VoucherEntrySet : public LibraryObject {
 public:
  // Works on the voucher's _Entries vector and its "_Entries" change flag
  // themselves.
  VoucherEntrySet(VectorPtr lines, ChangeFlagPtr flag);
  // The lines of a record under _Entries (a voucher's, a template's): an
  // absent list is created empty, from 1, straight in the dictionary, so
  // that reading the lines marks nothing. 13 when _Entries is no Vector.
  static std::shared_ptr<VoucherEntrySet> Of(Properties& record);
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // The set's own mark or any line's.
  bool get_Modified() const;
  int32_t get_Count() const;
  // Drops the lines past n, with their change flags, or appends empty lines
  // up to n; marks the set changed either way. The vector's error passes
  // for n below 0.
  void put_Count(int32_t n);
  // Removes the line at index and its change flag (later flags move down
  // with their lines).
  void Remove(int32_t index);
  // Appends an empty line, or inserts one at index (an Integer, Long or
  // Decimal; 13 for anything else) moving the lines from there up by one.
  // Change flags are not moved by an insertion.
  void Add(const Variant& index = Variant::Missing());
  // The line at index with the change flag of that position; an empty slot
  // (Nothing or no object) receives a new empty dictionary first. Every
  // call makes a new view over the same dictionary.
  std::shared_ptr<VoucherEntry> get_Item(int32_t index);
  // Puts entry's dictionary itself (no copy) at index and marks that
  // position's change flag.
  void putref_Item(int32_t index, const std::shared_ptr<VoucherEntry>& entry);
  // Walks the lines with a 16-bit position; each line reports to its
  // position's change flag.
  ObjectPtr NewEnum() const;
  // A detached line over a new empty dictionary with a change flag of its
  // own; put it into the set with putref_Item.
  std::shared_ptr<VoucherEntry> CreateNewEntry() const;

 private:
  VectorPtr lines_;
  ChangeFlagPtr flag_;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_VOUCHER_ENTRY_H_
