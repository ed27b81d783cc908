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

std::string RateText(double rate) { return rate == 0 ? "" : CStr(Variant(rate)); }

// The details of a line as CLASS=ITEM codes.
std::vector<DetailText> DetailsOf(VoucherEntry& line) {
  std::vector<DetailText> details;
  std::shared_ptr<VoucherDetailSet> set = line.get_Details();
  for (int32_t i = 1; i <= set->get_Count(); ++i) {
    std::shared_ptr<VoucherDetail> detail = set->get_Item(i);
    details.push_back({detail->get_ItemClassNumber(), detail->get_ItemNumber()});
  }
  return details;
}

}  // namespace

size_t ImportVouchers(VoucherSet& set, const std::vector<VoucherDraft>& drafts) {
  CurrencyCodes currencies;
  std::vector<std::shared_ptr<Voucher>> vouchers;
  {
    ProgressBar progress("Checking", drafts.size());
    for (const VoucherDraft& draft : drafts) {
      vouchers.push_back(BuildVoucher(set, draft, currencies));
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
      ErrorInfo info = InContext(e, "line " + std::to_string(draft.source_line) + " (" + draft.label + ")").info();
      info.description += "; nothing was imported";
      throw AutomationError(std::move(info));
    }
    progress.Update(i + 1);
  }
  batch.Commit();
  return vouchers.size();
}

void WriteVoucherCsvHeader(std::ostream& out) {
  WriteCsvRecord(out, std::vector<std::string>(kColumnNames.begin(), kColumnNames.end()));
}

void WriteVoucherCsv(std::ostream& out, Voucher& voucher, CurrencyCodes& currencies) {
  const std::string key = VoucherKeyText(voucher);
  std::shared_ptr<VoucherEntrySet> entries = voucher.get_Entries();
  for (int32_t i = 1; i <= entries->get_Count(); ++i) {
    std::shared_ptr<VoucherEntry> line = entries->get_Item(i);
    std::vector<std::string> fields(kColumnCount);
    fields[kVoucher] = key;
    if (i == 1) {
      fields[kDate] = FormatDate(voucher.get_VoucherDate(), "yyyy-mm-dd");
      fields[kGroup] = voucher.get_Group();
      fields[kNumber] = std::to_string(voucher.get_Number());
      fields[kReference] = voucher.get_Reference();
    }
    fields[kAccount] = line->get_AccountNumber();
    fields[kDc] = SideText(line->get_DC());
    fields[kAmount] = FormatAmount(line->get_Amount());
    fields[kExplanation] = line->get_Explanation();
    const int32_t currency = line->get_CurrencyID();
    if (currency != 0 && currency != currencies.BaseId()) {
      fields[kCurrency] = currencies.CodeOf(currency);
      fields[kAmountFor] = FormatAmount(line->get_AmountFor());
      fields[kRate] = RateText(line->get_ExchangeRate());
    }
    fields[kDetails] = DetailsText(DetailsOf(*line));
    WriteCsvRecord(out, fields);
  }
}

}  // namespace qxcgl::cli
