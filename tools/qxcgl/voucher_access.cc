/*
 * Turns parsed voucher drafts into vouchers, and voucher templates back into draft lines,
 * translating codes to ledger IDs and back. CurrencyCodes reads the whole currency list on first
 * use and keeps both directions in maps. CodeBook instead looks up one code or ID at a time
 * through its record kind, opening the records once and caching every answer. BuildVoucher writes
 * the header, then each line with its details, and wraps each write's errors with the draft's
 * source line. TemplateLines does the reverse, giving foreign currencies by code, while the lookup
 * helpers find vouchers and templates by ID, key or name.
 */
#include "voucher_access.h"

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "qxcgl/recordset.h"
#include "record_access.h"

namespace qxcgl::cli {
namespace {

// Runs write; an error keeps its number and is put in context.
template <class F>
void Writing(const std::string& context, F&& write) {
  try {
    write();
  } catch (const AutomationError& e) {
    throw InContext(e, context);
  }
}

// Writes the fields through the members that own them, so that their own
// rules apply.
void LetFields(Object& target, const DraftFields& fields) {
  // The map supplies the column order. Each column's member name comes from voucher_csv::kColumns.
  for (const auto& [column, value] : fields) LetProp(Late(target), voucher_csv::kColumns[column].member, value);
}

std::string LineContext(const VoucherDraft& draft, const DraftLine& line) {
  return "line " + std::to_string(line.source_line) + " (" + draft.label + ", account " + line.account + ")";
}

}  // namespace

void CurrencyCodes::Load() {
  // The list is read once; later calls use the maps as they stand.
  if (loaded_) return;
  auto set = CurrencyKind().NewSet();
  set->Refresh();
  const RecordsetData& data = set->get_RecordSet()->data();
  const int id = data.FieldIndex("FCurrencyID"), number = data.FieldIndex("FNumber"),
            base = data.FieldIndex("FIsBase");
  // The ID and number columns are required. FIsBase is optional, and without it base_id_ keeps its
  // initial value.
  if (id < 0 || number < 0) Raise(err::kItemNotFound, "the currency list has no FCurrencyID or FNumber column");
  for (int64_t i = 0; data.HasRow(i); ++i) {
    const std::vector<Variant> row = data.Row(i);
    const int32_t currency = CLng(row[id]);
    const std::string code = ToUpper(CStr(row[number]));
    // Codes are stored uppercase, so IdOf matches "usd" and "USD" alike.
    ids_[code] = currency;
    codes_[currency] = code;
    // An empty or null FIsBase counts as not base. If several rows are flagged, the last one read
    // wins.
    if (base >= 0 && !row[base].IsEmptyOrNull() && CBool(row[base])) base_id_ = currency;
  }
  loaded_ = true;
}

int32_t CurrencyCodes::IdOf(const std::string& code) {
  Load();
  auto it = ids_.find(ToUpper(code));
  if (it == ids_.end()) Raise(err::kInvalidCall, "the ledger has no currency " + code);
  return it->second;
}

std::string CurrencyCodes::CodeOf(int32_t id) {
  Load();
  auto it = codes_.find(id);
  // An unknown ID yields an empty string rather than raising, unlike IdOf.
  return it == codes_.end() ? std::string() : it->second;
}

int32_t CurrencyCodes::BaseId() {
  Load();
  return base_id_;
}

Records& CodeBook::Opened() {
  // Opened on first use with empty Args, then reused by every later lookup.
  if (!records_) records_ = kind_.Open(Args());
  return *records_;
}

int32_t CodeBook::IdOf(const std::string& code) {
  // The cache is keyed by the exact code string, so "a" and "A" are looked up and cached
  // separately.
  if (auto known = ids_.find(code); known != ids_.end()) return known->second;
  const int32_t id = kind_.IdOf(*kind_.Lookup(Opened(), code));
  ids_[code] = id;
  return id;
}

std::string CodeBook::CodeOf(int32_t id) {
  if (auto known = codes_.find(id); known != codes_.end()) return known->second;
  const std::string code = kind_.KeyOf(*kind_.LookupId(Opened(), id));
  codes_[id] = code;
  return code;
}

int32_t CodeBook::Resolve(const RecordRef& ref) {
  // With no code, the ID is returned as given, including 0.
  if (ref.code.empty()) return ref.id;
  const int32_t id = IdOf(ref.code);
  // A code and an ID given together must agree. For example, code KG resolving to 7 with ID 9
  // given raises, while an ID of 0 accepts 7.
  if (ref.id != 0 && ref.id != id) {
    Raise(err::kInvalidCall, "the " + kind_.noun() + " " + ref.code + " has the ID " + std::to_string(id) +
                                 ", not " + std::to_string(ref.id) + " as given");
  }
  return id;
}

std::shared_ptr<Voucher> BuildVoucher(VoucherSet& set, const VoucherDraft& draft, VoucherCodes& codes) {
  std::shared_ptr<Voucher> voucher = set.CreateNew();
  Writing("line " + std::to_string(draft.source_line) + " (" + draft.label + ")", [&] {
    voucher->put_VoucherDate(draft.date);
    // A group named by its word alone is the ledger's to find.
    if (draft.group.id == 0 && !draft.group.code.empty()) {
      voucher->put_Group(draft.group.code);
    } else if (!draft.group.empty()) {
      voucher->put_GroupID(codes.groups.Resolve(draft.group));
    }
    // A number of 0 leaves the voucher's own numbering alone.
    if (draft.number != 0) voucher->put_Number(draft.number);
    LetFields(*voucher, draft.fields);
  });
  std::shared_ptr<VoucherEntrySet> entries = voucher->get_Entries();
  for (const DraftLine& line : draft.lines) {
    Writing(LineContext(draft, line), [&] {
      entries->Add();
      // Items are indexed from 1, so the item at Count is the entry that Add just appended.
      std::shared_ptr<VoucherEntry> entry = entries->get_Item(entries->get_Count());
      entry->put_AccountNumber(line.account);
      entry->put_DC(line.dc);
      entry->put_Amount(line.amount);
      if (!line.currency.empty()) entry->put_CurrencyID(codes.currencies.IdOf(line.currency));
      if (line.amount_for) entry->put_AmountFor(*line.amount_for);
      if (line.rate) entry->put_ExchangeRate(*line.rate);
      if (!line.unit.empty()) entry->put_MeasureUnitID(codes.units.Resolve(line.unit));
      if (!line.settle_type.empty()) entry->put_SettleTypeID(codes.settle_types.Resolve(line.settle_type));
      LetFields(*entry, line.fields);
      std::shared_ptr<VoucherDetailSet> details = entry->get_Details();
      for (const DetailText& given : line.details) {
        // Details grow by raising Count by one; the last item is then the new detail to fill.
        details->put_Count(details->get_Count() + 1);
        std::shared_ptr<VoucherDetail> detail = details->get_Item(details->get_Count());
        detail->put_ItemClassNumber(given.item_class);
        detail->put_ItemNumber(given.item);
      }
    });
  }
  return voucher;
}

DraftFields StoredFields(const BagObject& source, voucher_csv::Column first, voucher_csv::Column end) {
  DraftFields fields;
  // Only columns in [first, end) that have a member are read. Empty or null values are left out,
  // so the draft does not write them back.
  for (size_t c = first; c < end; ++c) {
    const voucher_csv::ColumnSpec& column_spec = voucher_csv::kColumns[c];
    if (column_spec.member == nullptr) continue;
    Variant value = source.get_Properties()->GetValue(column_spec.key, Variant());
    if (!value.IsEmptyOrNull()) fields[static_cast<voucher_csv::Column>(c)] = std::move(value);
  }
  return fields;
}

int32_t VoucherIdOf(VoucherSet& set, const VoucherKey& key) {
  if (key.id != 0) {
    // ExistenceCheck gives 0 when the voucher is absent.
    if (set.ExistenceCheck(Variant(key.id)) == 0) Raise(err::kInvalidCall, "no voucher with ID " + std::to_string(key.id));
    return key.id;
  }
  const int32_t id =
      set.ExistenceCheck(Variant::Missing(), Variant(key.year), Variant(key.period), Variant(key.group),
                         Variant(key.number));
  if (id == 0) Raise(err::kInvalidCall, "no voucher " + KeyText(key.year, key.period, key.group, key.number));
  return id;
}

std::shared_ptr<Voucher> LoadVoucher(VoucherSet& set, int32_t id) {
  std::shared_ptr<Voucher> voucher = set.Item(Variant(id));
  // A voucher ID of 0 after Item means none was found.
  if (voucher->get_VoucherID() == 0) Raise(err::kInvalidCall, "no voucher with ID " + std::to_string(id));
  return voucher;
}

std::string VoucherKeyText(Voucher& voucher) {
  return KeyText(voucher.get_Year(), voucher.get_Period(), voucher.get_Group(), voucher.get_Number());
}

int32_t TemplateIdOf(VoucherTempSet& set, const std::string& name) {
  // The set is refreshed with a filter on the exact name. The first record's ID is returned, or 0
  // when nothing matches.
  set.put_Filter("FName = " + FilterLiteral(name));
  set.Refresh();
  return set.get_Count() == 0 ? 0 : set.GetCurrent()->get_VoucherTempID();
}

std::shared_ptr<VoucherTemp> LoadTemplate(VoucherTempSet& set, const std::string& name) {
  const int32_t id = TemplateIdOf(set, name);
  if (id == 0) Raise(err::kInvalidCall, "no voucher template named " + name);
  return set.Item(Variant(id));
}

std::vector<DraftLine> TemplateLines(VoucherTemp& pattern, VoucherCodes& codes) {
  std::vector<DraftLine> lines;
  std::shared_ptr<VoucherEntrySet> entries = pattern.get_Entries();
  for (int32_t i = 1; i <= entries->get_Count(); ++i) {
    std::shared_ptr<VoucherEntry> entry = entries->get_Item(i);
    // source_line holds the entry's 1-based position in the template. Unit and settle type are
    // kept as IDs, so Resolve returns them unchanged.
    DraftLine line{.source_line = i,
                   .account = entry->get_AccountNumber(),
                   .dc = entry->get_DC(),
                   .amount = entry->get_Amount(),
                   .unit = {.id = entry->get_MeasureUnitID()},
                   .settle_type = {.id = entry->get_SettleTypeID()},
                   .fields = StoredFields(*entry, voucher_csv::kAccount, voucher_csv::kColumnCount)};
    std::shared_ptr<VoucherDetailSet> details = entry->get_Details();
    for (int32_t d = 1; d <= details->get_Count(); ++d) {
      line.details.push_back({details->get_Item(d)->get_ItemClassNumber(), details->get_Item(d)->get_ItemNumber()});
    }
    const int32_t currency = entry->get_CurrencyID();
    // A currency of 0 or the base currency leaves the line without one. Foreign amounts and rates
    // are carried only when nonzero.
    if (currency != 0 && currency != codes.currencies.BaseId()) {
      line.currency = codes.currencies.CodeOf(currency);
      if (entry->get_AmountFor().scaled != 0) line.amount_for = entry->get_AmountFor();
      if (entry->get_ExchangeRate() != 0) line.rate = entry->get_ExchangeRate();
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace qxcgl::cli
