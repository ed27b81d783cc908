// The reference data as kinds of record: item classes and their items,
// measure units and their groups, stock places and their groups.
#ifndef QXCGL_TOOLS_QXCGL_REFDATA_KINDS_H_
#define QXCGL_TOOLS_QXCGL_REFDATA_KINDS_H_

#include <string>

#include "record_access.h"

namespace qxcgl::cli {

// QXCGL.ItemClassSet of ItemClass, by code; `show` prints the custom
// properties as a table.
const RecordKind& ItemClassKind();
// QXCGL.ItemSet of Item in the class --class names, by code; the custom
// properties of the class are the extra fields.
const RecordKind& ItemKind();
// QXCGL.MeasureUnitSet of MeasureUnit, by code (unique in the ledger), in
// the group --group names or in every group.
const RecordKind& UnitKind();
// QXCGL.MeasureUnitGroupSet of MeasureUnitGroup, by name.
const RecordKind& UnitGroupKind();
// QXCGL.StockPlaceGroupSet of StockPlaceGroup, by code.
const RecordKind& StockPlaceGroupKind();
// QXCGL.StockPlaceSet of StockPlace, by code within the group --group
// names.
const RecordKind& StockPlaceKind();

// The word for an ADO data type number of a custom property ("text",
// "whole", ...), or the number itself for another type.
std::string DataTypeWord(int32_t data_type);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_REFDATA_KINDS_H_
