// Message catalogs, and the names catalog files are found by. The input is
// a catalog; its first two lines also serve as a base name and a language.
// Invariants:
// - each entry has a text and a translation, in valid UTF-8, without line
//   breaks; the entries written as lines (ending in CR LF, which the reader
//   takes off) read back equal;
// - a catalog path stays directly inside the resource directory.
#include <algorithm>
#include <string>

#include "check.h"
#include "qxcgl/convert.h"
#include "suite/resource_catalog.h"

using qxcgl::fuzz::Check;
using namespace qxcgl::suite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = qxcgl::fuzz::TextOf(data, size);
  const Catalog catalog = ParseCatalog(text);
  std::string written;
  for (const auto& [source, translation] : catalog) {
    Check(!source.empty() && !translation.empty(), "an entry has a text and a translation");
    Check(source.find_first_of("\t\n") == std::string::npos, "a text holds no tab or line break");
    Check(translation.find('\n') == std::string::npos, "a translation holds no line break");
    Check(qxcgl::IsValidUtf8(source) && qxcgl::IsValidUtf8(translation), "entries are valid UTF-8");
    written += source + "\t" + translation + "\r\n";
  }
  Check(ParseCatalog(written) == catalog, "a written catalog reads back equal");

  const size_t first_end = std::min(text.find('\n'), text.size());
  const std::string_view base = text.substr(0, first_end);
  const std::string_view rest = text.substr(std::min(first_end + 1, text.size()));
  const std::string_view language = rest.substr(0, std::min(rest.find('\n'), rest.size()));
  const std::string path = CatalogPath(base, language);
  if (path.empty()) return 0;
  const std::string dir = ResourceDirectory() + "/";
  Check(path.starts_with(dir), "a catalog is in the resource directory");
  const std::string_view name = std::string_view(path).substr(dir.size());
  Check(name.find('/') == std::string_view::npos && !name.starts_with("."), "a catalog name leads nowhere else");
  return 0;
}
