// JSON import text: read by the command's reader and as vouchers.
// Invariants:
// - a document written back by the command's writer reads back equal
//   (numbers as written, strings, keys in order, repeated keys kept);
// - the voucher reader refuses only with error 5.
#include <sstream>

#include "check.h"
#include "json.h"
#include "json_input.h"
#include "qxcgl/error.h"
#include "voucher_files.h"

using namespace qxcgl;
using namespace qxcgl::cli;
using qxcgl::fuzz::Check;

namespace {

void Write(JsonWriter& out, const JsonValue& value) {
  switch (value.type) {
    case JsonValue::Type::Null:
      out.Null();
      break;
    case JsonValue::Type::Bool:
      out.Bool(value.boolean);
      break;
    case JsonValue::Type::Number:
      out.RawNumber(value.text);
      break;
    case JsonValue::Type::String:
      out.String(value.text);
      break;
    case JsonValue::Type::Array:
      out.BeginArray();
      for (const JsonValue& item : value.items) Write(out, item);
      out.EndArray();
      break;
    case JsonValue::Type::Object:
      out.BeginObject();
      for (const auto& [key, member] : value.members) {
        out.Key(key);
        Write(out, member);
      }
      out.EndObject();
      break;
  }
}

// Equal but for the lines, which the writer's layout changes.
bool SameDocument(const JsonValue& a, const JsonValue& b) {
  if (a.type != b.type || a.boolean != b.boolean || a.text != b.text || a.items.size() != b.items.size() ||
      a.members.size() != b.members.size()) {
    return false;
  }
  for (size_t i = 0; i < a.items.size(); ++i) {
    if (!SameDocument(a.items[i], b.items[i])) return false;
  }
  for (size_t i = 0; i < a.members.size(); ++i) {
    if (a.members[i].key != b.members[i].key || !SameDocument(a.members[i].value, b.members[i].value)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = qxcgl::fuzz::TextOf(data, size);
  JsonValue document;
  try {
    document = ParseJsonInput(text);
  } catch (const JsonInputError& e) {
    Check(e.line() >= 1, "an error names a line");
    return 0;
  }
  std::ostringstream written;
  {
    JsonWriter out(written);
    Write(out, document);
  }
  try {
    Check(SameDocument(ParseJsonInput(written.str()), document), "the document reads back equal");
  } catch (const JsonInputError&) {
    Check(false, "what the writer writes reads back");
  }
  try {
    ReadVoucherJson(text);
  } catch (const AutomationError& e) {
    Check(e.number() == err::kInvalidCall, "a voucher file is refused with 5");
  }
  return 0;
}
