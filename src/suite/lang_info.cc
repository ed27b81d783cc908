// N7LangInfo.LangInfo: the suite's current language as the session
// publishes it (chs, Cht, en): the setting QXCGL_LANGUAGE, chs when it is
// unset or empty.
#include "os/env.h"
#include "suite/factories.h"
#include "suite/language_word.h"

namespace qxcgl::suite {
namespace {

std::string CurrentLanguage() {
  const std::optional<std::string> lang = os::Env::Current().Setting("QXCGL_LANGUAGE");
  return LanguageWord(lang && !lang->empty() ? *lang : "CHS");
}

class LangInfo : public Object {
 public:
  const TypeInfo* type_info() const override {
    static const TypeInfo info =
        TypeBuilder("LangInfo", false, false)
            .Get("CurrentLanguage", VT::String, [](Object&, Params&) { return Variant(CurrentLanguage()); })
            .Build();
    return &info;
  }
};

}  // namespace

ObjectPtr NewLangInfo() { return std::make_shared<LangInfo>(); }

}  // namespace qxcgl::suite
