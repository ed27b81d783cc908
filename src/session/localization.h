// Message localization: the library's texts are Simplified Chinese; in any
// other session language each is replaced by its translation from the
// suite's resource loader (base name "qxm").
//
// Process-wide: the loader N7RESLOADER.Loader, made on first need with the
// session language of that moment and kept for the life of the process, and
// the language component N7LangInfo.LangInfo, made on first need when the
// props string is empty. Both are made once, race-free; a failed creation is
// tried again on the next need.
#ifndef QXCGL_SESSION_LOCALIZATION_H_
#define QXCGL_SESSION_LOCALIZATION_H_

#include <string>
#include <string_view>

namespace qxcgl::session {

// The value of the first `key=` item of the props string (key without regard
// to case), up to the next ';' or the end of the text. With an empty props
// string: the language component's CurrentLanguage. Any error gives "".
std::string GetPropsValue(std::string_view key);

// `text` in the session language. A blank-only text, or any text when the
// language is CHS (any case), comes back unchanged and the loader is not
// made. Otherwise the text without its surrounding blanks (quote marks kept)
// goes to the loader's LoadString by reference, and the translation comes
// back with exactly the blanks of `text` around it and a quote mark before
// and after when the text had one there. Never fails: any error gives back
// `text`. A pending error of the caller is the same afterwards as before.
std::string Localize(std::string_view text);

// The column name for the session language: `name` unchanged when the
// language is exactly "chs"; otherwise `name` without surrounding blanks,
// "_" and the language ("FName" in ENG: "FName_ENG"; in CHS: "FName_CHS").
std::string LocalizedKey(std::string_view name);

}  // namespace qxcgl::session

#endif  // QXCGL_SESSION_LOCALIZATION_H_
