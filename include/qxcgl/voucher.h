// Voucher: one accounting voucher of the general ledger, a header with its
// lines (VoucherEntry) and each line's details (VoucherDetail). The whole
// voucher travels as one dictionary tree: the header's record holds the
// lines under _Entries, each line its details under _Details. It is read
// from QXSGLVoucher.VoucherInfo and written through
// QXSGLVoucher.VoucherUpdate in one call each.
#ifndef QXCGL_VOUCHER_H_
#define QXCGL_VOUCHER_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"
#include "qxcgl/voucher_entry.h"

// The members of _Voucher in slot order (see account.h for the row kinds).
// Checker, Poster, Cashier and Approver read "" whenever the matching
// identifier is -1, whatever name the record holds.
#define QXCGL_VOUCHER_MEMBERS(PROTOCOL, FIELD, OWN)                                             \
  PROTOCOL(Construct)                                                                           \
  OWN(DictOrig)                                                                                 \
  OWN(VoucherID)                                                                                \
  PROTOCOL(Properties)                                                                          \
  PROTOCOL(Refresh)                                                                             \
  OWN(Refresh1)                                                                                 \
  PROTOCOL(SaveChanges)                                                                         \
  OWN(SaveChanges1)                                                                             \
  PROTOCOL(CancelChanges)                                                                       \
  OWN(Check)                                                                                    \
  OWN(UnCheck)                                                                                  \
  OWN(Approve)                                                                                  \
  OWN(UnApprove)                                                                                \
  OWN(Cash)                                                                                     \
  OWN(UnCash)                                                                                   \
  FIELD(Number, "FNumber", Long, 0, GetLet)                                                     \
  FIELD(VoucherDate, "FDate", Date, ::qxcgl::Date{}, GetLet)                                    \
  FIELD(TransDate, "FTransDate", Date, ::qxcgl::Date{}, GetLet, ReadWith(&Voucher::ReadTransDate)) \
  FIELD(Period, "FPeriod", Long, 0, GetLet)                                                     \
  FIELD(Year, "FYear", Long, 0, GetLet)                                                         \
  FIELD(ObjectName, "FObjectName", String, "", GetLet, Vod(), NullWhen(""))                     \
  FIELD(Parameter, "FParameter", String, "", GetLet, Vod(), NullWhen(""))                       \
  FIELD(GroupID, "FGroupID", Long, 0, GetLet)                                                   \
  FIELD(SerialNum, "FSerialNum", Long, 0, GetLet)                                               \
  FIELD(Reference, "FReference", String, "", GetLet, Vod())                                     \
  FIELD(Explanation, "FExplanation", String, "", GetLet, ReadWith(&Voucher::ReadExplanation))   \
  FIELD(Attachments, "FAttachments", Long, 0, GetLet, Vod())                                    \
  OWN(DebitTotal)                                                                               \
  OWN(CreditTotal)                                                                              \
  FIELD(Checked, "FChecked", Boolean, false, Get)                                               \
  FIELD(Posted, "FPosted", Boolean, false, Get)                                                 \
  FIELD(PreparerID, "FPreparerID", Integer, -1, GetLet)                                         \
  FIELD(CheckerID, "FCheckerID", Integer, -1, Get)                                              \
  FIELD(PosterID, "FPosterID", Integer, -1, Get)                                                \
  FIELD(Cashier, "FCashier", String, "", Get, Vod(), BlankWhen("FCashierID", -1))               \
  FIELD(CashierID, "FCashierID", Integer, -1, Get)                                              \
  FIELD(Handler, "FHandler", String, "", GetLet, Vod())                                         \
  FIELD(TranType, "FTranType", Long, 0, GetLet)                                                 \
  FIELD(InternalInd, "FInternalInd", String, "", GetLet, Vod())                                 \
  FIELD(OwnerGroupID, "FOwnerGroupID", Integer, -1, Get)                                        \
  FIELD(Summarized, "FSummarized", Boolean, false, Get)                                         \
  OWN(Entries)                                                                                  \
  FIELD(Checker, "FChecker", String, "", Get, Vod(), BlankWhen("FCheckerID", -1))               \
  FIELD(Group, "FGroup", String, "", GetLet, Vod())                                             \
  FIELD(Poster, "FPoster", String, "", Get, Vod(), BlankWhen("FPosterID", -1))                  \
  FIELD(Preparer, "FPreparer", String, "", GetLet, Vod())                                       \
  PROTOCOL(Modified)                                                                            \
  OWN(ResetModified)                                                                            \
  OWN(HasForCyOrUnit)                                                                           \
  OWN(ValueChanged)                                                                             \
  OWN(ValueDifferent)                                                                           \
  PROTOCOL(Clone)                                                                               \
  FIELD(Approver, "FApprover", String, "", Get, Vod(), BlankWhen("FApproveID", -1))             \
  FIELD(ApproveID, "FApproveID", Integer, -1, Get)                                              \
  FIELD(FootNote, "FFootNote", String, " ", GetLet)                                             \
  FIELD(EditMode, "EditMode", String, 2, GetLet)                                                \
  OWN(BillInfo)                                                                                 \
  OWN(ShowDeleted)                                                                              \
  FIELD(AmortizeSchemeID, "FAmortizeSchemeID", Long, 0, GetLet, ReadWith(&Voucher::ReadIsAmortize)) \
  FIELD(LockDate, "FLockDate", Boolean, false, GetLet)                                          \
  FIELD(BlankOutFlag, "FBlankOutFlag", Boolean, false, GetLet, OneForTrue())                    \
  OWN(ConstructEx)                                                                              \
  FIELD(DebitTotal2, "FDebitTotal", Currency, 0, Get)                                           \
  FIELD(CreditTotal2, "FCreditTotal", Currency, 0, Get)                                         \
  OWN(IsCheckAccountItem)

#pragma GCC visibility push(default)
namespace qxcgl {

// The voucher follows the entity protocol with these differences:
// Construct takes VoucherID from FVoucherID of any record (an absent key
// gives 0); Refresh rebuilds the object with Construct over the record read
// (passing the show-deleted flag); CancelChanges leaves the dictionary's
// modified mark set; SaveChanges stamps the record even when there is
// nothing to send, and clears the voucher's cash-flow data before an update
// when the server asks for it. The workflow steps (Check ... UnCash) are
// single server calls followed by Refresh; a step the voucher's state does
// not allow does nothing at all, without an error or a server call.
class Voucher : public Entity {
 public:
  Voucher();
  static std::shared_ptr<Voucher> New() { return std::make_shared<Voucher>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  int32_t get_VoucherID() const { return id(); }
  void put_VoucherID(int32_t id) { set_id(id); }
  // The record given to the last Construct, never changed by the voucher.
  DictionaryPtr get_DictOrig() const { return baseline(); }
  // Construct with the record passed by value (the late-bound difference).
  void ConstructEx(const DictionaryPtr& dict, const ObjectPtr& xa) { Construct(dict, xa); }

  // The current values become the baseline, with a new bag and change flag
  // (Modified is False after it) and VoucherID read again from FVoucherID.
  // No server call.
  void Refresh1();
  // Stamps MachineName, IPAddress and IsCheckAccountItem into the record,
  // then, when modified: Create and Refresh for a new voucher; for a stored
  // one CheckExistCashProfit, ClearCashFlow when it answers 3, Update and
  // Refresh1.
  void SaveChanges() override;
  // The lean save: stamps MachineName and IPAddress, sends as SaveChanges
  // does, and keeps the baseline and change flag as they were (Modified
  // stays True); a new voucher only takes the identifier Create returns.
  void SaveChanges1();
  // Clears the change flag of the voucher, its lines and their details.
  void ResetModified();

  // Proceeds for a stored voucher that is not posted and not checked.
  void Check();
  // Proceeds for a stored voucher that is checked and not posted.
  void UnCheck();
  // Proceeds for a stored voucher that is checked and not posted.
  void Approve();
  // Proceeds as Approve, and only when ApproveID is above 0.
  void UnApprove();
  // Proceed for any stored voucher; the server receives the record.
  void Cash();
  void UnCash();

  // The lines. A record without _Entries receives an empty vector first
  // (Modified stays as it is). Each call returns a new set over the same
  // vector.
  std::shared_ptr<VoucherEntrySet> get_Entries() const;
  // Sums of the lines' Debit and Credit.
  Currency get_DebitTotal() const;
  Currency get_CreditTotal() const;
  // True as soon as one line has CurrencyID other than 1 or MeasureUnitID
  // other than 0.
  bool get_HasForCyOrUnit() const;

  // The dictionary under BillInfo; nullptr when the key is absent, 13 when
  // it holds anything but a dictionary.
  DictionaryPtr get_BillInfo() const;
  // Stores the dictionary, removes the key for nullptr.
  void put_BillInfo(const DictionaryPtr& bill);
  // Any non-zero value asks Refresh for deleted vouchers too.
  void put_ShowDeleted(int32_t show) { show_deleted_ = show != 0; }
  bool get_IsCheckAccountItem() const { return is_check_account_item_; }
  void put_IsCheckAccountItem(bool check) { is_check_account_item_ = check; }

  // True as soon as the vouchers differ in identity, date, number, group,
  // attachments, reference, or a line by position (account, currency,
  // explanation, rate, amounts, side, unit, price, quantity, its details
  // matched by item class). 91 for a null other.
  bool ValueDifferent(const std::shared_ptr<Voucher>& other);
  // ValueDifferent against Clone(): True only where VoucherID differs from
  // the record's FVoucherID.
  bool ValueChanged();
  // A voucher with this one's current values as its current values and
  // this one's baseline as its baseline (deep copies of both), without a
  // transaction context; VoucherID is read from the copied FVoucherID.
  std::shared_ptr<Voucher> Clone() const { return std::static_pointer_cast<Voucher>(CloneEntity()); }
  std::shared_ptr<Entity> CloneEntity() const override;

  QXCGL_VOUCHER_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

  // TransDate passes the value-or-default conversion with VoucherDate.
  static Variant ReadTransDate(const BagObject& self, const FieldDesc& field);
  // The first non-empty Explanation of the lines; "" when none has one.
  static Variant ReadExplanation(const BagObject& self, const FieldDesc& field);
  // AmortizeSchemeID reads FIsAmortize and writes FAmortizeSchemeID.
  static Variant ReadIsAmortize(const BagObject& self, const FieldDesc& field);

 protected:
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
  // GetDetail(props, VoucherID, show-deleted flag), both by reference.
  DictionaryPtr FetchRecord() override;

 private:
  // SaveChanges (lean = false) and SaveChanges1 (lean = true).
  void Save(bool lean);
  // Calls a workflow step on the Update component, then Refresh.
  void RunStep(const char* method, bool flag, bool with_record);

  bool show_deleted_ = false;
  bool is_check_account_item_ = false;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_VOUCHER_H_
