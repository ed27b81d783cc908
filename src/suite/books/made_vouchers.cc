/*
 * Builds voucher records in memory and saves them through data::CreateRecord with VoucherKind, so
 * the ledger's own vouchers pass the same record rules as any other voucher. MadeLine sets only
 * account, side, amount and explanation on a line.
 */
#include "suite/books/made_vouchers.h"

#include "qxcgl/vector.h"
#include "suite/books/voucher_kinds.h"

namespace qxcgl::books {

DictionaryPtr MadeLine(int32_t account, int32_t dc, Currency amount, const std::string& explanation) {
  DictionaryPtr line = Dictionary::New();
  line->SetItem("FAccountID", Variant(account));
  line->SetItem("FDC", Variant(dc));
  line->SetItem("FAmount", Variant(amount));
  line->SetItem("FExplanation", Variant(explanation));
  return line;
}

int32_t SaveMadeVoucher(store::Connection& ledger, Date date, const std::string& explanation,
                        const std::string& group, const std::vector<DictionaryPtr>& lines,
                        const data::WriteContext& caller) {
  DictionaryPtr voucher = Dictionary::New();
  voucher->SetItem("FDate", Variant(date));
  voucher->SetItem("FExplanation", Variant(explanation));
  // An empty group leaves FGroup out of the record.
  if (!group.empty()) voucher->SetItem("FGroup", Variant(group));
  VectorPtr entries = Vector::New(1);
  for (const DictionaryPtr& line : lines) entries->Add(Variant(line));
  voucher->SetObject("_Entries", entries);
  // Returns the identifier CreateRecord gives the new voucher.
  return data::CreateRecord(ledger, VoucherKind(), *voucher, caller);
}

}  // namespace qxcgl::books
