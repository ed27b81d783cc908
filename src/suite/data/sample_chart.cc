/*
 * Seeds a ledger with a sample chart of accounts and related setup rows, all inside one outer
 * transaction. Each kChart entry becomes a Dictionary passed to CreateRecord with AccountKind, so
 * the accounts go through the same checks, rules and audit as any other write. Raw SQL then points
 * two GL profile entries at accounts 4103 and 410415 and adds voucher groups. It also adds item
 * classes with a custom property and a few items, and a warehouse with two stock places.
 */
#include "suite/data/sample_chart.h"

#include "qxcgl/dictionary.h"
#include "suite/data/account_components.h"
#include "suite/data/record_writer.h"

namespace qxcgl::data {
namespace {

// Stored in FDC as the account's balance direction: 1 for debit and -1 for credit.
constexpr int32_t kDebit = 1;
constexpr int32_t kCredit = -1;

// Flags combine with |, and each one is stored as its own Boolean column.
enum Flag : unsigned { kNone = 0, kCash = 1, kBank = 2, kContact = 4, kCashFlow = 8 };

struct SampleAccount {
  const char* number;
  const char* name;
  int32_t direction;
  unsigned flags = kNone;
  // Defaults to 1; account 100203 is the only entry that sets it to 2.
  int32_t currency = 1;
};

// Groups follow the first digit: 1 assets, 2 liabilities, 4 equity,
// 5 costs, 6 profit and loss.
constexpr SampleAccount kChart[] = {
    {"1001", "库存现金", kDebit, kCash | kCashFlow},
    {"1002", "银行存款", kDebit, kBank | kCashFlow},
    {"100201", "工商银行", kDebit, kBank | kCashFlow},
    {"100202", "建设银行", kDebit, kBank | kCashFlow},
    {"100203", "中国银行美元户", kDebit, kBank | kCashFlow, 2},
    {"1012", "其他货币资金", kDebit, kCashFlow},
    {"1122", "应收账款", kDebit, kContact},
    {"1123", "预付账款", kDebit, kContact},
    {"1221", "其他应收款", kDebit, kContact},
    {"1403", "原材料", kDebit},
    {"1405", "库存商品", kDebit},
    {"1601", "固定资产", kDebit},
    {"1602", "累计折旧", kCredit},
    {"2001", "短期借款", kCredit},
    {"2011", "内部存款", kCredit},
    {"201101", "一分公司", kCredit},
    {"201102", "二分公司", kCredit},
    {"2202", "应付账款", kCredit, kContact},
    {"2211", "应付职工薪酬", kCredit},
    {"221101", "工资", kCredit},
    {"221102", "职工福利", kCredit},
    {"2221", "应交税费", kCredit},
    {"222101", "应交增值税", kCredit},
    {"22210101", "进项税额", kCredit},
    {"22210102", "销项税额", kCredit},
    {"222102", "应交所得税", kCredit},
    {"4001", "实收资本", kCredit},
    {"4103", "本年利润", kCredit},
    {"4104", "利润分配", kCredit},
    {"410415", "未分配利润", kCredit},
    {"5001", "生产成本", kDebit},
    {"6001", "主营业务收入", kCredit},
    {"6051", "其他业务收入", kCredit},
    {"6401", "主营业务成本", kDebit},
    {"6411", "利息支出", kDebit},
    {"6601", "销售费用", kDebit},
    {"6602", "管理费用", kDebit},
    {"660201", "办公费", kDebit},
    {"660202", "差旅费", kDebit},
    {"660203", "工资", kDebit},
    {"6603", "财务费用", kDebit},
    {"6801", "所得税费用", kDebit},
};

}  // namespace

void AddSampleChart(store::Connection& ledger) {
  store::Transaction transaction(ledger);
  // The accounts are created first because the profile UPDATE below finds their FAccountID by
  // FNumber; a scalar subquery that finds no row yields NULL.
  for (const SampleAccount& account : kChart) {
    DictionaryPtr record = Dictionary::New();
    record->Put("FNumber", Variant(account.number));
    record->Put("FName", Variant(account.name));
    // The group is the first digit of the number: "6601" gives '6' - '0' = 6.
    record->Put("FGroupID", Variant(static_cast<int32_t>(account.number[0] - '0')));
    record->Put("FDC", Variant(account.direction));
    record->Put("FCurrencyID", Variant(account.currency));
    record->Put("FIsCash", Variant((account.flags & kCash) != 0));
    record->Put("FIsBank", Variant((account.flags & kBank) != 0));
    record->Put("FContact", Variant((account.flags & kContact) != 0));
    record->Put("FIsCashFlow", Variant((account.flags & kCashFlow) != 0));
    // An empty WriteContext, so the audit rows of these accounts have an empty user, machine and
    // address.
    CreateRecord(ledger, AccountKind(), *record, WriteContext{});
  }
  // The earnings of each period go to 4103 本年利润, a year's to 410415
  // 未分配利润.
  ledger.Exec(
      "UPDATE t_Profile SET FValue = (SELECT CAST(FAccountID AS TEXT) FROM t_Account WHERE FNumber = '4103') "
      "WHERE FCategory = 'GL' AND FProfileID = 'EarnAccount';"
      "UPDATE t_Profile SET FValue = (SELECT CAST(FAccountID AS TEXT) FROM t_Account WHERE FNumber = '410415') "
      "WHERE FCategory = 'GL' AND FProfileID = 'UndistributedProfitAccount'");
  // A receipt debits cash or bank, a payment credits them, a transfer
  // touches neither.
  ledger.Exec(
      "INSERT INTO t_VoucherGroup (FGroupID, FName, FDRange, FCRange, FNDCRange) VALUES "
      "(2, '收', '1001,1002', '', ''), (3, '付', '', '1001,1002', ''), (4, '转', '', '', '1001,1002')");
  // Item classes (customers with their region, suppliers, departments)
  // with a few items, and a warehouse with two stock places.
  ledger.Exec(
      "INSERT INTO t_ItemClass (FItemClassID, FNumber, FName, FName_Cht, FName_en) VALUES "
      "(3001, '01', '客户', '客戶', 'Customers'), (3002, '02', '供应商', '供應商', 'Suppliers'), "
      "(3003, '03', '部门', '部門', 'Departments');"
      "INSERT INTO t_ItemPropDesc (FItemClassID, FPosition, FPropID, FName, FSQLColumnName, FDataType, FPrecision, "
      "FIsShownList) VALUES (3001, 1, 101, '地区', 'F_101', 200, 20, 1);"
      "INSERT INTO t_Sequence (FName, FLast) VALUES ('custom property', 101);"
      "INSERT INTO t_Item (FItemClassID, FNumber, FName, FFullName) VALUES "
      "(3001, 'C001', '华强公司', '华强公司'), (3001, 'C002', '远大商贸', '远大商贸'), "
      "(3002, 'S001', '华丰制造', '华丰制造'), (3003, 'D01', '财务部', '财务部'), (3003, 'D02', '销售部', '销售部');"
      "INSERT INTO t_ItemValue (FItemID, FPropID, FValue) SELECT FItemID, 101, "
      "CASE FNumber WHEN 'C001' THEN '华北' ELSE '华东' END FROM t_Item WHERE FItemClassID = 3001;"
      "INSERT INTO t_StockPlaceGroup (FSPGroupID, FNumber, FName, FDefaultSPID) VALUES (1, 'A', '主仓库', 1);"
      "INSERT INTO t_StockPlace (FSPID, FSPGroupID, FNumber, FName, FFullNumber, FShortNumber, FFullName) VALUES "
      "(1, 1, '01', '一号库', '01', '01', '一号库'), (2, 1, '02', '二号库', '02', '02', '二号库')");
  // The accounts and every SQL row above become visible together; an exception before this line
  // skips the commit.
  transaction.Commit();
}

}  // namespace qxcgl::data
