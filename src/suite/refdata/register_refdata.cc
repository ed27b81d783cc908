/*
 * Registers every reference-data component and then the kinds copied for offline use. Items are
 * added with a marking step that writes to the local database: one table mark per item class and
 * one item mark per item.
 */
#include "suite/refdata/register_refdata.h"

#include <memory>

#include "qxcgl/convert.h"
#include "suite/data/local_database.h"
#include "suite/data/offline_copy.h"

#include "suite/refdata/item_class_components.h"
#include "suite/refdata/item_components.h"
#include "suite/refdata/stock_place_components.h"
#include "suite/refdata/sub_mes_components.h"
#include "suite/refdata/unit_components.h"

namespace qxcgl::refdata {

namespace {

// Items are offline per class (the class identifier is the table number)
// and each item copied is held locally.
void MarkItems(store::Connection& ledger, store::Connection& local) {
  // Marks every class and every item in the ledger, whether or not anything uses them.
  for (const auto& [sql, mark] : {std::pair{"SELECT FItemClassID FROM t_ItemClass", data::MarkKind::kTable},
                                  std::pair{"SELECT FItemID FROM t_Item", data::MarkKind::kItem}}) {
    std::unique_ptr<store::Statement> ids = ledger.Prepare(sql);
    while (ids->Step()) data::SetMark(local, mark, CLng(ids->Column(0)), true);
  }
}

}  // namespace

void RegisterRefdataComponents() {
  RegisterItemClassComponents();
  RegisterItemComponents();
  RegisterUnitComponents();
  RegisterStockPlaceComponents();
  data::AddOfflineKind(UnitGroupKind);
  data::AddOfflineKind(UnitKind);
  data::AddOfflineKind(ItemClassKind);
  data::AddOfflineKind(ItemKind, MarkItems);
  AddSubMesOfflineKinds();
}

}  // namespace qxcgl::refdata
