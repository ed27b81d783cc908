/*
 * Parses message catalogs and locates them on disk. The resource directory is found once per
 * process unless the QXCGL_RESOURCE_DIR setting overrides it, and CatalogPath joins it with a
 * checked base name and the language code.
 */
#include "suite/resource_catalog.h"

#include <algorithm>

#include "os/env.h"
#include "os/file_io.h"
#include "qxcgl/convert.h"
#include "suite/language_word.h"

namespace qxcgl::suite {
namespace {

// Rejects '/', '.' and the empty name, so "../x" cannot form a path.
bool IsPlainName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

}  // namespace

Catalog ParseCatalog(std::string_view text) {
  Catalog catalog;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a newline is consumed whole.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const size_t tab = line.find('\t');
    // Requires a nonempty text and translation on either side of the first tab.
    if (tab == std::string_view::npos || tab == 0 || tab + 1 == line.size() || !IsValidUtf8(line)) continue;
    // emplace keeps an existing key, so the first of duplicate lines wins.
    catalog.emplace(line.substr(0, tab), line.substr(tab + 1));
  }
  return catalog;
}

std::string ResourceDirectory() {
  const std::optional<std::string> dir = os::Env::Current().Setting("QXCGL_RESOURCE_DIR");
  if (dir && !dir->empty()) return *dir;
  // Neither the installed files nor the build's move while a process runs.
  static const std::string found = [] {
    const std::string code = os::CodeDirectory();
    const std::string candidates[] = {
        code.empty() ? "" : code + "/" QXCGL_RESOURCE_DIR_FROM_LIB,
        code.empty() ? "" : code + "/" QXCGL_RESOURCE_DIR_FROM_BIN,
        QXCGL_BUILD_RESOURCE_DIR,
    };
    for (const std::string& candidate : candidates) {
      if (!candidate.empty() && os::IsDirectory(candidate)) return candidate;
    }
    return std::string(QXCGL_INSTALL_RESOURCE_DIR);
  }();
  return found;
}

std::string CatalogPath(std::string_view base, std::string_view language) {
  // Rejected names give an empty path, for which the loader reads no file.
  if (!IsPlainName(base) || !IsPlainName(language)) return "";
  return ResourceDirectory() + "/" + std::string(base) + "." + LanguageCode(language);
}

}  // namespace qxcgl::suite
