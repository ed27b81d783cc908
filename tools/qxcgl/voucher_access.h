// The vouchers a qxcgl command drives: a voucher built from what the user
// typed or a file gave (a draft), stored vouchers found by identifier or
// by YEAR/PERIOD/GROUP/NUMBER, and voucher templates found by name.
#ifndef QXCGL_TOOLS_QXCGL_VOUCHER_ACCESS_H_
#define QXCGL_TOOLS_QXCGL_VOUCHER_ACCESS_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qxcgl/voucher.h"
#include "qxcgl/voucher_set.h"
#include "qxcgl/voucher_temp.h"
#include "qxcgl/voucher_temp_set.h"
#include "record_access.h"
#include "refdata_kinds.h"
#include "settlement_kinds.h"
#include "voucher_draft.h"
#include "voucher_text.h"

namespace qxcgl::cli {

// The ledger's currencies by code and by identifier, read once.
class CurrencyCodes {
 public:
  // The identifier of the currency with that code (any case); error 5
  // naming the code when the ledger has none.
  int32_t IdOf(const std::string& code);
  // The code of a currency identifier; "" when unknown.
  std::string CodeOf(int32_t id);
  // The identifier of the base currency; 0 when the list marks none.
  int32_t BaseId();

 private:
  void Load();

  bool loaded_ = false;
  std::map<std::string, int32_t> ids_;
  std::map<int32_t, std::string> codes_;
  int32_t base_id_ = 0;
};

// The codes of one kind of record (units by code, settlement types by
// number, voucher groups by word) and their identifiers, each looked up
// once.
class CodeBook {
 public:
  explicit CodeBook(const RecordKind& kind) : kind_(kind) {}

  // The identifier of the record with that code; error 5 saying so when
  // there is none.
  int32_t IdOf(const std::string& code);
  // The code of record `id`; error 5 saying so when there is none.
  std::string CodeOf(int32_t id);
  // The identifier ref names, 0 for none: the one its code names, which
  // must be its identifier too when it gives one (error 5 otherwise).
  int32_t Resolve(const RecordRef& ref);

 private:
  // The kind's records, opened at the first look-up.
  Records& Opened();

  const RecordKind& kind_;
  std::optional<Records> records_;
  std::map<std::string, int32_t> ids_;
  std::map<int32_t, std::string> codes_;
};

// The codes the fields of vouchers name records by.
struct VoucherCodes {
  CurrencyCodes currencies;
  CodeBook groups{VoucherGroupKind()};
  CodeBook units{UnitKind()};
  CodeBook settle_types{SettTypeKind()};
};

// A new unsaved voucher of set holding the draft's header and lines. Errors
// of a write keep their number and name the draft line.
std::shared_ptr<Voucher> BuildVoucher(VoucherSet& set, const VoucherDraft& draft, VoucherCodes& codes);

// The fields of the columns from `first` up to `end` that travel as they
// are (voucher_csv::kColumns), as the record of source (a voucher or a
// line) holds them; none for a key it lacks or holds Null.
DraftFields StoredFields(const BagObject& source, voucher_csv::Column first, voucher_csv::Column end);

// The identifier of the voucher key names; error 5 saying so when there is
// none.
int32_t VoucherIdOf(VoucherSet& set, const VoucherKey& key);
// The whole stored voucher with that identifier.
std::shared_ptr<Voucher> LoadVoucher(VoucherSet& set, int32_t id);

// "2026/1/记/3": the voucher's key.
std::string VoucherKeyText(Voucher& voucher);

// The identifier of the template named `name` (names compare without
// regard to case); 0 when there is none.
int32_t TemplateIdOf(VoucherTempSet& set, const std::string& name);
// The whole stored template named `name`; error 5 saying so when there is
// none.
std::shared_ptr<VoucherTemp> LoadTemplate(VoucherTempSet& set, const std::string& name);
// The lines of a template as draft lines numbered from 1, in the base
// currency unless a line names another.
std::vector<DraftLine> TemplateLines(VoucherTemp& pattern, VoucherCodes& codes);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_VOUCHER_ACCESS_H_
