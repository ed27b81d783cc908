#include "suite/resource_catalog.h"

#include <algorithm>

#include "os/env.h"
#include "qxcgl/convert.h"

namespace qxcgl::suite {
namespace {

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      code = (code << 6) | (cc & 0x3F);
    }
    static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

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
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0 || tab + 1 == line.size() || !IsValidUtf8(line)) continue;
    catalog.emplace(line.substr(0, tab), line.substr(tab + 1));
  }
  return catalog;
}

std::string ResourceDirectory() {
  const std::optional<std::string> dir = os::Env::Current().Setting("QXCGL_RESOURCE_DIR");
  return dir && !dir->empty() ? *dir : QXCGL_DEFAULT_RESOURCE_DIR;
}

std::string CatalogPath(std::string_view base, std::string_view language) {
  if (!IsPlainName(base) || !IsPlainName(language)) return "";
  return ResourceDirectory() + "/" + std::string(base) + "." + ToUpper(language);
}

}  // namespace qxcgl::suite
