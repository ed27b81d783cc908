#include "qxcgl/qxcgl.h"

#include <mutex>

#include "core/properties_registration.h"
#include "qxcgl/account.h"
#include "qxcgl/account_set.h"
#include "qxcgl/acnt.h"
#include "qxcgl/acnt_set.h"
#include "qxcgl/currency.h"
#include "qxcgl/currency_set.h"
#include "qxcgl/custom_property.h"
#include "qxcgl/inner_client.h"
#include "qxcgl/inner_client_set.h"
#include "qxcgl/item.h"
#include "qxcgl/item_class.h"
#include "qxcgl/item_class_set.h"
#include "qxcgl/item_set.h"
#include "qxcgl/measure_unit.h"
#include "qxcgl/measure_unit_group.h"
#include "qxcgl/measure_unit_group_set.h"
#include "qxcgl/measure_unit_set.h"
#include "qxcgl/multi_ledger.h"
#include "qxcgl/note.h"
#include "qxcgl/note_set.h"
#include "qxcgl/outer_client.h"
#include "qxcgl/outer_client_set.h"
#include "qxcgl/pay.h"
#include "qxcgl/pay_set.h"
#include "qxcgl/purpose.h"
#include "qxcgl/purpose_set.h"
#include "qxcgl/sett_type.h"
#include "qxcgl/sett_type_set.h"
#include "qxcgl/stock_place.h"
#include "qxcgl/stock_place_group.h"
#include "qxcgl/stock_place_group_set.h"
#include "qxcgl/stock_place_set.h"
#include "qxcgl/sub_mes.h"
#include "qxcgl/sub_mes_set.h"
#include "qxcgl/sub_mes_type.h"
#include "qxcgl/sub_mes_type_set.h"
#include "qxcgl/system_profile.h"
#include "qxcgl/voucher.h"
#include "qxcgl/voucher_group.h"
#include "qxcgl/voucher_group_set.h"
#include "qxcgl/voucher_set.h"
#include "qxcgl/voucher_temp.h"
#include "qxcgl/voucher_temp_set.h"
#include "session/session_context.h"
#include "suite/books/register_books.h"
#include "suite/refdata/register_refdata.h"
#include "suite/data/register_data.h"
#include "suite/settlement/register_settlement.h"
#include "suite/register.h"

namespace qxcgl {
namespace {

template <class T>
void RegisterCreatable() {
  const TypeInfo* info = T::ClassInfo();
  RegisterClass(info->prog_id, [] { return ObjectPtr(T::New()); }, info);
}

// Listed with the classes, but CreateObject raises 429 for it.
template <class T>
void RegisterTypeOnly() {
  const TypeInfo* info = T::ClassInfo();
  RegisterClass(info->prog_id, [] { return ObjectPtr(); }, info);
}

}  // namespace

void Initialize() {
  static std::once_flag once;
  std::call_once(once, [] {
    suite::RegisterSuiteComponents();
    data::RegisterDataComponents();
    books::RegisterBookComponents();
    refdata::RegisterRefdataComponents();
    settlement::RegisterSettlementComponents();
    RegisterPropertyClasses();
    RegisterCreatable<CustomProperty>();
    RegisterCreatable<CustomPropertySet>();
    RegisterCreatable<WalkCustomPropertySet>();
    RegisterCreatable<Account>();
    RegisterCreatable<AccountSet>();
    RegisterCreatable<Currencyx>();
    RegisterCreatable<CurrencySet>();
    RegisterCreatable<ItemClass>();
    RegisterCreatable<ItemClassSet>();
    RegisterCreatable<Item>();
    RegisterCreatable<ItemSet>();
    RegisterCreatable<MeasureUnit>();
    RegisterCreatable<MeasureUnitSet>();
    RegisterCreatable<MeasureUnitGroup>();
    RegisterCreatable<MeasureUnitGroupSet>();
    RegisterCreatable<StockPlace>();
    RegisterCreatable<StockPlaceSet>();
    RegisterCreatable<WalkStockPlaceSet>();
    RegisterCreatable<StockPlaceGroup>();
    RegisterCreatable<StockPlaceGroupSet>();
    RegisterCreatable<WalkStockPlaceGroupSet>();
    RegisterCreatable<SystemProfile>();
    RegisterCreatable<Voucher>();
    RegisterCreatable<VoucherSet>();
    RegisterCreatable<VoucherGroup>();
    RegisterCreatable<VoucherGroupSet>();
    RegisterCreatable<VoucherTemp>();
    RegisterCreatable<VoucherTempSet>();
    RegisterTypeOnly<VoucherEntry>();
    RegisterTypeOnly<VoucherEntrySet>();
    RegisterTypeOnly<VoucherDetail>();
    RegisterTypeOnly<VoucherDetailSet>();
    RegisterCreatable<MultiLedgerSet>();
    RegisterTypeOnly<MultiLedger>();
    RegisterTypeOnly<MultiColumnSet>();
    RegisterTypeOnly<MultiColumn>();
    RegisterTypeOnly<MultiSubColumnSet>();
    RegisterTypeOnly<MultiSubColumn>();
    RegisterCreatable<Acnt>();
    RegisterCreatable<AcntSet>();
    RegisterCreatable<InnerClient>();
    RegisterCreatable<InnerClientSet>();
    RegisterCreatable<OuterClient>();
    RegisterCreatable<OuterClientSet>();
    RegisterCreatable<Purpose>();
    RegisterCreatable<PurposeSet>();
    RegisterCreatable<Pay>();
    RegisterCreatable<Payset>();
    RegisterCreatable<SettType>();
    RegisterCreatable<SettTypeSet>();
    RegisterCreatable<Note>();
    RegisterCreatable<NoteSet>();
    RegisterCreatable<SubMes>();
    RegisterCreatable<SubMesSet>();
    RegisterCreatable<SubMesType>();
    RegisterCreatable<SubMesTypeSet>();
  });
}

void SetOfflineMode(bool offline) {
  session::EnsureStarted();
  session::RecordQueryStatus(offline);
}

}  // namespace qxcgl
