// CSV import text: decoded as the command decodes files (UTF-8, else
// GB18030), read as records and as vouchers. Invariants:
// - records written back by the command's writer read back equal;
// - the voucher reader refuses only with error 5.
#include <sstream>

#include "check.h"
#include "csv.h"
#include "qxcgl/error.h"
#include "text_encoding.h"
#include "voucher_files.h"

using namespace qxcgl;
using namespace qxcgl::cli;
using qxcgl::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  try {
    text = DecodeText(qxcgl::fuzz::TextOf(data, size), TextEncoding::kDetect).utf8;
  } catch (const AutomationError& e) {
    Check(e.number() == err::kInvalidCall, "undecodable text is refused with 5");
    return 0;
  }
  std::vector<CsvRecord> records;
  try {
    records = ParseCsv(text);
  } catch (const CsvError&) {
    return 0;
  }
  std::ostringstream written;
  for (const CsvRecord& record : records) WriteCsvRecord(written, record.fields);
  std::vector<CsvRecord> again;
  try {
    again = ParseCsv(written.str());
  } catch (const CsvError&) {
    Check(false, "what the writer writes reads back");
  }
  Check(again.size() == records.size(), "as many records read back as were written");
  for (size_t i = 0; i < records.size(); ++i) {
    Check(again[i].fields == records[i].fields, "each record reads back equal");
  }
  try {
    ReadVoucherCsv(text);
  } catch (const AutomationError& e) {
    Check(e.number() == err::kInvalidCall, "a voucher file is refused with 5");
  }
  return 0;
}
