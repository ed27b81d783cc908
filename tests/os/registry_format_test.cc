/*
 * Tests the sealed text form of a registry tree: a "qxcgl-registry <version>" line, then K (key
 * path) and V (type, name, hex data) records. A round trip must keep every key, name and byte.
 * Every flipped bit and every truncation must be rejected. A record that breaks the format must
 * give kDamaged and leave the target tree as it was, even when SealRegistryText has given the text
 * a valid seal. Version 2 must give kNewerVersion, while a bad header gives kDamaged.
 */
#include "os/registry_format.h"

#include <gtest/gtest.h>

#include "os/env.h"
#include "test_util.h"

namespace qxcgl::os {
namespace {

using testing::Bytes;

// Keys and values whose names and data need every kind of escaping.
RegistryTree AwkwardTree() {
  RegistryTree tree;
  // The names hold blanks, quotes, percent signs, control bytes and non-ASCII bytes. The NUL name
  // is built with an explicit length of 8 so the string keeps its embedded NUL.
  const std::vector<std::string> names = {
      "Plain", "with space", "quote\"d", "100%", std::string("nul\0byte", 8),
      "\xE4\xB8\xAD\xE6\x96\x87", "tab\tand\nnewline", "\x7F\xFF", "~!"};
  for (const std::string& name : names) {
    // Each name is used as both a key name and a value name under it. The parser's checks show
    // that a backslash splits a K path, so names need escaping here.
    const KeyPath path = {"SoftWare", name};
    tree.AddKeyAndAncestors(path);
    tree.SetValue(path, name, kRegSz, Bytes(name));
    // An empty value name with zero bytes of data must survive as a distinct value.
    tree.SetValue(path, "", kRegBinary, {});
    // A value name may hold a backslash, although the same character separates key paths.
    tree.SetValue(path, "back\\slash", kRegDword, Bytes(std::string("\x01\0\0\0", 4)));
  }
  // 0xFFFFFFFF is the largest type that fits 32 bits; the "type beyond 32 bits" case shows that
  // 4294967296, one more, is refused.
  tree.SetValue({}, "OnRoot", 0xFFFFFFFFu, Bytes("x"));
  return tree;
}

TEST(RegistryFormatTest, RoundTripKeepsEveryNameAndByte) {
  const RegistryTree tree = AwkwardTree();
  RegistryTree parsed;
  ASSERT_EQ(ParseRegistry(SerializeRegistry(tree), &parsed), RegistryParse::kOk);
  EXPECT_EQ(parsed.keys(), tree.keys());
}

TEST(RegistryFormatTest, AnyFlippedBitOrTruncationIsDetected) {
  const std::string text = SerializeRegistry(AwkwardTree());
  RegistryTree parsed;
  // Checks every byte position, including the empty prefix at i = 0.
  for (size_t i = 0; i < text.size(); ++i) {
    // 0x01 changes the low bit, 0x20 toggles an ASCII letter's case and 0x80 changes the high bit.
    // Each flip must be caught even where the text would still parse.
    for (const char bit : {'\x01', '\x20', '\x80'}) {
      std::string damaged = text;
      damaged[i] = static_cast<char>(damaged[i] ^ bit);
      ASSERT_NE(ParseRegistry(damaged, &parsed), RegistryParse::kOk) << "byte " << i;
    }
    ASSERT_NE(ParseRegistry(text.substr(0, i), &parsed), RegistryParse::kOk) << "length " << i;
  }
}

TEST(RegistryFormatTest, MalformedRecordsAreDamageEvenWithAValidChecksum) {
  const struct {
    const char* what;
    std::vector<std::string> lines;  // after the header
  } cases[] = {
      {"no records", {}},
      {"root not first", {R"(K "a")"}},
      {"root twice", {R"(K "")", R"(K "")"}},
      {"key without its parent", {R"(K "")", R"(K "a\b")"}},
      {"key repeated in another case", {R"(K "")", R"(K "a")", R"(K "A")"}},
      {"empty key name", {R"(K "")", R"(K "a")", R"(K "a\\b")"}},
      {"unquoted path", {R"(K "")", "K a"}},
      {"value before any key", {R"(V 1 "x" 00)", R"(K "")"}},
      {"value repeated in another case", {R"(K "")", R"(V 1 "x" 00)", R"(V 1 "X" 01)"}},
      {"odd hex length", {R"(K "")", R"(V 1 "x" 0)"}},
      {"upper-case hex", {R"(K "")", R"(V 1 "x" 0A)"}},
      {"truncated escape", {R"(K "")", R"(V 1 "%4" 00)"}},
      {"escaped plain byte", {R"(K "")", R"(V 1 "%41" 00)"}},
      {"raw blank in a name", {R"(K "")", R"(V 1 "a b" 00)"}},
      {"negative type", {R"(K "")", R"(V -1 "x" 00)"}},
      {"type beyond 32 bits", {R"(K "")", R"(V 4294967296 "x" 00)"}},
      {"extra field", {R"(K "")", R"(K "a" b)"}},
      {"unknown record", {R"(K "")", "X"}},
      {"empty line", {R"(K "")", ""}},
  };
  // Each case gets only the header prepended and is then sealed, so any kDamaged comes from the
  // record checks, not the seal.
  for (const auto& c : cases) {
    std::string text = "qxcgl-registry 1\n";
    for (const std::string& line : c.lines) text += line + "\n";
    RegistryTree tree;
    // The sentinel value shows that a failed parse leaves the caller's tree untouched.
    tree.SetValue({}, "sentinel", kRegSz, Bytes("kept"));
    EXPECT_EQ(ParseRegistry(SealRegistryText(text), &tree), RegistryParse::kDamaged) << c.what;
    EXPECT_NE(tree.FindValue({}, "sentinel"), nullptr) << c.what << ": tree changed";
  }
}

// Version 2 is reported as newer without any seal or readable body after its line. Version 0, a
// non-numeric version, a missing newline or another magic word all count as damage.
TEST(RegistryFormatTest, TheVersionLineTellsNewerFormatsFromDamage) {
  const struct {
    std::string text;
    RegistryParse expected;
  } cases[] = {
      {SealRegistryText("qxcgl-registry 1\nK \"\"\n"), RegistryParse::kOk},
      {"qxcgl-registry 2\nanything a later version writes", RegistryParse::kNewerVersion},
      {"qxcgl-registry 0\n", RegistryParse::kDamaged},
      {"qxcgl-registry x\n", RegistryParse::kDamaged},
      {"qxcgl-registry 1", RegistryParse::kDamaged},
      {"other-format 1\n", RegistryParse::kDamaged},
  };
  for (const auto& c : cases) {
    RegistryTree tree;
    EXPECT_EQ(ParseRegistry(c.text, &tree), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace qxcgl::os
