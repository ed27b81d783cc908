/*
 * Tests Localize, GetPropsValue and LocalizedKey against recording fakes registered under the
 * loader and language-info names. Localize trims the blanks around the text and passes the rest,
 * quotes included, by reference to the loader's LoadString. It then puts the same blanks back
 * around the answer. Blank text and "CHS" sessions in any case never create the loader. The loader
 * is created once, given a resource base name and the language of that moment. It is created again
 * on the next call only if creation failed. The thread's pending error must be the same before and
 * after the call, whatever the loader does.
 */
#include "session/localization.h"

#include "session_fixture.h"

namespace qxcgl::session {
namespace {

using ::qxcgl::testing::RecordingFake;

class LocalizationTest : public SessionTest {
 protected:
  // The fake loader translates only the test word, with or without quotes, and echoes any other
  // text. So an unchanged result shows a skipped or failed lookup.
  LocalizationTest() {
    SetLanguage("ENG");
    loader_->On("LoadString", RecordingFake::Answer([](std::span<const Arg> args) {
                  const std::string text = CStr(args[0].get());
                  return Variant(text == "'在线'" || text == "在线" ? "Online" : text);
                }));
    // Used when the props string gives no language: the tests expect "CHT" from this fake then.
    lang_info_->On("CurrentLanguage", Variant("CHT"));
  }

  // props_ is a semicolon-separated list of Name=value items that the session code reads.
  void SetLanguage(const std::string& lang) { props_ = "Provider=SQLite;Initial catalog=Books;Language=" + lang + ";"; }

  std::shared_ptr<RecordingFake> loader_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> lang_info_ = std::make_shared<RecordingFake>();
  ScopedRegistration loader_registration_{"N7RESLOADER.Loader", loader_->Factory()};
  ScopedRegistration lang_registration_{"N7LangInfo.LangInfo", lang_info_->Factory()};
};

TEST_F(LocalizationTest, ChineseSessionNeverMakesTheLoader) {
  // "Chs" and "chs" also skip the loader, so the check for a Chinese session ignores case.
  for (const char* lang : {"CHS", "chs", "Chs"}) {
    SetLanguage(lang);
    EXPECT_EQ(Localize(" 在线 "), " 在线 ") << lang;
  }
  EXPECT_EQ(loader_->creations(), 0);
}

TEST_F(LocalizationTest, BlankTextIsReturnedWithoutLookup) {
  EXPECT_EQ(Localize(""), "");
  EXPECT_EQ(Localize("   "), "   ");
  EXPECT_EQ(loader_->creations(), 0);
}

TEST_F(LocalizationTest, TranslationKeepsTheBlanksAroundTheText) {
  // Two leading blanks and one trailing blank are restored exactly, and only the trimmed word
  // reaches LoadString.
  EXPECT_EQ(Localize("  在线 "), "  Online ");
  const auto loads = loader_->CallsTo("LoadString");
  ASSERT_EQ(loads.size(), 1u);
  ASSERT_EQ(loads[0].args.size(), 1u);
  EXPECT_EQ(loads[0].args[0].value, Variant("在线"));
  EXPECT_TRUE(loads[0].args[0].by_ref);
}

TEST_F(LocalizationTest, QuoteMarksGoToTheLoaderAndAroundTheResult) {
  EXPECT_EQ(Localize(" '在线'"), " 'Online'");
  EXPECT_EQ(loader_->CallsTo("LoadString")[0].args[0].value, Variant("'在线'"));
}

// Switching to CHT after the first call does not reach the loader, which was already created with
// ENG. Its first two calls are property Lets, ResFileBaseName "qxm" and then LanguageID "ENG", and
// come before any LoadString.
TEST_F(LocalizationTest, LoaderIsMadeOnceWithTheLanguageOfThatMoment) {
  Localize("在线");
  SetLanguage("CHT");
  Localize("离线");

  EXPECT_EQ(loader_->creations(), 1);
  const auto calls = loader_->calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].member, "ResFileBaseName");
  EXPECT_EQ(calls[0].kind, CallKind::Let);
  EXPECT_EQ(calls[0].args[0].value, Variant("qxm"));
  EXPECT_EQ(calls[1].member, "LanguageID");
  EXPECT_EQ(calls[1].kind, CallKind::Let);
  EXPECT_EQ(calls[1].args[0].value, Variant("ENG"));
  EXPECT_EQ(loader_->CallsTo("LanguageID").size(), 1u);
  EXPECT_EQ(loader_->CallsTo("LoadString").size(), 2u);
}

TEST_F(LocalizationTest, FailedLoaderCreationGivesTheTextAndIsTriedAgain) {
  // This registration replaces the fixture's while it lives, so each Localize tries to create the
  // loader again, and two calls give two creations.
  ScopedRegistration failing("N7RESLOADER.Loader", loader_->Factory(err::kCannotCreate));
  EXPECT_EQ(Localize(" 在线"), " 在线");
  EXPECT_EQ(Localize(" 在线"), " 在线");
  EXPECT_EQ(loader_->creations(), 2);
}

TEST_F(LocalizationTest, LoaderErrorGivesTheTextUnchanged) {
  loader_->Raises("LoadString", 5);
  EXPECT_EQ(Localize(" '在线' "), " '在线' ");
}

TEST_F(LocalizationTest, PendingErrorSurvivesSuccessAndFailure) {
  // Every field of the pending error, down to the help context 42, must come back unchanged.
  const ErrorInfo pending{5, "Invalid procedure call or argument", "QXCGL.Account", "help.chm", 42};
  // The loader's own error handling clears the thread's pending error, and
  // then either answers or raises.
  bool raise = false;
  // The fake clears the pending error and may set its own error 13. The checks below show that
  // Localize saves the pending error before this call and restores it afterwards.
  loader_->On("LoadString", RecordingFake::Answer([&raise](std::span<const Arg>) {
                ClearPendingError();
                if (raise) {
                  SetPendingError(AutomationError(13));
                  throw AutomationError(13);
                }
                return Variant("Online");
              }));
  for (bool r : {false, true}) {
    raise = r;
    PendingError() = pending;
    EXPECT_EQ(Localize("在线"), r ? "在线" : "Online");
    const ErrorInfo& after = PendingError();
    EXPECT_EQ(after.number, pending.number);
    EXPECT_EQ(after.description, pending.description);
    EXPECT_EQ(after.source, pending.source);
    EXPECT_EQ(after.help_file, pending.help_file);
    EXPECT_EQ(after.help_context, pending.help_context);
  }
}

// With no error pending at the start, error 13 set by a failing loader must not remain afterwards.
TEST_F(LocalizationTest, NoPendingErrorIsLeftBehind) {
  loader_->On("LoadString", RecordingFake::Answer([](std::span<const Arg>) -> Variant {
                SetPendingError(AutomationError(13));
                throw AutomationError(13);
              }));
  Localize("在线");
  EXPECT_EQ(PendingError().number, 0);
}

struct PropsValueCase {
  const char* props;
  const char* key;
  const char* expected;
};

class PropsValueTest : public LocalizationTest, public ::testing::WithParamInterface<PropsValueCase> {};

// The cases show that item names match in any case, the last item runs to the end of the string
// without a ";" and a missing or empty item gives "". Braces are not special, so "{Language=CHT}"
// yields "CHT}".
TEST_P(PropsValueTest, ReadsTheItem) {
  props_ = GetParam().props;
  EXPECT_EQ(GetPropsValue(GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PropsValueTest,
    ::testing::Values(PropsValueCase{"Provider=SQLite;Language=ENG;User ID=ann;", "Language", "ENG"},
                      PropsValueCase{"Provider=SQLite;Language=ENG", "Language", "ENG"},  // no final ";"
                      PropsValueCase{"Provider=SQLite;LANGUAGE=ENG;", "language", "ENG"},
                      PropsValueCase{"Provider=SQLite;User ID=ann;", "Language", ""},
                      PropsValueCase{"Provider=SQLite;Language=;", "Language", ""},
                      PropsValueCase{"{Language=CHT}", "Language", "CHT}"}));

// The language component is created once and then asked again on every call: one creation, two
// CurrentLanguage calls.
TEST_F(LocalizationTest, EmptyPropsStringAsksTheLanguageComponentMadeOnce) {
  props_.clear();
  EXPECT_EQ(GetPropsValue("Language"), "CHT");
  EXPECT_EQ(GetPropsValue("Language"), "CHT");
  EXPECT_EQ(lang_info_->creations(), 1);
  EXPECT_EQ(lang_info_->CallsTo("CurrentLanguage").size(), 2u);
}

// If reading the props string fails, it counts as empty, so the language component answers. If
// that also fails, the result is "".
TEST_F(LocalizationTest, UnreadablePropsStringCountsAsEmpty) {
  store_->Raises("GetProperty", 5);
  EXPECT_EQ(GetPropsValue("Language"), "CHT");
  lang_info_->Raises("CurrentLanguage", 438);
  EXPECT_EQ(GetPropsValue("Language"), "");
}

// Only the exact lower-case "chs" returns the key unchanged, blanks included. Otherwise the key is
// trimmed and "_" plus the language is added, so " FName " with ENG gives "FName_ENG".
TEST_F(LocalizationTest, LocalizedKeyAddsTheLanguageUnlessItIsExactlyLowerCaseChs) {
  SetLanguage("chs");
  EXPECT_EQ(LocalizedKey(" FName "), " FName ");
  SetLanguage("CHS");
  EXPECT_EQ(LocalizedKey("FName"), "FName_CHS");
  SetLanguage("ENG");
  EXPECT_EQ(LocalizedKey(" FName "), "FName_ENG");
}

}  // namespace
}  // namespace qxcgl::session
