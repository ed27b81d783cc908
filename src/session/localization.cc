/*
 * Translates library texts and reads values from the session props string, holding the resource
 * loader and language component in one process-wide state made lazily under once flags.
 * GetPropsValue supplies the language to both Localize and LocalizedKey; Localize then strips
 * surrounding blanks, passes the rest to the loader, and rebuilds blanks and quote marks around
 * the result.
 */
#include "session/localization.h"

#include <exception>
#include <mutex>

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/error.h"
#include "session/process_state.h"
#include "session/session_context.h"
#include "session/testing.h"

namespace qxcgl::session {
namespace {

struct LocalizationState {
  std::once_flag loader_once;
  ObjectPtr loader;
  std::once_flag language_once;
  ObjectPtr language;
};

ProcessState<LocalizationState>& Holder() {
  static ProcessState<LocalizationState> state;
  return state;
}

// The resource loader, made with `language` when it does not exist yet.
Variant Loader(const std::string& language) {
  LocalizationState& state = Holder().get();
  std::exception_ptr setup_error;
  std::call_once(state.loader_once, [&] {
    // A failed creation leaves the flag unset, so the next need tries again.
    state.loader = CreateObject("N7RESLOADER.Loader");
    try {
      LetProp(state.loader, "ResFileBaseName", "qxm");
      LetProp(state.loader, "LanguageID", language);
    } catch (...) {
      // The loader exists from now on even with its settings half made.
      setup_error = std::current_exception();
    }
  });
  // Only the caller whose call ran the setup sees the settings error; later callers skip the once
  // block and get the loader back without one.
  if (setup_error) std::rethrow_exception(setup_error);
  return state.loader;
}

Variant LanguageComponent() {
  LocalizationState& state = Holder().get();
  std::call_once(state.language_once, [&] { state.language = CreateObject("N7LangInfo.LangInfo"); });
  return state.language;
}

// "  ab" gives 2; an all-space text such as "   " counts wholly as blanks and gives 3.
size_t LeadingBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? text.size() : first;
}

size_t TrailingBlanks(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  // "ab " gives 1: the last non-space is at 1 and the size is 3, so 3 - 1 - 1.
  return last == std::string_view::npos ? text.size() : text.size() - last - 1;
}

}  // namespace

std::string GetPropsValue(std::string_view key) {
  std::string props;
  try {
    props = GetPropsString();
  } catch (...) {
    props.clear();
  }
  try {
    if (props.empty()) return CStr(GetProp(LanguageComponent(), "CurrentLanguage"));
    // The added ';' lets the last item end at a ';' like the others.
    if (!props.ends_with(';')) props += ';';
    const std::string item = ToLower(key) + "=";
    // The search runs on lowered copies but the value is cut from the original props, so it keeps
    // its case: with "Language=ENG;" and key "language", at is 0, end 12, value_at 9, giving
    // "ENG".
    const size_t at = ToLower(props).find(item);
    if (at == std::string::npos) return "";
    const size_t end = props.find(';', at);
    const size_t value_at = at + item.size();
    // An item with nothing after '=' has end equal to value_at and gives "".
    return end > value_at ? props.substr(value_at, end - value_at) : "";
  } catch (...) {
    return "";
  }
}

std::string Localize(std::string_view text) {
  const PendingErrorGuard keep_callers_error;
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return std::string(text);
  try {
    const std::string language = GetPropsValue("Language");
    if (ToUpper(language) == "CHS") return std::string(text);
    const char* lead = trimmed.starts_with('\'') ? "'" : "";
    const char* trail = trimmed.ends_with('\'') ? "'" : "";
    const size_t leading = LeadingBlanks(text);
    const size_t trailing = TrailingBlanks(text);
    // With " abc ", leading and trailing are both 1 and core is "abc".
    Variant core = std::string(text.substr(leading, text.size() - leading - trailing));
    // The loader is reached only after the CHS check, so a CHS session never creates it.
    const Variant loader = Loader(language);
    const std::string loaded = CStr(Call(loader, "LoadString", {ByRef(core)}));
    return std::string(leading, ' ') + lead + loaded + trail + std::string(trailing, ' ');
  } catch (...) {
    return std::string(text);
  }
}

std::string LocalizedKey(std::string_view name) {
  const std::string language = GetPropsValue("Language");
  if (language == "chs") return std::string(name);
  return Trim(name) + "_" + language;
}

void ResetLocalizationForTesting() { Holder().Reset(); }

}  // namespace qxcgl::session
