// The session language in two spellings: the codes users type and catalogs
// are named by (CHS, CHT, ENG), and the words the session publishes, which
// the suite's records name their language columns with (FName_Cht, FName_en;
// the default language, chs, has the plain column).
#ifndef QXCGL_SUITE_LANGUAGE_WORD_H_
#define QXCGL_SUITE_LANGUAGE_WORD_H_

#include <string>
#include <string_view>

namespace qxcgl::suite {

// The published word of a language code or word, in any case: "chs",
// "Cht" or "en". Other text comes back unchanged.
std::string LanguageWord(std::string_view language);

// The code of a language word or code, in any case: "CHS", "CHT" or "ENG".
// Other text comes back in upper case.
std::string LanguageCode(std::string_view language);

}  // namespace qxcgl::suite

#endif  // QXCGL_SUITE_LANGUAGE_WORD_H_
