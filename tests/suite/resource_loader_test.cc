/*
 * Checks the N7RESLOADER loader and the parsing and path rules behind it. The loader turns a text
 * into its translation from a catalog file chosen by base name and language. Catalog lines hold
 * the source text, a tab and the translation. Load sets both properties on a fresh loader and
 * calls LoadString, so no check shares a loader.
 */
#include "suite/resource_catalog.h"

#include "suite_fixture.h"

namespace qxcgl::suite {
namespace {

class LoaderTest : public SuiteTest {
 protected:
  // LoadString of a new loader for `base` and `language`.
  static std::string Load(const std::string& base, const std::string& language, const std::string& text) {
    const Variant loader = CreateObject("N7RESLOADER.Loader");
    LetProp(loader, "ResFileBaseName", base);
    LetProp(loader, "LanguageID", language);
    Variant arg = text;
    return CStr(Call(loader, "LoadString", {ByRef(arg)}));
  }
};

TEST_F(LoaderTest, ShippedCatalogsTranslateEveryLibraryText) {
  // Every text must have a non-empty translation in both languages; only for ENG must it also
  // differ from the source.
  for (const char* text : {"在线", "离线", "名称重复，请重新输入", "1.基本资料", "全球未已识别符号格式不正确。",
                           "系统预设数据不能删除。", "借", "贷"}) {
    for (const char* language : {"ENG", "CHT"}) {
      const std::string translated = Load("qxm", language, text);
      EXPECT_FALSE(translated.empty()) << text << " " << language;
      if (std::string_view(language) == "ENG") {
        EXPECT_NE(translated, text);
      }
    }
  }
  EXPECT_EQ(Load("qxm", "ENG", "在线"), "Online");
  // The language matches without regard to case.
  EXPECT_EQ(Load("qxm", "eng", "离线"), "Offline");
  EXPECT_EQ(Load("qxm", "CHT", "离线"), "離線");
}

TEST_F(LoaderTest, QuoteMarksAreNotPartOfTheLookup) {
  // Surrounding single quotes are dropped before lookup. A text with no translation comes back
  // without them.
  EXPECT_EQ(Load("qxm", "ENG", "'在线'"), "Online");
  EXPECT_EQ(Load("qxm", "ENG", "'未知'"), "未知");
}

TEST_F(LoaderTest, TextWithoutTranslationOrCatalogComesBackUnchanged) {
  EXPECT_EQ(Load("qxm", "ENG", "未知"), "未知");
  // An unknown language, a missing catalog and an empty language all leave the text as it was.
  EXPECT_EQ(Load("qxm", "FRA", "在线"), "在线");
  EXPECT_EQ(Load("nothing", "ENG", "在线"), "在线");
  EXPECT_EQ(Load("qxm", "", "在线"), "在线");
}

TEST_F(LoaderTest, NamesThatCouldLeaveTheResourceDirectoryAreRefused) {
  env_.SetSetting("QXCGL_RESOURCE_DIR", dir_.File("res"));
  std::filesystem::create_directories(dir_.File("res"));
  WriteFile(dir_.File("secret.ENG"), "在线\tleaked\n");
  // CatalogPath answers empty for a base or language holding a step out of the directory, so the
  // file placed beside res is never read.
  EXPECT_EQ(CatalogPath("../secret", "ENG"), "");
  EXPECT_EQ(CatalogPath("qxm", "ENG/../x"), "");
  EXPECT_EQ(Load("../secret", "ENG", "在线"), "在线");
}

TEST_F(LoaderTest, CatalogDirectoryComesFromTheSetting) {
  env_.SetSetting("QXCGL_RESOURCE_DIR", dir_.File(""));
  // The lines cover a CRLF ending, a line without a tab, an empty key, an empty translation, a
  // repeated key, bad bytes and a last line without a newline.
  WriteFile(dir_.File("app.ENG"),
            "在线\tOn line\r\n"
            "no tab here\n"
            "\tno text\n"
            "离线\t\n"
            "在线\tsecond\n"
            "\xff\xfe\tbad bytes\n"
            "借\tDebit");
  // The first entry for a key wins and its trailing CR is dropped.
  EXPECT_EQ(Load("app", "ENG", "在线"), "On line");
  // An empty translation counts as none, so the text comes back.
  EXPECT_EQ(Load("app", "ENG", "离线"), "离线");
  EXPECT_EQ(Load("app", "ENG", "借"), "Debit");
  EXPECT_EQ(Load("app", "ENG", "no tab here"), "no tab here");
}

TEST(ParseCatalogTest, SkipsBrokenLines) {
  // Only a, b and c survive, c without its CR. The line without a tab, the line with the broken
  // key and the empty line are skipped.
  const Catalog c = ParseCatalog("a\tA\nbroken\n\xe5\x9c\tcut\nb\tB\n\nc\tC\r\n");
  EXPECT_EQ(c, (Catalog{{"a", "A"}, {"b", "B"}, {"c", "C"}}));
}

TEST_F(LoaderTest, PropertiesReadBack) {
  const Variant loader = CreateObject("N7RESLOADER.Loader");
  LetProp(loader, "ResFileBaseName", "qxm");
  LetProp(loader, "LanguageID", "ENG");
  EXPECT_EQ(GetProp(loader, "ResFileBaseName"), Variant("qxm"));
  EXPECT_EQ(GetProp(loader, "LanguageID"), Variant("ENG"));
}

}  // namespace
}  // namespace qxcgl::suite
