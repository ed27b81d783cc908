// Recordset.Find criteria over rows of every common subtype. Invariants: a
// criterion is refused only as malformed (3001) or naming an unknown field
// (3265), and a comparison only as overflow (6: text holding a number
// beyond a Double); a forward search never stops before the first row, and
// a row found forward from the first row is found backward from the last.
#include "check.h"
#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "qxcgl/recordset.h"

using namespace qxcgl;
using qxcgl::fuzz::Check;

namespace {

constexpr int32_t kMalformed = 3001;

RecordsetPtr Rows() {
  return Recordset::New({"FNumber", "FName", "FAmount", "FDate", "FCount", "FFlag", "FRate"},
                        {
                            {Variant("1001"), Variant("Cash"), Variant(Currency{12345000}),
                             Variant(MakeDate(2026, 1, 7)), Variant(int32_t{3}), Variant(true), Variant(7.215)},
                            {Variant("1002"), Variant("Bank 'A'"), Variant(Currency{-5000}),
                             Variant(MakeDate(2026, 2, 28, 13, 5, 9)), Variant(int16_t{-2}), Variant(false),
                             Variant::Null()},
                            {Variant("6001"), Variant(""), Variant(Decimal{125, 3}), Variant::Null(), Variant(),
                             Variant(uint8_t{255}), Variant(1e300)},
                        });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view criterion = qxcgl::fuzz::TextOf(data, size);
  static const RecordsetPtr rows = Rows();
  const RecordsetPtr recordset = rows->Clone();
  try {
    recordset->Find(criterion);
  } catch (const AutomationError& e) {
    Check(e.number() == kMalformed || e.number() == err::kItemNotFound || e.number() == err::kOverflow,
          "a criterion is refused with 3001 or 3265");
    return 0;
  }
  Check(!recordset->Bof(), "a forward search never ends before the first row");
  if (recordset->Eof()) return 0;
  recordset->MoveLast();
  try {
    recordset->Find(criterion, 0, false);
  } catch (const AutomationError&) {
    Check(false, "a criterion that matched forward raises nothing backward");
  }
  Check(!recordset->Bof(), "a row found forward is found backward from the end");
  return 0;
}
