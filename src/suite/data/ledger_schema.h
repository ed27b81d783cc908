// The schema of a ledger file as versioned migrations: the tables of the
// record kinds, their system defaults and the audit table. The same list
// shapes the local offline copy, so that both answer the same queries.
#ifndef QXCGL_SUITE_DATA_LEDGER_SCHEMA_H_
#define QXCGL_SUITE_DATA_LEDGER_SCHEMA_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "store/ledger.h"

namespace qxcgl::data {

// The migrations of a ledger, lowest version first. A released migration
// never changes; a change of schema is a new migration at the end.
std::span<const store::Migration> LedgerMigrations();

// The table, view and column names the components rely on.
namespace schema {
inline constexpr const char* kAccounts = "t_Account";
inline constexpr const char* kAccountView = "v_Account";
inline constexpr const char* kAccountItems = "t_AccountItem";
inline constexpr const char* kAccountItemView = "v_AccountItem";
inline constexpr const char* kCurrencies = "t_Currency";
inline constexpr const char* kUnitGroups = "t_UnitGroup";
inline constexpr const char* kAudit = "t_AuditLog";
inline constexpr const char* kSequences = "t_Sequence";
inline constexpr const char* kProfile = "t_Profile";
inline constexpr const char* kPeriods = "t_Period";
inline constexpr const char* kUsers = "t_User";
inline constexpr const char* kVoucherGroups = "t_VoucherGroup";
inline constexpr const char* kVouchers = "t_Voucher";
inline constexpr const char* kVoucherView = "v_Voucher";
inline constexpr const char* kEntries = "t_VoucherEntry";
inline constexpr const char* kEntryView = "v_VoucherEntry";
inline constexpr const char* kDetails = "t_VoucherDetail";
inline constexpr const char* kCashFlows = "t_CashFlow";
inline constexpr const char* kBalances = "t_Balance";
inline constexpr const char* kTemplates = "t_VoucherTemp";
inline constexpr const char* kTemplateView = "v_VoucherTemp";
inline constexpr const char* kTemplateEntries = "t_VoucherTempEntry";
inline constexpr const char* kTemplateEntryView = "v_VoucherTempEntry";
inline constexpr const char* kTemplateDetails = "t_VoucherTempDetail";
inline constexpr const char* kItemClasses = "t_ItemClass";
inline constexpr const char* kItemPropDescs = "t_ItemPropDesc";
inline constexpr const char* kItems = "t_Item";
inline constexpr const char* kItemView = "v_Item";
inline constexpr const char* kItemValues = "t_ItemValue";
inline constexpr const char* kUnitGroupView = "v_UnitGroup";
inline constexpr const char* kUnits = "t_MeasureUnit";
inline constexpr const char* kUnitView = "v_MeasureUnit";
inline constexpr const char* kStockPlaceGroups = "t_StockPlaceGroup";
inline constexpr const char* kStockPlaces = "t_StockPlace";
inline constexpr const char* kStockPlaceView = "v_StockPlace";
inline constexpr const char* kMultiLedgers = "t_MultiLedger";
inline constexpr const char* kMultiLedgerView = "v_MultiLedger";
inline constexpr const char* kMultiColumns = "t_MultiColumn";
inline constexpr const char* kMultiColumnView = "v_MultiColumn";
inline constexpr const char* kMultiSubColumns = "t_MultiSubColumn";
inline constexpr const char* kMultiSubColumnView = "v_MultiSubColumn";
inline constexpr const char* kInnerClients = "t_InnerClient";
inline constexpr const char* kOuterClients = "t_OuterClient";
inline constexpr const char* kOuterClientView = "v_OuterClient";
inline constexpr const char* kAcnts = "t_Acnt";
inline constexpr const char* kAcntView = "v_Acnt";
inline constexpr const char* kAcntRates = "t_AcntRate";
inline constexpr const char* kPurposes = "t_Purpose";
inline constexpr const char* kPays = "t_Pay";
inline constexpr const char* kSettTypes = "t_SettType";
inline constexpr const char* kSettTypeView = "v_SettType";
inline constexpr const char* kNotes = "t_Note";
inline constexpr const char* kSubMesTypes = "t_SubMesType";
inline constexpr const char* kSubMes = "t_SubMes";
// The item class whose items are the banks outer clients name.
inline constexpr int32_t kBankItemClass = 10;
// The ledger's identity: a UUID in the ledger's settings, made with the
// ledger and never changed.
inline constexpr std::string_view kLedgerIdSetting = "ledger id";
}  // namespace schema

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_LEDGER_SCHEMA_H_
