// Account: one account of the chart of accounts.
#ifndef QXCGL_ACCOUNT_H_
#define QXCGL_ACCOUNT_H_

#include <memory>
#include <string>

#include "qxcgl/entity.h"

// The members of _Account in slot order. PROTOCOL rows are members of the
// common entity protocol, FIELD rows typed fields of the record
// (name, key, type, value when absent, access, rules...), OWN rows the
// account's own members.
#define QXCGL_ACCOUNT_MEMBERS(PROTOCOL, FIELD, OWN)                                  \
  PROTOCOL(ForbiddenOffline)                                                         \
  PROTOCOL(QueryStatus)                                                              \
  PROTOCOL(Construct)                                                                \
  PROTOCOL(Modified)                                                                 \
  OWN(AccountID)                                                                     \
  PROTOCOL(Properties)                                                               \
  PROTOCOL(Refresh)                                                                  \
  PROTOCOL(SaveChanges)                                                              \
  PROTOCOL(CancelChanges)                                                            \
  FIELD(Number, "FNumber", String, "", GetLet, Vod(), Upper())                       \
  FIELD(Name, "FName", String, "", GetLet, Vod())                                    \
  OWN(GetFullName)                                                                   \
  FIELD(FullName, "FFullName", String, " ", Get)                                     \
  FIELD(Level, "FLevel", Integer, 0, Get)                                            \
  FIELD(Detail, "FDetail", Boolean, true, Get)                                       \
  FIELD(ParentID, "FParentID", Long, 0, Get, Vod())                                  \
  FIELD(RootID, "FRootID", Long, 0, Get, Vod())                                      \
  FIELD(GroupID, "FGroupID", Long, 0, GetLet)                                        \
  FIELD(DC, "FDC", Long, 0, GetLet, Range(-1, 1))                                    \
  FIELD(HelperCode, "FHelperCode", String, "", GetLet, Vod())                        \
  FIELD(CurrencyID, "FCurrencyID", Long, 1, GetLet)                                  \
  FIELD(DetailID, "FDetailID", Long, 0, Get)                                         \
  FIELD(AdjustRate, "FAdjustRate", Boolean, false, GetLet)                           \
  FIELD(Contact, "FContact", Boolean, false, GetLet)                                 \
  FIELD(IsCash, "FIsCash", Boolean, false, GetLet)                                   \
  FIELD(IsCashFlow, "FIsCashFlow", Boolean, false, GetLet)                           \
  FIELD(IsBank, "FIsBank", Boolean, false, GetLet)                                   \
  FIELD(IsBusi, "FIsBusi", Boolean, false, GetLet)                                   \
  FIELD(EarnAccountID, "FEarnAccountID", Long, 0, GetLet, Vod(), NullWhen(0))        \
  FIELD(Quantities, "FQuantities", Boolean, false, GetLet)                           \
  FIELD(UnitGroupID, "FUnitGroupID", Long, 0, GetLet)                                \
  FIELD(MeasureUnit, "FMeasureUnit", String, "", GetLet, Vod(), RemovedWhen(""),     \
        ReadWith(&Account::ReadMeasureUnit))                                         \
  FIELD(MeasureUnitID, "FMeasureUnitID", Long, 0, GetLet, RemovedWhen(0))            \
  FIELD(Journal, "FJournal", Boolean, false, GetLet)                                 \
  OWN(CheckAccountInVoucher)                                                         \
  FIELD(CurrencyName, "FCurrencyName", String, "", Get, Vod())                       \
  FIELD(CurrencyNumber, "FCurrencyNumber", String, "", Get, Vod())                   \
  FIELD(UnitGroup, "FUnitGroup", String, "", Get, Vod())                             \
  PROTOCOL(Clone)                                                                    \
  FIELD(Delete, "FDelete", Boolean, false, GetLet)                                   \
  FIELD(Acnt, "FAcnt", Boolean, false, GetLet)                                       \
  FIELD(Acctint, "FAcctint", Boolean, false, GetLet)                                 \
  FIELD(LastIntDate, "FLastIntDate", Date, ::qxcgl::Date{}, GetLet)                  \
  FIELD(intRate, "FintRate", Single, 0, GetLet)                                      \
  FIELD(IsAcnt, "FIsAcnt", Boolean, false, Get)                                      \
  FIELD(Interest, "FInterest", Boolean, false, GetLet)                               \
  FIELD(AcntID, "FAcntID", Long, 0, Get)                                             \
  FIELD(AcntType, "FAcntType", Long, 0, GetLet, Vod())                               \
  FIELD(ViewMsg, "FViewMsg", Boolean, false, GetLet)                                 \
  FIELD(Message, "FMessage", String, "", GetLet, Vod())                              \
  FIELD(IsBudget, "FIsBudget", Boolean, false, GetLet)                               \
  FIELD(UUID, "UUID", String, "", GetLet)                                            \
  FIELD(Control, "FControl", Long, 0, Get)                                           \
  OWN(SetProps)                                                                      \
  FIELD(ControlSystem, "FControlSystem", Long, 0, GetLet, RemovedWhen(0))

#pragma GCC visibility push(default)
namespace qxcgl {

// An Entity whose members follow QXCGL_ACCOUNT_MEMBERS. The hand-written members below stand for
// its OWN rows (AccountID, GetFullName, CheckAccountInVoucher, SetProps) and its Clone row. Unlike
// Acnt, its list also carries the ForbiddenOffline, QueryStatus, Modified and Clone protocol rows.
class Account : public Entity {
 public:
  // Declared here and defined out of line.
  Account();
  // Builds the object with make_shared, so each Account made this way is owned through a
  // shared_ptr, the form Clone and NewOfSameClass hand back.
  static std::shared_ptr<Account> New() { return std::make_shared<Account>(); }
  // One static TypeInfo for the class, shared by all instances.
  static const TypeInfo* ClassInfo();
  // Code that holds only an Entity pointer gets Account's type information through this override.
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // The identifier comes from the entity's id() and not from a FIELD row, which is why AccountID
  // is an OWN row in the member list.
  int32_t get_AccountID() const { return id(); }
  // The full name from the server, "" for an unsaved account.
  std::string GetFullName(const std::string& separator = "_");
  // Whether vouchers use the account; False for an unsaved one.
  bool CheckAccountInVoucher();
  // Writes value under any key, through the property bag.
  void put_SetProps(const std::string& name, const Variant& value);
  // static_pointer_cast does no runtime check, so this is correct only while CloneEntity returns
  // an object whose class is Account.
  std::shared_ptr<Account> Clone() const { return std::static_pointer_cast<Account>(CloneEntity()); }

  // Only FIELD rows are expanded here; PROTOCOL and OWN rows go to QXCGL_IGNORE, so the
  // hand-written members are not declared twice. The rows set the rules: Number is uppercased, DC
  // is limited to Range(-1, 1), EarnAccountID reads as null when it is 0, MeasureUnit and
  // MeasureUnitID carry RemovedWhen for "" and 0, and MeasureUnit is read through ReadMeasureUnit.
  // FullName's value when absent is a single space, not "". Rows with access Get have no let.
  QXCGL_ACCOUNT_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_FIELD, QXCGL_IGNORE)

  // MeasureUnit reads "" whenever MeasureUnitID is 0.
  static Variant ReadMeasureUnit(const BagObject& self, const FieldDesc& field);

 protected:
  // Returns a blank default Account, so a caller holding only an Entity can get a new object of
  // the same dynamic class rather than a plain Entity.
  std::shared_ptr<Entity> NewOfSameClass() const override { return New(); }
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_ACCOUNT_H_
