/*
 * Defines the record kinds for accounts and their item classes and registers the four account
 * components. Account writes pass through AccountRules. Before storing, KeepClass settles the
 * class and balance direction from the parent or from the number. Before a delete, sub-accounts or
 * any use listed in kAccountUses block it. After a write, the number tree is rebuilt, a renumbered
 * account may take over its parent's uses, and an update pushes the class down to the
 * sub-accounts. The extra members are plain functions over the connection and the arguments.
 */
#include "suite/data/account_components.h"

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/filter.h"
#include "suite/data/account_take_over.h"
#include "suite/data/code_tree.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/offline_copy.h"
#include "suite/data/record_checks.h"
#include "suite/data/record_components.h"
#include "suite/data/record_io.h"

namespace qxcgl::data {
namespace {

// The records that keep an account from being deleted. Deleted vouchers
// count: they keep their lines.
// The first is the vouchers' use.
constexpr UseQuery kAccountUses[] = {
    {"SELECT v.FYear || '/' || v.FPeriod || '/' || v.FNumber FROM t_VoucherEntry e "
     "JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID WHERE e.FAccountID = ?1 LIMIT 1",
     "is used by voucher"},
    {"SELECT FNumber FROM t_Account WHERE FEarnAccountID = ?1 ORDER BY FNumber LIMIT 1",
     "is the earnings account of account"},
    {"SELECT t.FName FROM t_VoucherTempEntry e JOIN t_VoucherTemp t ON t.FVoucherTempID = e.FVoucherTempID "
     "WHERE e.FAccountID = ?1 LIMIT 1",
     "is used by voucher template"},
    {"SELECT l.FLedgerName FROM t_MultiLedger l WHERE l.FAccountID = ?1 OR EXISTS "
     "(SELECT 1 FROM t_MultiColumn c WHERE c.FLedgerID = l.FLedgerID AND c.FAccountID = ?1) LIMIT 1",
     "is used by multi-column ledger"},
    {"SELECT FAcnt FROM t_Acnt WHERE FAccountID = ?1 LIMIT 1", "is the ledger account of internal account"},
    {"SELECT FAcnt FROM t_Acnt WHERE ?1 IN (FOppAcctID, FARIntAcctID, FOutRptAcctID, FIntAcctID, FODAcctID, "
     "FOverDueAcctID, FTransAcctID) LIMIT 1",
     "is named by internal account"},
    {"SELECT FNumber FROM t_SettType WHERE FAcctID = ?1 LIMIT 1", "is the account of settlement type"},
};

// The account classes, as FGroupID numbers them.
constexpr const char* kClassNames[] = {"",      "assets", "liabilities", "common", "owners' equity",
                                       "costs", "profit and loss"};
// Matches the last index of kClassNames, whose index 0 is blank so that FGroupID values index it
// directly.
constexpr int32_t kLastClass = 6;

// Adds the class name only when the number is in range: 2 gives "class 2 (liabilities)", 9 gives
// "class 9".
std::string ClassText(int32_t group) {
  return "class " + std::to_string(group) +
         (group >= 1 && group <= kLastClass ? std::string(" (") + kClassNames[group] + ")" : "");
}

// An account's class (FGroupID) and balance direction (FDC) follow its
// parent's when the write gives none, and its class may not contradict
// the parent's; a top account without a class takes the first digit of its
// number, as the standard chart numbers its classes.
void KeepClass(store::Connection& connection, const std::string& number, store::ColumnValues& values) {
  // group and dc are null when the write does not carry the column; own of 0 means no class was
  // given.
  Variant* group = store::FindValue(values, "FGroupID");
  Variant* dc = store::FindValue(values, "FDC");
  int32_t own = group == nullptr || group->IsEmptyOrNull() ? 0 : CLng(*group);
  // A parent of 0 means the number has no parent in the account tree, so it is a top account.
  const int32_t parent = ParentOf(connection, AccountTree(), 0, number);
  if (parent != 0) {
    std::unique_ptr<store::Statement> stmt =
        connection.Prepare("SELECT FGroupID, FDC, FNumber FROM t_Account WHERE FAccountID = ?");
    stmt->Bind(1, Variant(parent));
    stmt->Step();
    const int32_t inherited = CLng(stmt->Column(0));
    if (own == 0) {
      own = inherited;
    } else if (inherited != 0 && own != inherited) {
      Raise(store::kRuleBroken, "account " + number + " cannot be of " + ClassText(own) + ": its parent " +
                                    CStr(stmt->Column(2)) + " is of " + ClassText(inherited) +
                                    ", and a sub-account keeps its parent's class");
    }
    // The parent's direction is copied only when the write carries FDC and it is empty or 0.
    if (dc != nullptr && (dc->IsEmptyOrNull() || CLng(*dc) == 0)) *dc = stmt->Column(1);
  } else if (own == 0 && !number.empty() && number[0] >= '1' && number[0] <= '0' + kLastClass) {
    own = number[0] - '0';
  }
  // Any class outside 1 to 6 is refused, whether it was given, inherited or taken from the number.
  if (own < 1 || own > kLastClass) {
    Raise(store::kRuleBroken, "account " + number + " needs a class (GroupID): 1 (assets), 2 (liabilities), "
                              "3 (common), 4 (owners' equity), 5 (costs) or 6 (profit and loss)");
  }
  // The settled class is written back only when the write carries FGroupID.
  if (group != nullptr) *group = Variant(own);
}

class AccountRules final : public KindRules {
 public:
  void BeforeStore(store::Connection& connection, const WriteEvent& event, const Dictionary&,
                   store::ColumnValues& values) const override {
    KeepClass(connection, event.new_number, values);
  }

  // An account with sub-accounts, or that a record uses, stays.
  void BeforeDelete(store::Connection& connection, const WriteEvent& event) const override {
    // FirstChild returns an empty string when the account has no sub-account.
    const std::string sub = FirstChild(connection, AccountTree(), event.id);
    if (!sub.empty()) {
      Raise(store::kBrokenReference, "account " + event.old_number + " has sub-accounts (" + sub +
                                         ") and cannot be deleted; delete them first");
    }
    // RefuseIfUsed runs the queries of kAccountUses against the id; the label prefixes its
    // message.
    RefuseIfUsed(connection, kAccountUses, event.id, "account " + event.old_number);
  }

  void AfterWrite(store::Connection& connection, const WriteEvent& event) const override {
    // Both the old and new numbers are passed, so the tree is rebuilt around where the account was
    // and where it is now.
    RebuildTree(connection, AccountTree(), 0, {event.old_number, event.new_number});
    if (event.operation == Operation::kDelete) return;
    // Only a new number can make the account another's first sub-account.
    if (event.old_number != event.new_number) TakeOverParent(connection, event.id);
    if (event.operation != Operation::kUpdate) return;
    // The sub-accounts follow a change of their account's class.
    std::unique_ptr<store::Statement> stmt = connection.Prepare(
        "UPDATE t_Account SET FGroupID = (SELECT FGroupID FROM t_Account WHERE FAccountID = ?1) "
        "WHERE FAccountID <> ?1 AND substr(FNumber, 1, length(?2)) = ?2 COLLATE NOCASE");
    // ?1 is the id and ?2 the new number, in the order the SQL names them.
    stmt->BindAll(std::vector<Variant>{Variant(event.id), Variant(event.new_number)});
    stmt->Step();
  }
};


// Shared defaults passed to Writable and Referring columns: false, 0 and an empty string.
const Variant kNo(false);
const Variant kZero(0);
const Variant kBlank("");

// A static rules object, so the description's pointer stays valid for the kind's lifetime. A new
// account's currency defaults to 1 and its earnings account to null. Rows are copied offline as
// table 105 together with currencies and unit groups.
RecordKind::Description AccountDescription() {
  static const AccountRules rules;
  return {
      .noun = "account",
      .table = schema::kAccounts,
      .read_source = schema::kAccountView,
      .id_column = "FAccountID",
      .number_column = "FNumber",
      .version_column = "FRowVersion",
      .columns =
          {
              Filled("FAccountID", VT::Long),
              Writable("FNumber", VT::String, kBlank),
              Writable("FName", VT::String, kBlank),
              Filled("FFullName", VT::String),
              Filled("FLevel", VT::Integer),
              Filled("FDetail", VT::Boolean),
              Filled("FParentID", VT::Long),
              Filled("FRootID", VT::Long),
              Writable("FGroupID", VT::Long, kZero),
              Writable("FDC", VT::Long, kZero),
              Writable("FHelperCode", VT::String, kBlank),
              Referring("FCurrencyID", Variant(1),
                        {schema::kCurrencies, "FCurrencyID", "currency", false}),
              Filled("FDetailID", VT::Long),
              Writable("FAdjustRate", VT::Boolean, kNo),
              Writable("FContact", VT::Boolean, kNo),
              Writable("FIsCash", VT::Boolean, kNo),
              Writable("FIsCashFlow", VT::Boolean, kNo),
              Writable("FIsBank", VT::Boolean, kNo),
              Writable("FIsBusi", VT::Boolean, kNo),
              Referring("FEarnAccountID", Variant::Null(),
                        {schema::kAccounts, "FAccountID", "account"}),
              Writable("FQuantities", VT::Boolean, kNo),
              Referring("FUnitGroupID", kZero, {schema::kUnitGroups, "FUnitGroupID", "unit group"}),
              Writable("FMeasureUnit", VT::String, kBlank),
              Writable("FMeasureUnitID", VT::Long, kZero),
              Writable("FJournal", VT::Boolean, kNo),
              Joined("FCurrencyName"),
              Joined("FCurrencyNumber"),
              Joined("FUnitGroup"),
              Writable("FDelete", VT::Boolean, kNo),
              Writable("FAcnt", VT::Boolean, kNo),
              Writable("FAcctint", VT::Boolean, kNo),
              Writable("FLastIntDate", VT::Date, Variant::Null()),
              Writable("FintRate", VT::Single, kZero),
              Filled("FIsAcnt", VT::Boolean),
              Writable("FInterest", VT::Boolean, kNo),
              Filled("FAcntID", VT::Long),
              Writable("FAcntType", VT::Long, kZero),
              Writable("FViewMsg", VT::Boolean, kNo),
              Writable("FMessage", VT::String, kBlank),
              Writable("FIsBudget", VT::Boolean, kNo),
              Writable("UUID", VT::String, kBlank),
              Filled("FControl", VT::Long),
              Writable("FControlSystem", VT::Long, kZero),
              Filled("FRowVersion", VT::Long),
          },
      .search_keys = {{"Number", "FNumber"}, {"HelperCode", "FHelperCode"}},
      .children = {{"_Items", &AccountItemKind(), "FAccountID", "FPosition", true}},
      .rules = &rules,
      .offline_table = 105,
      .copied_with = {schema::kCurrencies, schema::kUnitGroups},
  };
}

// Item-class rows are listed by FPosition; the account description attaches them as the _Items
// children keyed by FAccountID.
RecordKind::Description AccountItemDescription() {
  return {
      .noun = "account item class",
      .table = schema::kAccountItems,
      .read_source = schema::kAccountItemView,
      .list_order = "FPosition",
      .columns = {Filled("FAccountID", VT::Long),
                  Referring("FItemClassID", kZero, {schema::kItemClasses, "FItemClassID", "item class", false}),
                  Filled("FPosition", VT::Long), Joined("FItemClassNumber"), Joined("FItemClassName")},
  };
}

// The separator falls back to kFullNameSeparator when the second argument is omitted.
Variant FullName(store::Connection& ledger, ComponentArgs& args) {
  const std::string separator =
      args.missing(1) ? std::string(kFullNameSeparator) : CStr(args[1]);
  return Variant(TreeFullName(ledger, AccountTree(), CLng(args[0]), separator));
}

// Reuses the first query of kAccountUses, so that entry must stay the voucher query; deleted
// vouchers count as uses.
Variant UsedInVouchers(store::Connection& ledger, ComponentArgs& args) {
  return Variant(!FirstValue(ledger, kAccountUses[0].sql, CLng(args[0])).IsEmpty());
}

// Lists the account's item-class rows filtered by FAccountID and sorted by FPosition.
Variant ItemClassesOf(store::Connection& ledger, ComponentArgs& args) {
  const RecordKind& items = AccountItemKind();
  return Variant(ListRecords(ledger, items, store::ColumnEquals("FAccountID", Variant(CLng(args[0]))),
                             store::CompileSort("FPosition", items.readable())));
}

// The server list takes Extra between Sort and DataAuthority; the local reader has no Extra, so
// later arguments shift by one.
ReadSignature AccountReads(bool server) {
  ReadSignature reads;
  reads.get_list = {OptRef("ListOptions"), OptRef("Filter"), OptRef("Sort")};
  if (server) reads.get_list.push_back(OptRef("Extra"));
  reads.get_list.insert(reads.get_list.end(), {OptRef("DataAuthority"), OptRef("Parameters")});
  return reads;
}

}  // namespace

// Built once on first call and shared; both kinds are created lazily through these accessors.
const RecordKind& AccountKind() {
  static const RecordKind kind(AccountDescription());
  return kind;
}

const RecordKind& AccountItemKind() {
  static const RecordKind kind(AccountItemDescription());
  return kind;
}

void RegisterAccountComponents() {
  // Registers the accessor itself rather than a kind, so offline copying gets the same lazily
  // built AccountKind.
  AddOfflineKind(AccountKind);
  RegisterClass("QXSGLAccount.AccountInfo", InfoFactory([] {
                  return InfoSpec{"AccountInfo",
                                  &AccountKind(),
                                  AccountReads(true),
                                  {{"GetFullName", VT::String, {Ref("ID"), OptRef("Separator")}, FullName},
                                   {"CheckAccountInVoucher", VT::Boolean, {Ref("ID")}, UsedInVouchers}}};
                }));
  RegisterClass("QXSGLAccount.AccountUpdate",
                UpdateFactory([] { return UpdateSpec{"AccountUpdate", &AccountKind()}; }));
  RegisterClass("QXSGLAccount.AccountItemInfo", ServiceFactory([] {
                  return ServiceSpec{"AccountItemInfo",
                                     {{"GetListByAccount", VT::Object, {Ref("AccountID")}, ItemClassesOf}}};
                }));
  RegisterClass("QXCGLLocal.QXCGLAccount", LocalReaderFactory([] {
                  return LocalReaderSpec{"QXCGLAccount", &AccountKind(), AccountReads(false)};
                }));
}

}  // namespace qxcgl::data
