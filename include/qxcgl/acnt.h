// Acnt: one internal account of the settlement centre, kept for a client
// and tied to a general-ledger account, with its bank details, balance,
// interest, fund-plan and transfer settings.
#ifndef QXCGL_ACNT_H_
#define QXCGL_ACNT_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"
#include "qxcgl/interest.h"

// The members of _Acnt in slot order (see account.h for the row kinds).
// TZRate, TZRateType and TZRTDays list their let before their get.
#define QXCGL_ACNT_MEMBERS(PROTOCOL, FIELD, OWN)                                                  \
  PROTOCOL(Construct)                                                                             \
  OWN(AcntID)                                                                                     \
  PROTOCOL(Properties)                                                                            \
  PROTOCOL(Refresh)                                                                               \
  PROTOCOL(SaveChanges)                                                                           \
  PROTOCOL(CancelChanges)                                                                         \
  FIELD(Acnt, "FAcnt", String, "", GetLet, Upper(), Code(40, false))                              \
  FIELD(AcntNo, "FAcntNo", String, "", GetLet, Upper(), GuardWith(&Acnt::GuardAcntNo))            \
  FIELD(AcntName, "FAcntName", String, "", Get)                                                   \
  FIELD(AccountID, "FAccountID", Long, 0, Get)                                                    \
  FIELD(MinBalance, "FMinBalance", Currency, 0, GetLet)                                           \
  FIELD(AcctID, "FAcctID", Integer, 0, GetLet)                                                    \
  FIELD(Acct, "FAcctNo", String, "", Get)                                                         \
  FIELD(AllowOD, "FAllowOD", Boolean, false, GetLet)                                              \
  FIELD(ClientNo, "FClientNo", String, "", Get)                                                   \
  FIELD(ClientName, "FClientName", String, "", Get)                                               \
  FIELD(Bank, "FBank", String, "", GetLet)                                                        \
  FIELD(BankType, "FBankType", String, "-1", GetLet)                                              \
  FIELD(BankAcnt, "FBankAcnt", String, "", Get)                                                   \
  FIELD(Province, "FProvince", String, "", Get)                                                   \
  FIELD(City, "FCity", String, "", Get)                                                           \
  FIELD(ClientID, "FClientID", Long, 0, GetLet)                                                   \
  FIELD(CurrencyID, "FCurrencyID", Long, 1, GetLet)                                               \
  FIELD(ExchangeRate, "FExchangeRate", Double, 1.0, Get)                                          \
  FIELD(Operator, "FOperator", String, "1", Get)                                                  \
  FIELD(CurrencyName, "FCurrencyName", String, "1", Get)                                          \
  FIELD(Deleted, "FDeleted", Boolean, false, GetLet)                                              \
  FIELD(Rate, "FRate", Double, 0, GetLet, Range(0, kMaxInterestRate))                             \
  FIELD(TZRate, "FTZRate", Double, 0, LetGet, Range(0, kMaxInterestRate))                         \
  FIELD(OpenDate, "FOpenDate", Date, ::qxcgl::Date{}, GetLet, TodayWhenAbsent(), ValidDate())     \
  FIELD(LastIntDate, "FLastIntDate", Date, ::qxcgl::Date{}, GetLet, TodayWhenAbsent(), ValidDate()) \
  FIELD(RateType, "FRateType", Integer, 3, GetLet, Range(0, 3))                                   \
  FIELD(TZRateType, "FTZRateType", Double, 3, LetGet, Range(0, 3))                                \
  FIELD(RTDays, "FRateDays", Integer, 1, GetLet, Range(0, 370))                                   \
  FIELD(TZRTDays, "FTZRateDays", Double, 1, LetGet, Range(0, 370))                                \
  FIELD(Number, "FNumber", String, "", GetLet, Upper())                                           \
  FIELD(Name, "FAcntName", String, "", GetLet, WriteWith(&Acnt::WriteName))                       \
  OWN(GetFullName)                                                                                \
  FIELD(Level, "FLevel", Integer, 0, Get)                                                         \
  FIELD(Detail, "FDetail", Boolean, false, Get)                                                   \
  FIELD(ParentID, "FParentID", Long, 0, Get)                                                      \
  FIELD(RootID, "FRootID", Long, 0, Get)                                                          \
  FIELD(GroupID, "FGroupID", Long, 0, Get)                                                        \
  FIELD(DC, "FDC", Long, 0, Get)                                                                  \
  FIELD(HelperCode, "FHelperCode", String, "", GetLet)                                            \
  FIELD(AdjustRate, "FAdjustRate", Boolean, false, Get)                                           \
  FIELD(Contact, "FContact", Boolean, false, Get)                                                 \
  FIELD(IsCash, "FIsCash", Boolean, false, Get)                                                   \
  FIELD(IsBank, "FIsBank", Boolean, false, Get)                                                   \
  FIELD(EarnAccountID, "FEarnAccountID", Long, 0, GetLet, NullWhen(0))                            \
  FIELD(Quantities, "FQuantities", Boolean, false, Get)                                           \
  FIELD(UnitGroupID, "FUnitGroupID", Long, 0, GetLet)                                             \
  FIELD(Journal, "FJournal", Boolean, false, Get)                                                 \
  FIELD(AcctAcnt, "FAcctAcnt", Boolean, false, GetLet)                                            \
  FIELD(Interest, "FInterest", Boolean, false, Get)                                               \
  FIELD(AcntInt, "FInt", Boolean, false, GetLet)                                                  \
  OWN(CheckAccountInVoucher)                                                                      \
  FIELD(OppAcctID, "FOppAcctID", Long, 0, GetLet)                                                 \
  FIELD(OppAcct, "FOppAcct", String, "", Get)                                                     \
  FIELD(OppAcctName, "FOppAcctName", String, "", Get)                                             \
  FIELD(ARIntAcctID, "FARIntAcctID", Long, 0, GetLet)                                             \
  FIELD(ARIntAcct, "FARIntAcct", String, "", Get)                                                 \
  FIELD(ARIntAcctName, "FARIntAcctName", String, "", Get)                                         \
  FIELD(OutRptAcctID, "FOutRptAcctID", Long, 0, GetLet)                                           \
  FIELD(OutRptAcct, "FOutRptAcct", String, "", Get)                                               \
  FIELD(OutRptAcctName, "FOutRptAcctName", String, "", Get)                                       \
  FIELD(IntAcctID, "FIntAcctID", Long, 0, GetLet)                                                 \
  FIELD(IntAcct, "FIntAcct", String, "", Get)                                                     \
  FIELD(IntAcctName, "FIntAcctName", String, "", Get)                                             \
  FIELD(ODAcctID, "FODAcctID", Long, 0, GetLet)                                                   \
  FIELD(ODAcct, "FODAcct", String, "", Get)                                                       \
  FIELD(ODAcctName, "FODAcctName", String, "", Get)                                               \
  FIELD(PayIntMethod, "FPayIntMethod", Integer, 0, GetLet)                                        \
  FIELD(AcntType, "FAcntType", Long, 0, Get)                                                      \
  FIELD(IntTaxRateType, "FIntTaxRateType", Currency, 0, GetLet)                                   \
  FIELD(IntCalMethod, "FIntCalMethod", Currency, 0, GetLet)                                       \
  FIELD(BankQY, "FBankPayArea", String, "", GetLet, Upper(), Code(30, false))                     \
  FIELD(BankIP, "FIPAddress", String, "", GetLet)                                                 \
  FIELD(BankComPort, "FComPort", String, "", GetLet)                                              \
  FIELD(LeaveBal, "FLeaveBal", Currency, 0, GetLet)                                               \
  FIELD(AcntStyle, "FAcntStyle", Long, 0, GetLet)                                                 \
  FIELD(Mise, "FMise", Boolean, false, GetLet)                                                    \
  FIELD(MiseBaseFund, "FMiseBaseFund", Currency, 0, GetLet)                                       \
  FIELD(MiseRate, "FMiseRate", Double, 0, GetLet, Range(0, kMaxInterestRate))                     \
  FIELD(MiseRateType, "FMiseRateType", Integer, 3, GetLet, Range(0, 3))                           \
  FIELD(MiseRateDays, "FMiseRateDays", Integer, 1, GetLet, Range(0, 370))                         \
  FIELD(OverDueAcctID, "FOverDueAcctID", Long, 0, GetLet)                                         \
  FIELD(OverDueAcctNumber, "FOverDueAcctNumber", String, "", Get)                                 \
  FIELD(OverDueAcctName, "FOverDueAcctName", String, "", Get)                                     \
  FIELD(DetailID, "FDetailID", Long, 0, Let)                                                      \
  FIELD(DefaultDetailID, "FDefaultDetailID", Long, 0, Let)                                        \
  FIELD(RelFundPlan, "FRelFundPlan", Long, 0, GetLet)                                             \
  FIELD(FrameWorkID, "FFrameWorkID", Long, -1, GetLet)                                            \
  FIELD(AutoTransfer, "FAutoTransfer", Long, 0, GetLet)                                           \
  FIELD(TransBound, "FTransBound", Currency, 0, GetLet)                                           \
  FIELD(TransMin, "FTransMin", Currency, 0, GetLet)                                               \
  FIELD(TransAcctID, "FTransAcctID", Long, 0, GetLet)                                             \
  FIELD(TransAcctNumber, "FTransAcctNumber", String, "", Get)                                     \
  FIELD(FAccountItem, "FAccountItem", Variant, ::qxcgl::Variant(), Set)

#pragma GCC visibility push(default)
namespace qxcgl {

// The entity protocol without Modified, QueryStatus or ForbiddenOffline, on
// the settlement centre's components, always online. SaveChanges sends the
// record whenever the dictionary's modified mark is set (Refresh and
// CancelChanges set it) and stamps no machine name or IP address. A record
// without FAcntID gives the identifier 0.
class Acnt : public Entity {
 public:
  // Declared here and defined out of line.
  Acnt();
  // Each Acnt made this way is owned through a shared_ptr, the form NewOfSameClass returns. Acnt
  // has no Clone member, and its member list has no Clone row.
  static std::shared_ptr<Acnt> New() { return std::make_shared<Acnt>(); }
  // One static TypeInfo for the class, shared by all instances.
  static const TypeInfo* ClassInfo();
  // Code that holds only an Entity pointer gets Acnt's type information through this override.
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // Reads the entity's identifier through id() rather than a FIELD row, which is why AcntID is an
  // OWN row, second in the member list just after Construct.
  int32_t get_AcntID() const { return id(); }
  // The full name of the linked ledger account (AccountID) from the ledger
  // account component; "" without a call for an unsaved internal account or
  // one without a ledger account.
  std::string GetFullName(const std::string& separator = "_");
  // Whether vouchers use the linked ledger account; False without a call as
  // for GetFullName.
  bool CheckAccountInVoucher();

  // Only FIELD rows expand here, through QXCGL_DECLARE_FIELD; PROTOCOL and OWN rows go to
  // QXCGL_IGNORE, so AcntID, GetFullName and CheckAccountInVoucher are not declared twice. Several
  // rows share one server key: Name and AcntName both use "FAcntName", and Acct uses "FAcctNo"
  // while AcntNo uses "FAcntNo". Acnt and BankQY are uppercased and limited by Code(40, false) and
  // Code(30, false). DetailID and DefaultDetailID are let-only, and FAccountItem is a Variant with
  // Set access.
  QXCGL_ACNT_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

  // AcntNo: an apostrophe or a percent sign anywhere raises 380.
  static bool GuardAcntNo(BagObject& self, const Variant& value);
  // Name reads the server's FAcntName and writes FName.
  static void WriteName(BagObject& self, const FieldDesc& field, const Variant& value);

 protected:
  // Returns a blank default Acnt, so a caller holding only an Entity can get a new object of the
  // same dynamic class rather than a plain Entity.
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_ACNT_H_
