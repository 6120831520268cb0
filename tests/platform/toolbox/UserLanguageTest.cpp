// Which language's resources the program opens: the command line's choice, then WX_LANGUAGE,
// then the locale's language of messages.
#include "toolbox/UserLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

struct LanguageCase {
  const char* requested;  // null: none on the command line
  const char* wxLanguage;  // "" unset, as the locale variables below
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  char letter;
};

class UserLanguageTable : public ::testing::TestWithParam<LanguageCase> {
 protected:
  void SetUp() override {
    for (const char* variable : kVariables)
      if (const char* value = std::getenv(variable)) mSaved[variable] = value;
  }
  void TearDown() override {
    for (const char* variable : kVariables) {
      if (mSaved.count(variable))
        setenv(variable, mSaved[variable].c_str(), 1);
      else
        unsetenv(variable);
    }
  }
  static void Set(const char* variable, const char* value) {
    if (*value)
      setenv(variable, value, 1);
    else
      unsetenv(variable);
  }
  static constexpr const char* kVariables[] = {"WX_LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::map<std::string, std::string> mSaved;
};

TEST_P(UserLanguageTable, ChoosesTheLetter) {
  const LanguageCase& c = GetParam();
  Set("WX_LANGUAGE", c.wxLanguage);
  Set("LC_ALL", c.lcAll);
  Set("LC_MESSAGES", c.lcMessages);
  Set("LANG", c.lang);
  EXPECT_EQ(UserLanguageLetter(c.requested), c.letter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UserLanguageTable,
    ::testing::Values(LanguageCase{nullptr, "", "", "", "", 'E'},                      // nothing set
                      LanguageCase{nullptr, "", "", "", "C.UTF-8", 'E'},               // no language
                      LanguageCase{nullptr, "", "", "", "ja_JP.UTF-8", 'J'},
                      LanguageCase{nullptr, "", "", "", "fr_CA.UTF-8", 'F'},
                      LanguageCase{nullptr, "", "", "", "de_AT@euro", 'G'},
                      LanguageCase{nullptr, "", "", "", "es_ES.UTF-8", 'E'},           // one not translated
                      LanguageCase{nullptr, "", "", "", "fy_NL.UTF-8", 'E'},           // "f" alone is no French
                      LanguageCase{nullptr, "", "", "de_DE.UTF-8", "fr_FR.UTF-8", 'G'},  // messages before LANG
                      LanguageCase{nullptr, "", "ja_JP.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", 'J'},  // LC_ALL first
                      LanguageCase{nullptr, "F", "ja_JP.UTF-8", "", "", 'F'},          // WX_LANGUAGE before the locale
                      LanguageCase{nullptr, "g", "", "", "fr_FR.UTF-8", 'G'},          // either case
                      LanguageCase{nullptr, "de_CH", "", "", "fr_FR.UTF-8", 'G'},      // or a locale name
                      LanguageCase{nullptr, "X", "", "", "fr_FR.UTF-8", 0},            // no language's letter
                      LanguageCase{"J", "F", "", "", "de_DE.UTF-8", 'J'},              // the command line first
                      LanguageCase{"fr", "G", "", "", "", 'F'},
                      LanguageCase{"", "G", "", "", "", 0},                            // an empty choice
                      LanguageCase{"Q", "", "", "", "", 0},
                      LanguageCase{"FR", "", "", "", "", 'F'},                          // a code in either case
                      LanguageCase{"de-AT", "", "", "", "", 'G'},                       // or a language tag
                      LanguageCase{"en_GB", "", "", "", "ja_JP.UTF-8", 'E'},
                      LanguageCase{"french", "", "", "", "", 0},                        // no code: told, not English
                      LanguageCase{nullptr, "es", "", "", "", 0}));

}  // namespace
