/*
 * Tests the text helpers: how bytes of Shift-JIS text are classified, cutting Pascal strings only
 * between characters, comparing and ordering with and without case and diacritics, number
 * conversion, the metric choice from locale variables, and copies between Pascal and C strings.
 * Several helpers follow the system script, which a test switches with SetSystemScriptForLanguage;
 * TearDown puts 'E' back, so a test that stops early does not leave Japanese for the next one. The
 * locale tests set environment variables for each case and unset them at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "support/TestEnv.h"
#include "toolbox/TextConvert.h"
#include "toolbox/TextUtils.h"

namespace {

// A Pascal string of raw bytes.
struct P {
  // Length byte plus up to 255 bytes, the Str255 layout, so `s` can be passed wherever the helpers
  // take a Pascal string.
  unsigned char s[256];
  explicit P(std::string_view bytes) { PStrFromString(bytes, s); }
  // From UTF-8 through the system script's converter.
  static P utf8(std::string_view text) {
    // The bytes depend on the system script in force, so P::utf8 of the same text gives different
    // bytes under 'E' and under 'J'.
    std::string bytes;
    // EXPECT rather than ASSERT because gtest's ASSERT macros need a function that returns void;
    // on failure the test goes on with whatever bytes the converter left.
    EXPECT_TRUE(UTF8ToScript(text, &bytes)) << text;
    return P(bytes);
  }
};

class TextUtils : public ::testing::Test {
 protected:
  void TearDown() override { SetSystemScriptForLanguage('E'); }
};

// "日本a" in Shift-JIS: two two-byte characters, then an ASCII letter. The second
// character's trail byte 0x7B is '{' in ASCII, and 0x5C ('\') is a trail byte of "表".
const std::string kNihonA = "\x93\xFA\x96\x7B" "a";
const std::string kHyou = "\x95\x5C";

}  // namespace

TEST_F(TextUtils, ShiftJISBytesAreClassifiedFromTheStartOfTheText) {
  SetSystemScriptForLanguage('J');
  struct Case {
    std::string text;
    SInt16 offset;
    SInt16 type;
  };
  // A byte is classified by walking from the start of the text. For example, offset 3 of kNihonA
  // is 0x7B, which reads as '{' alone, but it follows the lead byte 0x96 at offset 2, so it is a
  // last byte. Offset 4, 'a', comes after a complete pair, so it stands alone.
  const Case cases[] = {
      {kNihonA, 0, smFirstByte}, {kNihonA, 1, smLastByte},  {kNihonA, 2, smFirstByte}, {kNihonA, 3, smLastByte},
      {kNihonA, 4, smSingleByte}, {"a" + kHyou, 2, smLastByte}, {"a" + kHyou, 0, smSingleByte},
      {"\xB1\x81", 0, smSingleByte},  // half-width katakana is one byte
      {"\xB1\x81", 1, smFirstByte},   // a lead byte at the end is still a first byte
      {std::string("\0\x88", 2), 1, smFirstByte},  // a single key is asked as byte 2 of {0, key}
      {std::string("\0" "A", 2), 1, smSingleByte},
  };
  // const_cast because CharacterByteType takes a non-const pointer; the text is only read.
  for (const Case& c : cases)
    EXPECT_EQ(CharacterByteType(const_cast<char*>(c.text.data()), c.offset, smSystemScript), c.type)
        << "offset " << c.offset << " of " << c.text.size() << " bytes";
  std::string t = "a" + kHyou;
  // CharByte takes no script argument and follows the system script, which is Japanese here.
  EXPECT_EQ(CharByte(t.data(), 2), smLastByte) << "the '\\' inside a two-byte character is not a backslash";
  // An explicit smRoman overrides the Japanese system script.
  EXPECT_EQ(CharacterByteType(t.data(), 1, smRoman), smSingleByte) << "Roman text has no two-byte characters";
  // With the same bytes and the system script back to 'E', offset 1 (0x95) is no longer a lead
  // byte.
  SetSystemScriptForLanguage('E');
  EXPECT_EQ(CharByte(t.data(), 1), smSingleByte);
}

TEST_F(TextUtils, TruncPStringNeverCutsInsideACharacter) {
  struct Case {
    char language;
    std::string text;
    SInt16 max;
    std::string expected;
  };
  // The cut goes back to the last whole character that fits. For example, kNihonA with max 3 keeps
  // 93 FA: byte 3 is the lead byte 0x96, and its trail byte would fall beyond the limit. With max
  // 1, the only byte is a lead byte, so the result is empty.
  const Case cases[] = {
      {'J', kNihonA, 4, "\x93\xFA\x96\x7B"}, {'J', kNihonA, 3, "\x93\xFA"}, {'J', kNihonA, 1, ""},
      {'J', kNihonA, 5, kNihonA},           {'J', kNihonA, 9, kNihonA},  {'J', "ab" + kHyou, 3, "ab"},
      {'J', "abc", 0, ""},                  {'E', kNihonA, 3, "\x93\xFA\x96"},  // Roman: every byte stands alone
      {'E', "photo-of-the-day", 5, "photo"},
  };
  for (const Case& c : cases) {
    SetSystemScriptForLanguage(c.language);
    P src(c.text);
    Str255 dst;
    TruncPString(dst, src.s, c.max);
    EXPECT_EQ(PStrToString(dst), c.expected) << c.language << " max " << c.max;
    // The destination and the source are the same buffer, and the result must not change.
    TruncPString(src.s, src.s, c.max);
    EXPECT_EQ(PStrToString(src.s), c.expected) << "in place";
  }
}

TEST_F(TextUtils, EqualStringFoldsCaseAndDiacriticsOnlyWhenAsked) {
  struct Case {
    const char* a;  // UTF-8
    const char* b;
    bool caseSens, diacSens, equal;
  };
  // Folding maps one character to one character. "Æble" does not equal "aeble" even with both
  // senses off, and "Øre" folds to "ore" only when diacritics are ignored.
  const Case cases[] = {
      {"Scan", "Scan", true, true, true},      {"Scan", "scan", true, true, false},
      {"Scan", "scan", false, true, true},     {"Résumé", "resume", false, true, false},
      {"Résumé", "resume", false, false, true}, {"Résumé", "RESUME", true, false, false},
      {"Résumé", "Resume", true, false, true},  {"ÉTÉ", "été", false, true, true},
      {"Øre", "ore", false, false, true},       {"Æble", "aeble", false, false, false},
      {"abc", "abcd", false, false, false},     {"", "", true, true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bool(EqualString(P::utf8(c.a).s, P::utf8(c.b).s, c.caseSens, c.diacSens)), c.equal)
        << c.a << " / " << c.b << " case " << c.caseSens << " diac " << c.diacSens;
}

// Each comparison is of whole two-byte characters, so folding applies to the character as a whole
// and never to a trail byte taken alone as ASCII.
TEST_F(TextUtils, ShiftJISComparesWholeCharacters) {
  SetSystemScriptForLanguage('J');
  // Full-width "Ａ" and "ａ" fold together; ASCII folds; kana never match a letter.
  EXPECT_TRUE(EqualString(P::utf8("Ａｂ画像").s, P::utf8("ａＢ画像").s, false, false));
  // With case sensitivity on, full-width upper and lower letters differ.
  EXPECT_FALSE(EqualString(P::utf8("Ａｂ画像").s, P::utf8("ａＢ画像").s, true, false));
  EXPECT_TRUE(EqualString(P::utf8("scan日本").s, P::utf8("SCAN日本").s, false, false));
  // "ア" (0x83 0x41) and "チ" (0x83 0x60) differ only in a trail byte that is 'A' or '`' in ASCII.
  EXPECT_FALSE(EqualString(P::utf8("ア").s, P::utf8("チ").s, false, false));
  // Full-width and half-width katakana stay different even with case and diacritics ignored.
  EXPECT_FALSE(EqualString(P::utf8("ア").s, P::utf8("ｱ").s, false, false));
}

TEST_F(TextUtils, CompareStringOrdersIgnoringCaseThenBreaksTies) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // The first comparison ignores case ("apple" comes before "Banana"). Only a tie falls back to
  // case and accents: "abc" sorts after "ABC", and "été" sorts after "ete".
  const Case cases[] = {
      {"KVQR.20240101120000.plist", "KVQR.20240101120001.plist", -1},
      {"apple", "Banana", -1},
      {"été", "ete", 1},
      {"abc", "ABC", 1},
      {"abc", "abc", 0},
      {"ab", "abc", -1},
  };
  for (const Case& c : cases) {
    const SInt16 r = CompareString(P::utf8(c.a).s, P::utf8(c.b).s, nullptr);
    // Only the sign is specified, so the result is reduced to -1, 0 or 1 before comparing.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    // Swapping the arguments must give exactly the negated value.
    EXPECT_EQ(-CompareString(P::utf8(c.b).s, P::utf8(c.a).s, nullptr), r);
  }
  // CompareText takes unterminated buffers with explicit lengths.
  EXPECT_EQ(CompareText("abc", "abd", 3, 3, nullptr), -1);
  EXPECT_EQ(RelString(P("b").s, P("A").s, false, false), 1);
}

TEST_F(TextUtils, NumbersToAndFromText) {
  struct Case {
    const char* text;
    long value;
  };
  const Case toNumber[] = {{"0", 0},     {"123", 123},         {"-45", -45},  {"+7", 7},
                           {"12ab", 12}, {"abc", 0},           {"", 0},       {"-", 0},
                           {"99999999999", 2147483647}, {"-99999999999", -2147483648L}};
  for (const Case& c : toNumber) {
    // It starts at -1, so a case that leaves `n` untouched, such as "abc" or "", fails rather than
    // passing by chance.
    long n = -1;
    StringToNum(P(c.text).s, &n);
    EXPECT_EQ(n, c.value) << c.text;
  }
  // The round trip includes both 32-bit extremes. The text of -2147483648 has 11 bytes, so it must
  // fit the Str255.
  for (long v : {0L, 7L, -45L, 2147483647L, -2147483648L}) {
    Str255 s;
    NumToString(v, s);
    long back = 0;
    StringToNum(s, &back);
    EXPECT_EQ(back, v);
  }
  Str255 s;
  NumToString(-123, s);
  EXPECT_EQ(PStrToString(s), "-123");
}

TEST_F(TextUtils, MeasurementFollowsTheLocaleTerritory) {
  struct Case {
    const char* lcAll;
    const char* lcMeasurement;
    const char* lang;
    bool metric;
  };
  // Priority is LC_ALL, then LC_MEASUREMENT, then LANG, and an empty value counts as unset. A US
  // territory is not metric, even with a modifier (es_US@euro). C and an empty locale count as
  // metric.
  const Case cases[] = {
      {"", "", "en_US.UTF-8", false}, {"", "", "en_GB.UTF-8", true},   {"", "", "ja_JP.UTF-8", true},
      {"", "de_DE", "en_US.UTF-8", true}, {"en_US", "de_DE", "", false}, {"", "", "C.UTF-8", true},
      {"", "", "", true},             {"", "", "es_US@euro", false},
  };
  for (const Case& c : cases) {
    // An empty string is still set, not unset; the function must treat it as no choice.
    setenv("LC_ALL", c.lcAll, 1);
    setenv("LC_MEASUREMENT", c.lcMeasurement, 1);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(bool(IsMetric()), c.metric) << c.lcAll << "|" << c.lcMeasurement << "|" << c.lang;
  }
  unsetenv("LC_ALL");
  unsetenv("LC_MEASUREMENT");
  unsetenv("LANG");
}

// The paper follows LC_PAPER, not the measurement: by the installed locale's own paper, and
// by the territory where the locale is not installed.
TEST_F(TextUtils, PaperFollowsTheLocalesPaper) {
  struct Case {
    const char* lcAll;
    const char* lcPaper;
    const char* lcMeasurement;
    const char* lang;
    bool metric;
  };
  const Case cases[] = {
      {"", "", "", "", true},
      {"", "", "", "C.UTF-8", true},
      {"", "de_DE.UTF-8", "", "en_US.UTF-8", true},
      {"", "en_US.UTF-8", "", "de_DE.UTF-8", false},
      {"", "", "en_US.UTF-8", "de_DE.UTF-8", true},
      {"de_DE.UTF-8", "en_US.UTF-8", "", "", true},
  };
  for (const Case& c : cases) {
    // The four variables are set together, so a value from the previous case never carries over.
    for (const auto& [variable, value] : {std::pair{"LC_ALL", c.lcAll}, {"LC_PAPER", c.lcPaper},
                                          {"LC_MEASUREMENT", c.lcMeasurement}, {"LANG", c.lang}})
      setenv(variable, value, 1);
    EXPECT_EQ(PaperIsMetric(), c.metric) << c.lcAll << "|" << c.lcPaper << "|" << c.lcMeasurement << "|" << c.lang;
  }
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LC_MEASUREMENT", "LANG"}) unsetenv(variable);
}

TEST_F(TextUtils, AnInstalledLocaleGivesItsOwnPaper) {
  // Canada's English prints on Letter, though its territory measures in metres.
  wxtest::ScratchDir locales;
  // Output is discarded; success is judged by the LC_PAPER file on the next line.
  wxtest::Run("localedef -c -i en_CA -f UTF-8 '" + (locales.path() / "en_CA.UTF-8").string() + "' >/dev/null 2>&1");
  ASSERT_TRUE(std::filesystem::exists(locales.path() / "en_CA.UTF-8/LC_PAPER")) << "localedef made no en_CA.UTF-8";
  // A child: glibc keeps the locales it loaded for good; _exit, so that no leak check sees them.
  EXPECT_EXIT(
      {
        setenv("LOCPATH", locales.path().c_str(), 1);
        setenv("LC_PAPER", "en_CA.UTF-8", 1);
        unsetenv("LC_ALL");
        _exit(PaperIsMetric() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(TextUtils, PascalAndCStringHelpers) {
  Str255 p;
  CopyCStringToPascal("Plug-Ins", p);
  EXPECT_EQ(PStrToString(p), "Plug-Ins");
  char c[256];
  CopyPascalStringToC(p, c);
  EXPECT_STREQ(c, "Plug-Ins");
  Str31 small;
  // Str31 has 32 bytes, one of them the length, so 40 bytes are cut to 31.
  PStrFromString(std::string(40, 'x'), small, sizeof small);
  EXPECT_EQ(small[0], 31);
  SetSystemScriptForLanguage('J');
  Str15 tiny;
  // 14 letters plus a two-byte character make 16 bytes, but Str15 holds 15. The lead byte would
  // fit on its own, but it is dropped together with its trail byte.
  PStrFromString("abcdefghijklmn" + kHyou, tiny, sizeof tiny);
  EXPECT_EQ(PStrToString(tiny), "abcdefghijklmn") << "a two-byte character that does not fit is left out";
}
