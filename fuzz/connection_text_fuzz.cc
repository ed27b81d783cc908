// Connection texts (props strings) and ledger addresses. Invariants:
// - the items read back the same when written out with every value quoted;
// - every refusal is error 5 and quotes nothing of the text: the seeds put
//   the word s3cr3t where passwords go, and no message may hold it;
// - a ledger address never yields a password, and its port is valid.
#include <string>

#include "check.h"
#include "qxcgl/error.h"
#include "store/connection_text.h"

using qxcgl::AutomationError;
using qxcgl::fuzz::Check;
using namespace qxcgl::store;

namespace {

constexpr std::string_view kSecret = "s3cr3t";

std::string Quoted(const std::string& value) {
  std::string quoted = "\"";
  for (char c : value) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

void CheckRefusal(const AutomationError& e) {
  Check(e.number() == qxcgl::err::kInvalidCall, "a malformed text raises 5");
  Check(e.description().find(kSecret) == std::string::npos, "a message quotes the text");
}

void CheckLocation(const StoreLocation& location) {
  if (location.provider == StoreProvider::kPostgreSql) {
    Check(location.port >= 1 && location.port <= 65535, "a server's port is from 1 to 65535");
    Check(!location.host.empty(), "a server has a host");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = qxcgl::fuzz::TextOf(data, size);
  try {
    const ConnectionItems items = ParseConnectionText(text);
    std::string written;
    for (const auto& [key, value] : items) written += key + "=" + Quoted(value) + ";";
    Check(ParseConnectionText(written) == items, "items read back as written");
  } catch (const AutomationError& e) {
    CheckRefusal(e);
  }
  for (auto locate : {&LocateStore, &LocateAnyStore}) {
    try {
      CheckLocation(locate(text));
    } catch (const AutomationError& e) {
      CheckRefusal(e);
    }
  }
  try {
    if (const std::optional<StoreLocation> location = LocateLedgerUri(text)) {
      Check(IsLedgerUri(text), "only a postgresql:// address is located");
      Check(!location->password.has_value(), "an address never yields a password");
      CheckLocation(*location);
    }
  } catch (const AutomationError& e) {
    CheckRefusal(e);
  }
  return 0;
}
