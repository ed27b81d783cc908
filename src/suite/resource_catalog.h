// Message catalogs of the resource loader: files named <base>.<LANGUAGE> in
// the resource directory, one "text<TAB>translation" per line in UTF-8.
#ifndef QXCGL_SUITE_RESOURCE_CATALOG_H_
#define QXCGL_SUITE_RESOURCE_CATALOG_H_

#include <string>
#include <string_view>
#include <unordered_map>

namespace qxcgl::suite {

// Text to translation.
using Catalog = std::unordered_map<std::string, std::string>;

// Parses a catalog. A line ending in CR is read without it. Lines without a
// tab, with an empty text or translation, or not valid UTF-8 are skipped; of
// two lines for one text the first counts.
Catalog ParseCatalog(std::string_view text);

// The setting QXCGL_RESOURCE_DIR when set; else the first that exists of: the
// installed resources beside the installed shared library (or beside the
// installed program the static library is linked into), wherever the
// installed tree was moved; the resources of the build's source tree. Else
// the resources at the install location the build was configured for.
std::string ResourceDirectory();

// The catalog file for a base name and a language (the language in upper
// case); "" when either is empty or holds anything but ASCII letters, digits,
// '_' and '-', so that neither can lead outside the resource directory.
std::string CatalogPath(std::string_view base, std::string_view language);

}  // namespace qxcgl::suite

#endif  // QXCGL_SUITE_RESOURCE_CATALOG_H_
