#include "store/connection_text.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl::store {

namespace {

// ASCII only: bytes outside A to Z, including those of UTF-8 letters, pass unchanged, so
// NoCaseLess folds only English letters.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The prefix is fixed and problem never carries any part of the text, which may hold a password.
[[noreturn]] void Malformed(std::string_view problem) {
  Raise(err::kInvalidCall, "connection text: " + std::string(problem));
}

[[noreturn]] void MalformedUri(std::string_view problem) {
  Raise(err::kInvalidCall, "ledger address: " + std::string(problem));
}

using Fail = void (*)(std::string_view);

class ItemReader {
 public:
  explicit ItemReader(std::string_view text) : text_(text) {}

  // Blanks and stray semicolons are skipped between items, so "a=1;;b=2;" gives two items, and an
  // empty or all-";" text gives an empty map.
  ConnectionItems ReadAll() {
    ConnectionItems items;
    while (true) {
      while (pos_ < text_.size() && (IsBlank(text_[pos_]) || text_[pos_] == ';')) ++pos_;
      if (pos_ >= text_.size()) return items;
      std::string key = ReadKey();
      std::string value = ReadValue();
      // The last of duplicate keys wins; with NoCaseLess, "user id=a;User ID=b" keeps the value b
      // under the first key's spelling, since insert_or_assign keeps the existing key.
      items.insert_or_assign(std::move(key), std::move(value));
    }
  }

 private:
  std::string ReadKey() {
    // Searching for either character stops at a ";" that comes before any "=", so "a;b=1" fails on
    // "a" instead of taking "a;b" as the key.
    const size_t end = text_.find_first_of("=;", pos_);
    if (end == std::string_view::npos || text_[end] != '=') Malformed("an item has no \"=\"");
    const std::string_view key = TrimBlanks(text_.substr(pos_, end - pos_));
    if (key.empty()) Malformed("an item has no name");
    pos_ = end + 1;
    return std::string(key);
  }

  std::string ReadValue() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '"') return ReadEnclosed('"', "quoted");
    if (pos_ < text_.size() && text_[pos_] == '{') return ReadEnclosed('}', "braced");
    // A plain value runs to the next ";" or the end, trimmed at both ends only: "Data Source = my
    // file.db ;" gives "my file.db".
    const size_t end = std::min(text_.find(';', pos_), text_.size());
    const std::string_view value = TrimBlanks(text_.substr(pos_, end - pos_));
    pos_ = end;
    return std::string(value);
  }

  // A value up to the closing character; in quotes a doubled quote stands
  // for one. Only blanks may follow before the next ";".
  std::string ReadEnclosed(char close, std::string_view kind) {
    std::string value;
    // Skips the opening quote or brace. A braced value ends at the first "}", so "{a;b}" gives
    // "a;b", and a "}" cannot appear inside one.
    ++pos_;
    while (true) {
      if (pos_ >= text_.size()) Malformed("unterminated " + std::string(kind) + " value");
      const char c = text_[pos_++];
      if (c != close) {
        value += c;
      } else if (close == '"' && pos_ < text_.size() && text_[pos_] == '"') {
        value += '"';
        ++pos_;
      } else {
        break;
      }
    }
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    // The position is left on the ";" (or the end) for ReadAll to skip.
    if (pos_ < text_.size() && text_[pos_] != ';') {
      Malformed("text follows a " + std::string(kind) + " value");
    }
    return value;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

// "host", "host:port", "[v6 address]" or "[v6 address]:port". The port
// defaults to 5432. part names the text for messages, which fail raises.
std::pair<std::string, int> SplitServer(std::string_view source, std::string_view part, Fail fail) {
  // 5432 is PostgreSQL's usual server port.
  constexpr int kDefaultPort = 5432;
  std::string_view host = source;
  std::string_view port;
  // front() needs a non-empty source; both callers check for an empty server before calling.
  if (source.front() == '[') {
    const size_t close = source.find(']');
    if (close == std::string_view::npos) fail("unterminated [ in " + std::string(part));
    // "[::1]:6000" gives host "::1" and port "6000"; "[::1]" alone keeps the default port.
    host = source.substr(1, close - 1);
    const std::string_view rest = source.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') fail("text follows the ] in " + std::string(part));
      port = rest.substr(1);
    }
  } else if (const size_t colon = source.rfind(':'); colon != std::string_view::npos) {
    // The last colon splits host from port, as in "db:5433". Any colon left in the host means a
    // bare IPv6 address, which is refused.
    host = source.substr(0, colon);
    port = source.substr(colon + 1);
    if (host.find(':') != std::string_view::npos) {
      fail("an IPv6 address in " + std::string(part) + " must be in [ ]");
    }
  }
  host = TrimBlanks(host);
  if (host.empty()) fail("no server in " + std::string(part));
  // A null data() means no port was written. "host:" yields an empty but non-null port, which
  // fails the check below.
  if (port.data() == nullptr) return {std::string(host), kDefaultPort};
  port = TrimBlanks(port);
  int number = 0;
  // The end check refuses trailing text such as "54x", and the range check refuses 0 and the
  // negatives that from_chars accepts.
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || number < 1 ||
      number > 65535) {
    fail("the port in " + std::string(part) + " must be a number from 1 to 65535");
  }
  return {std::string(host), number};
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// text with each %XX replaced by the byte it stands for.
std::string PercentDecoded(std::string_view text, std::string_view part) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // Digits only: from_chars would take a sign as well.
    const std::string_view digits = text.substr(i + 1, 2);
    if (digits.size() != 2 || HexValue(digits[0]) < 0 || HexValue(digits[1]) < 0) {
      MalformedUri("a % in " + std::string(part) + " must be followed by two hexadecimal digits");
    }
    // "%41" gives 4*16+1 = 65. Any byte can result, "/" included, which is why the database name
    // is checked after decoding.
    decoded += static_cast<char>(HexValue(digits[0]) * 16 + HexValue(digits[1]));
    i += 2;
  }
  return decoded;
}

}  // namespace

bool NoCaseLess::operator()(std::string_view a, std::string_view b) const {
  // is_transparent in the header lets find take a string_view without building a std::string key.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

ConnectionItems ParseConnectionText(std::string_view text) {
  text = TrimBlanks(text);
  // The outer braces are stripped only when the text both starts and ends with them, so "{a=1}"
  // becomes "a=1".
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
    text = text.substr(1, text.size() - 2);
  }
  return ItemReader(text).ReadAll();
}

StoreLocation LocateAnyStore(std::string_view text) {
  const ConnectionItems items = ParseConnectionText(text);
  auto value = [&](std::string_view key) -> const std::string* {
    const auto it = items.find(key);
    return it != items.end() ? &it->second : nullptr;
  };
  StoreLocation location;
  // With no Provider item, the location keeps its default, kSqlite.
  if (const std::string* provider = value("Provider"); provider != nullptr) {
    if (EqualsNoCase(*provider, "PostgreSQL")) {
      location.provider = StoreProvider::kPostgreSql;
    } else if (!EqualsNoCase(*provider, "SQLite")) {
      Raise(err::kInvalidCall,
            "connection text: unsupported store provider (this build has SQLite and PostgreSQL)");
    }
  }
  const std::string* source = value("Data Source");
  // An empty Data Source counts as missing.
  if (source == nullptr || source->empty()) Raise(err::kInvalidCall, "connection text: no Data Source");
  location.data_source = *source;
  if (const std::string* catalog = value("Initial catalog")) location.catalog = *catalog;
  if (const std::string* user = value("User ID")) location.user = *user;
  // SQLite stops here: host, port and password stay unset, and catalog and user may be empty.
  if (location.provider == StoreProvider::kSqlite) return location;

  const auto [host, port] = SplitServer(*source, "Data Source", Malformed);
  location.host = host;
  location.port = port;
  if (location.catalog.empty()) {
    Raise(err::kInvalidCall, "connection text: no Initial catalog (the database)");
  }
  if (location.user.empty()) Raise(err::kInvalidCall, "connection text: no User ID");
  // When both are given, Password is used rather than Pwd.
  if (const std::string* password = value("Password")) {
    location.password = *password;
  } else if (const std::string* pwd = value("Pwd")) {
    location.password = *pwd;
  }
  return location;
}

bool IsLedgerUri(std::string_view address) {
  return address.starts_with("postgresql://") || address.starts_with("postgres://");
}

std::optional<StoreLocation> LocateLedgerUri(std::string_view address) {
  if (!IsLedgerUri(address)) return std::nullopt;
  // find cannot miss here, because IsLedgerUri has matched a prefix holding "://".
  std::string_view rest = address.substr(address.find("://") + 3);
  if (rest.find_first_of("?#") != std::string_view::npos) {
    MalformedUri("options after ? or # are not taken; libpq's environment (PGSSLMODE, ...) sets them");
  }
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos || slash + 1 == rest.size()) {
    MalformedUri("no database: write postgresql://USER@HOST[:PORT]/DATABASE");
  }
  std::string_view server = rest.substr(0, slash);
  StoreLocation location;
  location.provider = StoreProvider::kPostgreSql;
  // The last "@" splits the user from the server, so a user such as "a@b" can be written
  // unencoded.
  if (const size_t at = server.rfind('@'); at != std::string_view::npos) {
    const std::string_view user = server.substr(0, at);
    // A password written in the address would show in the process list
    // and the shell's history; it is refused without being repeated.
    if (user.find(':') != std::string_view::npos) {
      MalformedUri("the address must not carry a password: give it in PGPASSWORD or ~/.pgpass");
    }
    location.user = PercentDecoded(user, "the user");
    server = server.substr(at + 1);
  }
  if (server.empty()) MalformedUri("no server: write postgresql://USER@HOST[:PORT]/DATABASE");
  const auto [host, port] = SplitServer(server, "the server", MalformedUri);
  location.host = host;
  location.port = port;
  // data_source keeps the server as written, brackets and port included, but without the user.
  location.data_source = std::string(server);
  location.catalog = PercentDecoded(rest.substr(slash + 1), "the database");
  // Checked after decoding, so "%2F" is refused as well.
  if (location.catalog.find('/') != std::string::npos) MalformedUri("the database name holds a /");
  return location;
}

StoreLocation LocateStore(std::string_view text) {
  const ConnectionItems items = ParseConnectionText(text);
  // The provider is checked here first, so that a PostgreSQL text gets its own message. The text
  // is then parsed again by LocateAnyStore.
  if (auto it = items.find("Provider"); it != items.end() && EqualsNoCase(it->second, "PostgreSQL")) {
    Raise(err::kInvalidCall, "connection text: a PostgreSQL ledger cannot be used here, only a "
                             "ledger file (Provider=SQLite)");
  }
  if (auto it = items.find("Provider"); it != items.end() && !EqualsNoCase(it->second, "SQLite")) {
    Raise(err::kInvalidCall, "connection text: unsupported store provider (this build has SQLite)");
  }
  return LocateAnyStore(text);
}

}  // namespace qxcgl::store
