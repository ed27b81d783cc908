/*
 * Imports drafts into a voucher set and exports stored vouchers as CSV in the columns
 * voucher_files.cc reads. An import builds every voucher first and then saves each one inside a
 * LedgerBatch, which is committed only after the last save. An export writes one row per voucher
 * line, putting the voucher's own fields on the first row only.
 */
#include "voucher_import.h"

#include "csv.h"
#include "progress.h"
#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "qxcgl/ledger.h"
#include "qxcgl/vector.h"
#include "record_access.h"

namespace qxcgl::cli {

using namespace voucher_csv;

namespace {

// A number the ledger keeps as a Double; "" for 0, which it takes as none.
std::string DoubleText(double value) { return value == 0 ? "" : DecimalText(value); }

// The cells of the fields, each in its column; "" for a number of 0.
void PutCells(std::vector<std::string>& cells, const DraftFields& fields) {
  // The map is ordered by column. A whole number of 0 becomes an empty cell, which the reader
  // again takes as none.
  for (const auto& [column, value] : fields) {
    switch (kColumns[column].shape) {
      case Shape::kWhole:
        cells[column] = CLng(value) == 0 ? "" : std::to_string(CLng(value));
        break;
      case Shape::kDecimal:
        cells[column] = DoubleText(CDbl(value));
        break;
      case Shape::kDay:
        cells[column] = FormatDate(CDate(value), "yyyy-mm-dd");
        break;
      case Shape::kCode:
      case Shape::kText:
      case Shape::kAmount:
        cells[column] = CStr(value);
        break;
    }
  }
}

// The details of a line as CLASS=ITEM codes.
std::vector<DetailText> DetailsOf(VoucherEntry& line) {
  std::vector<DetailText> details;
  std::shared_ptr<VoucherDetailSet> set = line.get_Details();
  // The detail set is indexed from 1 through Count inclusive.
  for (int32_t i = 1; i <= set->get_Count(); ++i) {
    std::shared_ptr<VoucherDetail> detail = set->get_Item(i);
    details.push_back({detail->get_ItemClassNumber(), detail->get_ItemNumber()});
  }
  return details;
}

}  // namespace

// Every draft is built before any save, so a draft that fails to build raises before anything is
// written.
size_t ImportVouchers(VoucherSet& set, const std::vector<VoucherDraft>& drafts) {
  VoucherCodes codes;
  std::vector<std::shared_ptr<Voucher>> vouchers;
  {
    ProgressBar progress("Checking", drafts.size());
    for (const VoucherDraft& draft : drafts) {
      vouchers.push_back(BuildVoucher(set, draft, codes));
      progress.Update(vouchers.size());
    }
  }
  ProgressBar progress("Saving", vouchers.size());
  LedgerBatch batch;
  for (size_t i = 0; i < vouchers.size(); ++i) {
    try {
      vouchers[i]->SaveChanges();
    } catch (const AutomationError& e) {
      const VoucherDraft& draft = drafts[i];
      // drafts[i] matches vouchers[i] because both were filled in the same order, so the error
      // names the draft's source line and label.
      ErrorInfo info = InContext(e, "line " + std::to_string(draft.source_line) + " (" + draft.label + ")").info();
      info.description += "; nothing was imported";
      throw AutomationError(std::move(info));
    }
    progress.Update(i + 1);
  }
  // Reached only when every save succeeded; a save error leaves the loop by throwing before the
  // commit.
  batch.Commit();
  return vouchers.size();
}

void WriteVoucherCsvHeader(std::ostream& out) {
  std::vector<std::string> names;
  for (const ColumnSpec& column : kColumns) names.emplace_back(column.name);
  WriteCsvRecord(out, names);
}

void WriteVoucherCsv(std::ostream& out, Voucher& voucher, VoucherCodes& codes) {
  const std::string key = VoucherKeyText(voucher);
  std::shared_ptr<VoucherEntrySet> entries = voucher.get_Entries();
  for (int32_t i = 1; i <= entries->get_Count(); ++i) {
    std::shared_ptr<VoucherEntry> line = entries->get_Item(i);
    std::vector<std::string> fields(kColumnCount);
    fields[kVoucher] = key;
    // Only the first row carries the voucher's fields, as the reader expects; later rows leave
    // them empty.
    if (i == 1) {
      fields[kDate] = FormatDate(voucher.get_VoucherDate(), "yyyy-mm-dd");
      fields[kGroup] = voucher.get_Group();
      fields[kNumber] = std::to_string(voucher.get_Number());
      PutCells(fields, StoredFields(voucher, kReference, kAccount));
    }
    fields[kAccount] = line->get_AccountNumber();
    fields[kDc] = SideText(line->get_DC());
    fields[kAmount] = FormatAmount(line->get_Amount());
    const int32_t currency = line->get_CurrencyID();
    // The currency columns are filled only for a foreign currency. A base or zero currency leaves
    // them empty, and the reader then keeps the line in the base currency.
    if (currency != 0 && currency != codes.currencies.BaseId()) {
      fields[kCurrency] = codes.currencies.CodeOf(currency);
      fields[kAmountFor] = FormatAmount(line->get_AmountFor());
      fields[kRate] = DoubleText(line->get_ExchangeRate());
    }
    if (line->get_MeasureUnitID() != 0) fields[kUnit] = codes.units.CodeOf(line->get_MeasureUnitID());
    if (line->get_SettleTypeID() != 0) fields[kSettleType] = codes.settle_types.CodeOf(line->get_SettleTypeID());
    PutCells(fields, StoredFields(*line, kAccount, kColumnCount));
    fields[kDetails] = DetailsText(DetailsOf(*line));
    // Only code and text cells pass through CsvText; the reader's TakeOffFormulaQuotes removes the
    // quote it may add.
    for (size_t c = 0; c < kColumnCount; ++c) {
      const Shape shape = kColumns[c].shape;
      if (shape == Shape::kCode || shape == Shape::kText) fields[c] = CsvText(std::move(fields[c]));
    }
    WriteCsvRecord(out, fields);
  }
}

}  // namespace qxcgl::cli
