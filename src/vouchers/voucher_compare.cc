// Voucher comparison: whether two vouchers differ in their accounting
// content, read through the public properties only (so an absent key and
// its default compare equal).
#include "qxcgl/voucher.h"

namespace qxcgl {
namespace {

// Details are matched by item class: each detail of `mine` is compared with
// the first detail of `theirs` of the same class.
bool DetailsDiffer(VoucherDetailSet& mine, const VoucherDetailSet& theirs) {
  for (int32_t j = 1; j <= mine.get_Count(); ++j) {
    std::shared_ptr<VoucherDetail> detail = mine.get_Item(j);
    std::shared_ptr<VoucherDetail> match = theirs.FindItem(Variant(detail->get_ItemClassID()));
    if (!match) return true;
    if (detail->get_ItemID() != match->get_ItemID() || detail->get_Value() != match->get_Value()) return true;
  }
  return false;
}

bool LinesDiffer(VoucherEntry& mine, VoucherEntry& theirs) {
  if (mine.get_AccountID() != theirs.get_AccountID() || mine.get_CurrencyID() != theirs.get_CurrencyID() ||
      mine.get_Explanation() != theirs.get_Explanation() || mine.get_ExchangeRate() != theirs.get_ExchangeRate() ||
      mine.get_Amount() != theirs.get_Amount() || mine.get_AmountFor() != theirs.get_AmountFor() ||
      mine.get_DC() != theirs.get_DC() || mine.get_MeasureUnitID() != theirs.get_MeasureUnitID() ||
      mine.get_UnitPrice() != theirs.get_UnitPrice() || mine.get_Quantity() != theirs.get_Quantity())
    return true;
  std::shared_ptr<VoucherDetailSet> my_details = mine.get_Details();
  std::shared_ptr<VoucherDetailSet> their_details = theirs.get_Details();
  if (my_details->get_Count() != their_details->get_Count()) return true;
  return DetailsDiffer(*my_details, *their_details);
}

}  // namespace

bool Voucher::ValueDifferent(const std::shared_ptr<Voucher>& other) {
  const Voucher& vch = Required(other);
  if (get_VoucherID() != vch.get_VoucherID() || get_VoucherDate() != vch.get_VoucherDate() ||
      get_Number() != vch.get_Number() || get_GroupID() != vch.get_GroupID() ||
      get_Attachments() != vch.get_Attachments() || get_Reference() != vch.get_Reference())
    return true;
  std::shared_ptr<VoucherEntrySet> my_lines = get_Entries();
  std::shared_ptr<VoucherEntrySet> their_lines = vch.get_Entries();
  if (my_lines->get_Count() != their_lines->get_Count()) return true;
  for (int32_t i = 1; i <= my_lines->get_Count(); ++i) {
    if (LinesDiffer(*my_lines->get_Item(i), *their_lines->get_Item(i))) return true;
  }
  return false;
}

bool Voucher::ValueChanged() { return ValueDifferent(Clone()); }

}  // namespace qxcgl
