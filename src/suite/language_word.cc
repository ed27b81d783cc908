/*
 * Maps a language code or published word to the other spelling through the three-entry table
 * kLanguages, matching either column without regard to case.
 */
#include "suite/language_word.h"

#include "qxcgl/convert.h"

namespace qxcgl::suite {
namespace {

struct Language {
  std::string_view code;
  std::string_view word;
};

constexpr Language kLanguages[] = {{"CHS", "chs"}, {"CHT", "Cht"}, {"ENG", "en"}};

const Language* Find(std::string_view language) {
  for (const Language& known : kLanguages) {
    if (EqualsNoCase(language, known.code) || EqualsNoCase(language, known.word)) return &known;
  }
  return nullptr;
}

}  // namespace

std::string LanguageWord(std::string_view language) {
  const Language* known = Find(language);
  // Unknown text passes through unchanged here, while LanguageCode upper-cases it instead.
  return std::string(known ? known->word : language);
}

std::string LanguageCode(std::string_view language) {
  const Language* known = Find(language);
  return known ? std::string(known->code) : ToUpper(language);
}

}  // namespace qxcgl::suite
