// N7RESLOADER.Loader: translates the library's texts through the message
// catalog <ResFileBaseName>.<LanguageID> of the resource directory.
//
// LoadString(Text) looks Text up without one leading and one trailing quote
// mark, and returns the translation without them: the caller keeps the quote
// marks of its text and puts them back around the result. A text without a
// translation, or without a catalog, comes back as looked up.
#include <mutex>

#include "os/file_io.h"
#include "qxcgl/convert.h"
#include "suite/factories.h"
#include "suite/resource_catalog.h"

namespace qxcgl::suite {
namespace {

std::string_view WithoutQuotes(std::string_view text) {
  if (text.starts_with('\'')) text.remove_prefix(1);
  if (text.ends_with('\'')) text.remove_suffix(1);
  return text;
}

class ResourceLoader : public Object {
 public:
  const TypeInfo* type_info() const override {
    static const TypeInfo info = [] {
      auto self = [](Object& o) -> ResourceLoader& { return static_cast<ResourceLoader&>(o); };
      return TypeBuilder("Loader", false, false)
          .Get("ResFileBaseName", VT::String, [=](Object& o, Params&) { return Variant(self(o).base()); })
          .Let("ResFileBaseName", VT::String,
               [=](Object& o, Params& p) {
                 self(o).set_base(CStr(p.value()));
                 return Variant();
               })
          .Get("LanguageID", VT::Variant, [=](Object& o, Params&) { return Variant(self(o).language()); })
          .Let("LanguageID", VT::Variant,
               [=](Object& o, Params& p) {
                 self(o).set_language(CStr(p.value()));
                 return Variant();
               })
          .Method("LoadString", VT::String,
                  [=](Object& o, Params& p) { return Variant(self(o).LoadString(CStr(p[0]))); },
                  {Ref("Text", VT::String)})
          .Build();
    }();
    return &info;
  }

  std::string base() const {
    std::lock_guard lock(mu_);
    return base_;
  }
  void set_base(std::string base) {
    std::lock_guard lock(mu_);
    base_ = std::move(base);
  }
  std::string language() const {
    std::lock_guard lock(mu_);
    return language_;
  }
  void set_language(std::string language) {
    std::lock_guard lock(mu_);
    language_ = std::move(language);
  }

  std::string LoadString(std::string_view text) {
    const std::string_view key = WithoutQuotes(text);
    std::lock_guard lock(mu_);
    const std::string path = CatalogPath(base_, language_);
    if (path != loaded_path_) {
      const std::optional<std::string> content = path.empty() ? std::nullopt : os::ReadFileText(path);
      catalog_ = content ? ParseCatalog(*content) : Catalog{};
      loaded_path_ = path;
    }
    auto it = catalog_.find(std::string(key));
    return it == catalog_.end() ? std::string(key) : it->second;
  }

 private:
  mutable std::mutex mu_;
  std::string base_;
  std::string language_;
  std::string loaded_path_;  // the catalog_ was read from here
  Catalog catalog_;
};

}  // namespace

ObjectPtr NewResourceLoader() { return std::make_shared<ResourceLoader>(); }

}  // namespace qxcgl::suite
