// The connection text (props string) that names the store a call uses:
//   Provider=SQLite;Data Source=PATH;Initial catalog=NAME;User ID=USER;Language=CHS
// Items are `key=value`, separated by `;`; the whole text may be wrapped in
// `{}`. A value may be put in double quotes (a quote inside doubled) or in
// braces when it holds a `;`. Keys are matched without regard to case; when
// a key appears twice the last value holds.
//
// The text can hold a password: no message raised here quotes any part of it.
#ifndef QXCGL_STORE_CONNECTION_TEXT_H_
#define QXCGL_STORE_CONNECTION_TEXT_H_

#include <map>
#include <string>
#include <string_view>

namespace qxcgl::store {

// Orders ASCII text without regard to case.
struct NoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

using ConnectionItems = std::map<std::string, std::string, NoCaseLess>;

// Raises 5 for an item without "=" or without a name, or an unterminated
// quoted or braced value.
ConnectionItems ParseConnectionText(std::string_view text);

// The store that a connection text names.
struct StoreLocation {
  std::string data_source;  // the ledger file
  std::string catalog;      // Initial catalog: the account set's name
};

// Raises 5 when the text is malformed, names a Provider other than SQLite
// (no Provider means SQLite) or names no Data Source.
StoreLocation LocateStore(std::string_view text);

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_CONNECTION_TEXT_H_
