/*
 * Registers the library's component classes with the class registry, once per process. Initialize
 * runs under std::call_once: first the suite, data, books, refdata and settlement registration
 * functions, then the property classes, then each QXCGL class under a "QXCGL." ProgID. Creatable
 * classes get a factory that wraps T::New. Type-only classes get a factory that returns an empty
 * ObjectPtr, so they have a registry entry and TypeInfo but no instance factory. SetOfflineMode
 * makes sure the session is started before it records the offline flag.
 */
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

// Registers T under "QXCGL." and its class name, the ProgID its TypeInfo
// gives; the TypeInfo itself is built when it is first needed.
template <class T>
void RegisterCreatable(const char* name) {
  // The ClassInfo function pointer is stored beside the factory, and both are keyed by the
  // prefixed name.
  RegisterClass(std::string("QXCGL.") + name, [] { return ObjectPtr(T::New()); }, &T::ClassInfo);
}

// Listed with the classes, but CreateObject raises 429 for it.
template <class T>
void RegisterTypeOnly(const char* name) {
  // Only the factory differs from RegisterCreatable; the TypeInfo pointer is registered the same
  // way.
  RegisterClass(std::string("QXCGL.") + name, [] { return ObjectPtr(); }, &T::ClassInfo);
}

// #T stringizes the identifier exactly as written, so Currencyx registers as "QXCGL.Currencyx" and
// Payset as "QXCGL.Payset". Renaming a C++ class therefore changes its ProgID.
#define QXCGL_CREATABLE(T) RegisterCreatable<T>(#T)
#define QXCGL_TYPE_ONLY(T) RegisterTypeOnly<T>(#T)

}  // namespace

void Initialize() {
  // The function-local once_flag makes repeated or concurrent calls register everything only once.
  // If the lambda throws, the flag stays unset and the next call runs the whole sequence again.
  static std::once_flag once;
  std::call_once(once, [] {
    // The five component groups and the property classes are registered before any QXCGL class
    // entry.
    suite::RegisterSuiteComponents();
    data::RegisterDataComponents();
    books::RegisterBookComponents();
    refdata::RegisterRefdataComponents();
    settlement::RegisterSettlementComponents();
    RegisterPropertyClasses();
    QXCGL_CREATABLE(CustomProperty);
    QXCGL_CREATABLE(CustomPropertySet);
    QXCGL_CREATABLE(WalkCustomPropertySet);
    QXCGL_CREATABLE(Account);
    QXCGL_CREATABLE(AccountSet);
    QXCGL_CREATABLE(Currencyx);
    QXCGL_CREATABLE(CurrencySet);
    QXCGL_CREATABLE(ItemClass);
    QXCGL_CREATABLE(ItemClassSet);
    QXCGL_CREATABLE(Item);
    QXCGL_CREATABLE(ItemSet);
    QXCGL_CREATABLE(MeasureUnit);
    QXCGL_CREATABLE(MeasureUnitSet);
    QXCGL_CREATABLE(MeasureUnitGroup);
    QXCGL_CREATABLE(MeasureUnitGroupSet);
    QXCGL_CREATABLE(StockPlace);
    QXCGL_CREATABLE(StockPlaceSet);
    QXCGL_CREATABLE(WalkStockPlaceSet);
    QXCGL_CREATABLE(StockPlaceGroup);
    QXCGL_CREATABLE(StockPlaceGroupSet);
    QXCGL_CREATABLE(WalkStockPlaceGroupSet);
    QXCGL_CREATABLE(SystemProfile);
    QXCGL_CREATABLE(Voucher);
    QXCGL_CREATABLE(VoucherSet);
    QXCGL_CREATABLE(VoucherGroup);
    QXCGL_CREATABLE(VoucherGroupSet);
    QXCGL_CREATABLE(VoucherTemp);
    QXCGL_CREATABLE(VoucherTempSet);
    // The voucher entry and detail types and their sets are listed type-only. Voucher, VoucherSet
    // and the other voucher classes above are creatable.
    QXCGL_TYPE_ONLY(VoucherEntry);
    QXCGL_TYPE_ONLY(VoucherEntrySet);
    QXCGL_TYPE_ONLY(VoucherDetail);
    QXCGL_TYPE_ONLY(VoucherDetailSet);
    // MultiLedgerSet is the only creatable class in the multi-ledger group; the ledger, column and
    // sub-column types below are type-only.
    QXCGL_CREATABLE(MultiLedgerSet);
    QXCGL_TYPE_ONLY(MultiLedger);
    QXCGL_TYPE_ONLY(MultiColumnSet);
    QXCGL_TYPE_ONLY(MultiColumn);
    QXCGL_TYPE_ONLY(MultiSubColumnSet);
    QXCGL_TYPE_ONLY(MultiSubColumn);
    QXCGL_CREATABLE(Acnt);
    QXCGL_CREATABLE(AcntSet);
    QXCGL_CREATABLE(InnerClient);
    QXCGL_CREATABLE(InnerClientSet);
    QXCGL_CREATABLE(OuterClient);
    QXCGL_CREATABLE(OuterClientSet);
    QXCGL_CREATABLE(Purpose);
    QXCGL_CREATABLE(PurposeSet);
    QXCGL_CREATABLE(Pay);
    QXCGL_CREATABLE(Payset);
    QXCGL_CREATABLE(SettType);
    QXCGL_CREATABLE(SettTypeSet);
    QXCGL_CREATABLE(Note);
    QXCGL_CREATABLE(NoteSet);
    QXCGL_CREATABLE(SubMes);
    QXCGL_CREATABLE(SubMesSet);
    QXCGL_CREATABLE(SubMesType);
    QXCGL_CREATABLE(SubMesTypeSet);
  });
}

#undef QXCGL_CREATABLE
#undef QXCGL_TYPE_ONLY

void SetOfflineMode(bool offline) {
  // The session is started first, so the offline flag is recorded into a running session.
  session::EnsureStarted();
  session::RecordQueryStatus(offline);
}

}  // namespace qxcgl
