// The keys the program reads from a desktop entry through GLib's key-file reader: the name in
// the user's language (the locale's own Name key, then its language's, then the plain Name),
// the type, and the creator code.
#include "appservices/DesktopApps.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "AppServicesFixture.h"

namespace {

// One table row: the test's name suffix, the LC_ALL and LANG values (null leaves the variable
// unset), and the Name expected to be shown.
struct NameCase {
  const char* name;
  const char* lcAll;
  const char* lang;
  const char* shown;
};

class DesktopNameTable : public ::testing::TestWithParam<NameCase> {
 protected:
  // LANGUAGE and LC_MESSAGES are cleared so that only the case's LC_ALL and LANG decide the
  // language, since GLib reads LANGUAGE first and LC_MESSAGES before LANG.
  void SetUp() override {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
      if (const char* value = std::getenv(variable)) saved.emplace_back(variable, value);
    unsetenv("LANGUAGE");
    unsetenv("LC_MESSAGES");
  }
  // All four variables are unset before the saved values are restored, so one that was absent
  // before the test does not survive it.
  void TearDown() override {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(variable);
    for (const auto& [variable, value] : saved) setenv(variable.c_str(), value.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::string>> saved;
  wxtest::AppServicesRoot root;
};

TEST_P(DesktopNameTable, NameInTheUsersLanguage) {
  const NameCase& c = GetParam();
  c.lcAll ? setenv("LC_ALL", c.lcAll, 1) : unsetenv("LC_ALL");
  c.lang ? setenv("LANG", c.lang, 1) : unsetenv("LANG");
  // The keys are out of order on purpose, and Name[ja] sits only in the action group. With ja_JP
  // the entry group has no Japanese name, so the plain Name is shown.
  wxtest::WriteFile(root / "viewer.desktop",
                    "[Desktop Entry]\nName[fr]=Visionneuse\nType=Application\nName=Viewer\n"
                    "Name[de_AT]=Betrachter (AT)\nName[de]=Betrachter\nExec=viewer\nX-Wendrix-Creator=VIEW\n"
                    "[Desktop Action New]\nName[ja]=New\n");
  DesktopAppKeys keys;
  ASSERT_TRUE(DesktopAppReadKeys((root / "viewer.desktop").string(), &keys));
  EXPECT_EQ(keys.name, c.shown);
  EXPECT_EQ(keys.type, "Application");
  EXPECT_EQ(keys.creator, OSType('VIEW'));
}

// With de_AT.UTF-8@euro, Name[de_AT] wins over Name[de]. With de_CH there is no Name[de_CH], so
// Name[de] is used. With LC_ALL fr_CA, which beats LANG, Name[fr] is used.
INSTANTIATE_TEST_SUITE_P(Table, DesktopNameTable,
                         ::testing::Values(NameCase{"NoLocale", nullptr, nullptr, "Viewer"},
                                           NameCase{"CLocale", nullptr, "C.UTF-8", "Viewer"},
                                           NameCase{"French", nullptr, "fr_FR.UTF-8", "Visionneuse"},
                                           NameCase{"GermanLanguageOnly", nullptr, "de_CH.UTF-8", "Betrachter"},
                                           NameCase{"GermanCountryFirst", nullptr, "de_AT.UTF-8@euro", "Betrachter (AT)"},
                                           NameCase{"JapaneseOnlyInAnotherGroup", nullptr, "ja_JP.UTF-8", "Viewer"},
                                           NameCase{"LcAllBeforeLang", "fr_CA", "de_DE.UTF-8", "Visionneuse"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file with only another group, a file that is not a key file, and a file that does not exist
// all give false.
TEST(DesktopAppKeys, AFileWithoutTheEntryGroupIsNoEntry) {
  wxtest::AppServicesRoot root;
  wxtest::WriteFile(root / "other.desktop", "[Desktop Action New]\nName=New\n");
  wxtest::WriteFile(root / "broken.desktop", "no groups at all\n");
  DesktopAppKeys keys;
  EXPECT_FALSE(DesktopAppReadKeys((root / "other.desktop").string(), &keys));
  EXPECT_FALSE(DesktopAppReadKeys((root / "broken.desktop").string(), &keys));
  EXPECT_FALSE(DesktopAppReadKeys((root / "missing.desktop").string(), &keys));
}

}  // namespace
