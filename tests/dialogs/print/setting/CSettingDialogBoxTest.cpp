/*
 * Drives the settings dialog through SettingDialogTest's helpers: each test opens it, chooses
 * popup items and clicks panes, closes it with 900 or 901, then reads the preferences file back
 * through WithPrefs or compares its bytes with mOpening. A global environment writes a SANE
 * configuration with three test devices before any test runs, so the model popup lists three
 * scanners, and its second item is a four-button model. The cases cover the model and function
 * popups, the slots and tags that OK writes, Cancel returning the file to its opening bytes, the
 * temporary folders moved by the defaults and base-folder buttons, and the rows' icons and places.
 * Several tests delete mApp between openings, so each opening starts a new application over the
 * file the previous one left.
 */
#include "dialogs/print/CSettingDialogBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SettingDialogTestEnv.h"
#include "prefs/ButtonTags.h"
#include "prefs/WXDefaultDir.h"
#include "navigation/NavigationDriver.h"
#include "toolbox/MacErrors.h"
#include "windows/TestDriver.h"
#include "support/TestEnv.h"
#include "tests/output/DialogTestEnv.h"

namespace wxapp {
namespace {

using namespace wxframework;

// The bridge's SANE set-up for this program: three test devices standing for two
// seven-button models and a four-button one.
class ScannersEnvironment : public ::testing::Environment {
 public:
  // Runs once before the first test: dll.d enables the test backend, test.conf asks for three
  // devices, and sources.conf gives test:0 to test:2 the three model names in the order the popup
  // shows them.
  void SetUp() override {
    const std::filesystem::path folder = mConfig.path();
    std::filesystem::create_directories(folder / "dll.d");
    std::ofstream(folder / "dll.d" / "wendrix") << "test\n";
    std::ofstream(folder / "test.conf") << "number_of_devices 3\n";
    std::ofstream(folder / "sources.conf") << "test:0=Dremlo Model A\ntest:1=Dremlo Model D\ntest:2=Dremlo Model B\n";
    // Both variables point at the same folder; mConfig is a member, so the folder lasts as long as
    // the environment object.
    setenv("WX_SANE_CONFIG", folder.c_str(), 1);
    setenv("SANE_CONFIG_DIR", folder.c_str(), 1);
    setenv("WX_TWAIN_SOURCES", WX_TWAIN_SOURCE_DIR, 1);
  }

 private:
  wxtest::ScratchDir mConfig;
};

::testing::Environment* const gScanners = ::testing::AddGlobalTestEnvironment(new ScannersEnvironment);

// The language's default name of a function (item 10: the Settings item of the popups).
std::string ButtonName(SInt16 item) { return wxtest::ResourceText(300, item); }

TEST_F(SettingDialogTest, OpensFromTheMainWindowWithTheScannersAndTheSevenButtonSlots) {
  ASSERT_NE(nullptr, Open());
  EXPECT_EQ(1, mApp->mFunctionDialogOpen);
  // Each model with the device it stands for, here the test device.
  const std::string test = "  (" + wxtest::ResourceText(8001, 1) + ")";
  EXPECT_EQ((std::vector<std::string>{"Dremlo Model A" + test, "Dremlo Model D" + test, "Dremlo Model B" + test}), Items('DRVR'));
  EXPECT_EQ(1, PaneValue(Dialog(), 'DRVR'));
  // Names 6 and 9 are missing on a seven-button model; the four-button test below finds name 6
  // added.
  EXPECT_EQ((std::vector<std::string>{ButtonName(1), ButtonName(2), ButtonName(3), ButtonName(4), ButtonName(5),
                                      ButtonName(7), ButtonName(8), ButtonName(10)}),
            Items('CPYP'));
  EXPECT_EQ(5u, Items('FILP').size());
  EXPECT_FALSE(FindPane(Dialog(), 'FILP')->IsVisible());
  EXPECT_EQ(1, PaneValue(Dialog(), 'CPYP'));
  // These values match the slots {1, 6, 0, 3} that later tests read back; the third slot is 0 and
  // its File popup is hidden.
  EXPECT_EQ(6, PaneValue(Dialog(), 'SCNP'));
  EXPECT_EQ(3, PaneValue(Dialog(), 'MILP'));
  // The Cancel test below shows that 901 closes without writing; mFunctionDialogOpen drops back to
  // 0.
  Click(901);
  EXPECT_EQ(nullptr, Dialog());
  EXPECT_EQ(0, mApp->mFunctionDialogOpen);
}

// A seven-button scanner's button 3 runs the fourth row's function (the third row is
// hidden): the row is labelled as the third; a four-button scanner's as the fourth.
TEST_F(SettingDialogTest, TheMailRowNamesTheScannerButtonThatRunsIt) {
  ASSERT_NE(nullptr, Open());
  EXPECT_EQ(PaneText(Dialog(), 'FILB'), PaneText(Dialog(), 'MILB')) << "a seven-button model";
  // Switching to item 2 and back relabels the row each time, so the label follows the model on
  // every change, not only at opening.
  Choose('DRVR', 2);
  EXPECT_NE(PaneText(Dialog(), 'FILB'), PaneText(Dialog(), 'MILB')) << "a four-button model";
  Choose('DRVR', 1);
  EXPECT_EQ(PaneText(Dialog(), 'FILB'), PaneText(Dialog(), 'MILB')) << "a seven-button model again";
  Click(901);
}

// The port's pixels under a pane of the dialog, row by row.
std::vector<UInt32> PanePixels(LWindow* dialog, PaneIDT id) {
  int width = 0, height = 0;
  // The whole window's pixels come back row by row with the size as out-parameters; the pane's
  // port frame picks its rectangle at y * width + x, so the frame has to lie inside the window.
  const std::vector<UInt32> all = wxdriver::WindowPixels(dialog->GetMacWindow(), &width, &height);
  Rect frame;
  FindPane(dialog, id)->CalcPortFrameRect(frame);
  std::vector<UInt32> pixels;
  for (int y = frame.top; y < frame.bottom; ++y)
    for (int x = frame.left; x < frame.right; ++x) pixels.push_back(all[size_t(y * width + x)]);
  return pixels;
}

// Applications without an icon of their own (a desktop entry naming none, a bare program)
// leave their functions' icons in the rows, as no application does.
TEST_F(SettingDialogTest, EveryRowShowsItsFunctionsIconWhenTheApplicationHasNone) {
  const std::filesystem::path mailer = mRoot.path() / "mailer.desktop", tool = mRoot.path() / "tool";
  // The desktop entry has no Icon key, and the tool is a bare script.
  std::ofstream(mailer) << "[Desktop Entry]\nType=Application\nName=Mailer\nExec=/bin/true %F\n";
  std::ofstream(tool) << "#!/bin/sh\n";
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  // Each call opens the dialog, samples the three icon panes, closes with 901 and deletes mApp, so
  // the next call builds a new application that reads the changed file.
  const auto shown = [&] {
    EXPECT_NE(nullptr, Open());
    std::vector<std::vector<UInt32>> icons;
    for (PaneIDT icon : {PaneIDT('CPPC'), PaneIDT('SNPC'), PaneIDT('MLPC')}) icons.push_back(PanePixels(Dialog(), icon));
    Click(901);
    delete mApp;
    mApp = nullptr;
    return icons;
  };
  const auto alone = shown();
  WithPrefs([&](RecordBytes all) {
    FSSpec spec{};
    ASSERT_EQ(noErr, FSpMakeFromPOSIXPath(mailer.string(), &spec));
    PREF_MAIL::kMailApp.set(PREF_ALL::kMail.in(all), spec);
    ASSERT_EQ(noErr, FSpMakeFromPOSIXPath(tool.string(), &spec));
    PREF_SCANX::kTargetApp.set(PREF_ALL::kScan1.in(all), spec);
  });
  // Setting both applications is expected to leave every sampled pixel unchanged.
  EXPECT_EQ(alone, shown());
}

// A user action: a popup item chosen, or a pane clicked (item 0).
struct Action {
  PaneIDT pane;
  SInt16 item;
};

TEST_F(SettingDialogTest, CancelAfterAnyEditsLeavesTheFileAsItWasAtOpening) {
  const struct {
    const char* what;
    std::vector<Action> actions;
  } cases[] = {
      {"slots, the model and the quit option",
       {{'SCNP', 2}, {'CPYP', 7}, {'DRVR', 2}, {'ECCB', 0}}},
      {"two functions swapped through a third", {{'CPYP', 2}, {'MILP', 1}, {'CPYP', 3}}},
      {"defaults", {{'SCNP', 2}, {'DFLT', 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(nullptr, Open());
    // A non-zero item chooses that popup item; item 0 clicks the pane.
    for (const Action& a : c.actions) a.item ? Choose(a.pane, a.item) : Click(a.pane);
    Click(901);
    EXPECT_EQ(nullptr, Dialog());
    // Byte-for-byte equality with the file as it was at opening.
    EXPECT_EQ(mOpening, wxtest::ReadBytes(PrefsFile()));
    delete mApp;
    mApp = nullptr;
  }
}

TEST_F(SettingDialogTest, OKWritesTheSlotsAndTagsTheModelSwitchesGive) {
  const struct {
    const char* what;
    const char* model;  // stored before opening
    std::vector<Action> actions;
    const char* modelOut;
    std::vector<uint32_t> slots;
    // Each slot's item gets 2000 plus the slot's index; for slots {3, 6, 0, 1}, item 3 gets 2000,
    // item 6 gets 2001 and item 1 gets 2003, and the 0 slot gives no tag.
    std::vector<uint32_t> tags;  // of items 1 to 9 under the new model's numbering
  } cases[] = {  // each case starts from the file the one before wrote
      {"four to seven buttons", "Dremlo Model D", {{'DRVR', 1}}, "Dremlo Model A", {1, 6, 0, 3},
       {2000, 0, 2003, 0, 0, 2001, 0, 0, 0}},
      {"swap through a third", "Dremlo Model A", {{'CPYP', 2}, {'MILP', 1}, {'CPYP', 3}}, "Dremlo Model A",
       {3, 6, 0, 1}, {2003, 0, 2000, 0, 0, 2001, 0, 0, 0}},
      {"same kind keeps the slots", "Dremlo Model A", {{'SCNP', 7}, {'DRVR', 3}}, "Dremlo Model B", {3, 7, 0, 1},
       {2003, 0, 2000, 0, 0, 0, 2001, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Configure(c.model);
    SetUpConsistentTags();
    ASSERT_NE(nullptr, Open());
    for (const Action& a : c.actions) a.item ? Choose(a.pane, a.item) : Click(a.pane);
    Click(900);
    EXPECT_EQ(nullptr, Dialog());
    WithPrefs([&](RecordBytes all) {
      RecordBytes setting = PREF_ALL::kSetting.in(all);
      Str255 model;
      PREF_SETTING::kModelName.get(setting, model);
      EXPECT_EQ(c.modelOut, PStrToString(model));
      EXPECT_EQ(c.slots, Slots(all));
      // The tag layout depends on the stored model's button count, so the numbering is chosen from
      // the model name read back.
      const bool four = ButtonCountOf(model) == 4;
      std::vector<uint32_t> tags;
      for (uint32_t item = 1; item <= 9; ++item) tags.push_back(GetFunctionTag(all, setting, item, four));
      EXPECT_EQ(c.tags, tags);
    });
    delete mApp;
    mApp = nullptr;
  }
}

TEST_F(SettingDialogTest, BadStoredValuesOpenWithinTheirMenusAndWriteAValidRecord) {
  {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    RecordBytes setting = PREF_ALL::kSetting.in(prefs.PrefAll());
    // A Pascal string with length byte 7, naming a model that is not in the list.
    PREF_SETTING::kModelName.set(setting, reinterpret_cast<ConstStr255Param>("\x07" "Unknown"));
    PREF_SETTING::kButtonSlot0.set(setting, 40);
    Str255 empty = {0};
    PREF_SCANX::kButtonName.set(PREF_ALL::kScan1.in(prefs.PrefAll()), empty);
  }
  // The slot naming no function takes its factory value as the file loads, and the user hears it.
  AnswerNextDialog(msg_OK);
  ASSERT_NE(nullptr, Open());
  EXPECT_EQ(3, PaneValue(Dialog(), 'DRVR')) << "a model not listed becomes the last scanner";
  EXPECT_EQ(1, PaneValue(Dialog(), 'CPYP'));
  // Index 5 is where the first test finds name 7; an empty stored name is shown as a single space.
  EXPECT_EQ(" ", Items('CPYP')[5]) << "an empty Scan-1 name";
  Click(900);
  WithPrefs([&](RecordBytes all) {
    Str255 model;
    PREF_SETTING::kModelName.get(PREF_ALL::kSetting.in(all), model);
    EXPECT_EQ("Dremlo Model B", PStrToString(model));
    // Slot 0 is back at its factory value 1, and the others are as stored.
    EXPECT_EQ((std::vector<uint32_t>{1, 6, 0, 3}), Slots(all));
    EXPECT_EQ(0u, PREF_SETTING::kTag.get(PREF_ALL::kSetting.in(all)));
  });
}

TEST_F(SettingDialogTest, OKWithTheFourButtonModelWritesItsSlotsAndTagsAndRebuildsTheMainWindow) {
  ASSERT_NE(nullptr, Open());
  EXPECT_EQ(nullptr, Window()->FindPaneByID('FILM')) << "no File move button on a seven-button model";
  Choose('DRVR', 2);
  EXPECT_TRUE(FindPane(Dialog(), 'FILP')->IsVisible());
  // On the four-button model the File popup shows nine items, like the function popup.
  EXPECT_EQ(9u, Items('FILP').size());
  ASSERT_EQ(9u, Items('CPYP').size());
  EXPECT_EQ(ButtonName(6), Items('CPYP')[7]);
  EXPECT_EQ(ButtonName(10), Items('CPYP')[8]);
  // Item 8 is the File slot's value, which OK writes as the third slot.
  EXPECT_EQ(8, PaneValue(Dialog(), 'FILP'));
  Click('ECCB');
  Click(900);
  EXPECT_EQ(nullptr, Dialog()) << "the scanner opened, so OK closes";
  WithPrefs([&](RecordBytes all) {
    RecordBytes setting = PREF_ALL::kSetting.in(all);
    Str255 model;
    PREF_SETTING::kModelName.get(setting, model);
    EXPECT_EQ("Dremlo Model D", PStrToString(model));
    EXPECT_EQ((std::vector<uint32_t>{1, 6, 8, 3}), Slots(all));
    EXPECT_EQ(1, PREF_SETTING::kQuitOption.get(setting));
    EXPECT_EQ(0, PREF_SETTING::kFilmAdapter.get(setting)) << "the test device has no film source";
    EXPECT_EQ(0u, PREF_SETTING::kTag.get(setting));
    for (uint32_t item = 1; item <= 9; ++item) {
      // Slots {1, 6, 8, 3} give items 1, 6, 8 and 3 the tags 2000 to 2003 in slot order.
      const uint32_t expected = item == 1 ? 2000 : item == 6 ? 2001 : item == 8 ? 2002 : item == 3 ? 2003 : 0;
      EXPECT_EQ(expected, GetFunctionTag(all, setting, item, true)) << "item " << item;
    }
    // All five File records take the File slot's tag.
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(2002u, PREF_FILE::kTag.get(PREF_ALL::File(k).in(all)));
  });
  EXPECT_NE(nullptr, Window()->FindPaneByID('FILM')) << "the main window shows the four-button model";
}

TEST_F(SettingDialogTest, TheQuitTickOutlivesAModelChosenAfterIt) {
  ASSERT_NE(nullptr, Open());
  Click('ECCB');
  Choose('DRVR', 2);
  EXPECT_EQ(1, PaneValue(Dialog(), 'ECCB')) << "choosing a model redraws the controls from the working record";
  Click(900);
  WithPrefs([&](RecordBytes all) { EXPECT_EQ(1, PREF_SETTING::kQuitOption.get(PREF_ALL::kSetting.in(all))); });
}

TEST_F(SettingDialogTest, AFunctionThatHoldsATagIsRefusedAndAFreeOneTakesTheSlotsTag) {
  ASSERT_NE(nullptr, Open());
  std::string alert;
  // The capture and the 900 answer are both queued before the choice that raises the alert.
  QueueDialogAction([&](LWindow* dialog) { alert = PaneText(dialog, 'TXMS'); });
  AnswerNextDialog(900);
  Choose('CPYP', 3);  // Mail, held by the last slot
  EXPECT_EQ(wxtest::ResourceText(400, 25), alert);
  EXPECT_EQ(1, PaneValue(Dialog(), 'CPYP'));
  EXPECT_FALSE(HasDialogActions());
  // Item 2 holds no tag, so it takes slot 0's tag 2000, and item 1 loses it.
  Choose('CPYP', 2);  // Print
  Click(900);
  WithPrefs([&](RecordBytes all) {
    RecordBytes setting = PREF_ALL::kSetting.in(all);
    EXPECT_EQ((std::vector<uint32_t>{2, 6, 0, 3}), Slots(all));
    EXPECT_EQ(0u, GetFunctionTag(all, setting, 1, false));
    EXPECT_EQ(2000u, GetFunctionTag(all, setting, 2, false));
    EXPECT_EQ(2003u, GetFunctionTag(all, setting, 3, false));
  });
}

TEST_F(SettingDialogTest, CancelAfterDefaultsRestoresTheSavedTemporaryFolder) {
  const std::filesystem::path base = mRoot.path() / "Scans", saved = base / "WX50Temp";
  std::filesystem::create_directories(saved);
  FSSpec defaultTemp{}, defaultBase{};
  ASSERT_TRUE(CWXUtility::Get_Default_TempDir(&defaultTemp, &defaultBase));
  std::string defaultPath;
  ASSERT_EQ(noErr, FSpGetPOSIXPath(&defaultTemp, &defaultPath));
  // The default folder is removed so the test can see that the defaults create it.
  std::filesystem::remove_all(defaultPath);
  {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    RecordBytes setting = PREF_ALL::kSetting.in(prefs.PrefAll());
    FSSpec spec{};
    ASSERT_EQ(noErr, FSpMakeFromPOSIXPath(base.string(), &spec));
    PREF_SETTING::kTempBase.set(setting, spec);
    ASSERT_EQ(noErr, FSpMakeFromPOSIXPath(saved.string(), &spec));
    PREF_SETTING::kTempFolder.set(setting, spec);
  }
  ASSERT_NE(nullptr, Open());
  Click('DFLT');
  EXPECT_TRUE(std::filesystem::is_directory(defaultPath)) << "the defaults' folder is made";
  Click(901);
  // Cancel removes the folder the defaults made and leaves the saved one in place.
  EXPECT_FALSE(std::filesystem::exists(defaultPath));
  EXPECT_TRUE(std::filesystem::is_directory(saved));
  EXPECT_EQ(mOpening, wxtest::ReadBytes(PrefsFile()));

  ASSERT_NE(nullptr, Open());
  Click('DFLT');
  Click(900);
  // The folder of the earlier setting is removed only when OK is clicked.
  EXPECT_FALSE(std::filesystem::exists(saved)) << "the last OK's folder goes with the next OK";
  EXPECT_TRUE(std::filesystem::is_directory(defaultPath));
  WithPrefs([&](RecordBytes all) {
    std::string path;
    const FSSpec temp = PREF_SETTING::kTempFolder.get(PREF_ALL::kSetting.in(all));
    EXPECT_EQ(noErr, FSpGetPOSIXPath(&temp, &path));
    EXPECT_EQ(defaultPath, path);
  });
}

// A new file gives every File record 2002 whatever the model. On a seven-button model no
// scanner button reaches them (a push runs the slots, and the File function has no move
// button there), and the first OK derives the tags from the slots.
TEST_F(SettingDialogTest, TheFactoryFileTagsOfASevenButtonModelGiveWayToItsSlotsAtOK) {
  // Removing the file makes Configure start from a new one.
  std::filesystem::remove(PrefsFile());
  Configure("Dremlo Model A");
  WithPrefs([](RecordBytes all) {
    for (uint32_t k = 0; k < PREF_ALL::kFileRecords; ++k)
      EXPECT_EQ(2002u, PREF_FILE::kTag.get(PREF_ALL::File(k).in(all)));
  });
  ASSERT_NE(nullptr, Open());
  EXPECT_EQ(nullptr, Window()->FindPaneByID('FILM'));
  Click(900);
  WithPrefs([](RecordBytes all) {
    for (uint32_t k = 0; k < PREF_ALL::kFileRecords; ++k)
      EXPECT_EQ(0u, PREF_FILE::kTag.get(PREF_ALL::File(k).in(all)));
    // Derived from slots {1, 6, 0, 3}: Copy gets 2000, Scan-1 2001 and Mail 2003, while File's 0
    // slot clears its tags.
    EXPECT_EQ(2000u, PREF_COPY::kTag.get(PREF_ALL::kCopy.in(all)));
    EXPECT_EQ(2001u, PREF_SCANX::kTag.get(PREF_ALL::kScan1.in(all)));
    EXPECT_EQ(2003u, PREF_MAIL::kTag.get(PREF_ALL::kMail.in(all)));
  });
}

TEST_F(SettingDialogTest, AModelChangePutsEachShownGroupBackAtItsPlace) {
  ASSERT_NE(nullptr, Open());
  // Moves three panes of the Copy row away from the layout's places before the model change.
  for (PaneIDT id : {PaneIDT('CPYP'), PaneIDT('CPYB'), PaneIDT('CPPC')}) FindPane(Dialog(), id)->MoveBy(30, 5, false);
  Choose('DRVR', 2);
  const struct {
    PaneIDT id;
    SInt32 h, v;  // as layout 8000 places it
  } places[] = {{'CPYP', 170, 84}, {'CPYB', 40, 86}, {'CPPC', 390, 78}, {'FILP', 170, 164}};
  for (const auto& p : places) {
    LPane* pane = FindPane(Dialog(), p.id);
    SPoint32 at;
    pane->GetFrameLocation(at);
    EXPECT_EQ(p.h, at.h);
    EXPECT_EQ(p.v, at.v);
    EXPECT_TRUE(pane->IsVisible());
  }
  Click(901);
}

std::string PathOf(const FSSpec& spec) {
  std::string path;
  // EXPECT is used instead of ASSERT because this function returns a value; the path is returned
  // as FSpGetPOSIXPath filled it.
  EXPECT_EQ(noErr, FSpGetPOSIXPath(&spec, &path));
  return path;
}

TEST_F(SettingDialogTest, ANewBaseFolderIsWrittenAtOnceAndCancelPutsTheOldOneBack) {
  FSSpec oldTemp{}, oldBase{};
  ASSERT_TRUE(CWXUtility::Get_Default_TempDir(&oldTemp, &oldBase));
  const std::filesystem::path oldTempPath = PathOf(oldTemp),
                              newBase = std::filesystem::path(PathOf(oldBase)) / "Elsewhere";
  std::filesystem::create_directories(newBase);
  ASSERT_NE(nullptr, Open());
  const std::string shownBefore = PaneText(Dialog(), 'TPTX');
  // Both are queued before the click: the chooser that 'TPBT' opens selects Elsewhere, then the
  // next dialog is answered OK.
  QueueDialogAction([](LWindow* d) { wxnavigation::SelectItem(d, "Elsewhere"); });
  AnswerNextDialog(msg_OK);
  Click('TPBT');
  EXPECT_NE(shownBefore, PaneText(Dialog(), 'TPTX'));
  // The new temporary folder exists and the old one is gone before OK, and the file already holds
  // the new base.
  EXPECT_TRUE(std::filesystem::is_directory(newBase / "WX50Temp"));
  EXPECT_FALSE(std::filesystem::exists(oldTempPath));
  WithPrefs([&](RecordBytes all) {
    EXPECT_EQ(newBase.string(), PathOf(PREF_SETTING::kTempBase.get(PREF_ALL::kSetting.in(all))));
  });
  // Cancel puts back the opening bytes and both folders.
  Click(901);
  EXPECT_EQ(mOpening, wxtest::ReadBytes(PrefsFile()));
  EXPECT_FALSE(std::filesystem::exists(newBase / "WX50Temp"));
  EXPECT_TRUE(std::filesystem::is_directory(oldTempPath));
}

// "DFLT" removes the working temporary folder before the default one takes its place, and
// writes both folders into the file at once: after "TPBT", nothing is left in the folder it chose.
TEST_F(SettingDialogTest, DefaultsAfterANewBaseFolderLeaveNoTemporaryFolderThere) {
  FSSpec oldTemp{}, oldBase{};
  ASSERT_TRUE(CWXUtility::Get_Default_TempDir(&oldTemp, &oldBase));
  const std::filesystem::path oldTempPath = PathOf(oldTemp),
                              newBase = std::filesystem::path(PathOf(oldBase)) / "Elsewhere";
  std::filesystem::create_directories(newBase);
  ASSERT_NE(nullptr, Open());
  QueueDialogAction([](LWindow* d) { wxnavigation::SelectItem(d, "Elsewhere"); });
  AnswerNextDialog(msg_OK);
  Click('TPBT');
  ASSERT_TRUE(std::filesystem::is_directory(newBase / "WX50Temp"));
  // Run straight after 'TPBT', so the working folder being removed is the one made in Elsewhere.
  Click('DFLT');
  EXPECT_FALSE(std::filesystem::exists(newBase / "WX50Temp")) << "the working folder goes";
  EXPECT_TRUE(std::filesystem::is_directory(oldTempPath));
  WithPrefs([&](RecordBytes all) {
    RecordBytes setting = PREF_ALL::kSetting.in(all);
    EXPECT_EQ(PathOf(oldBase), PathOf(PREF_SETTING::kTempBase.get(setting))) << "written at once";
    EXPECT_EQ(oldTempPath.string(), PathOf(PREF_SETTING::kTempFolder.get(setting)));
  });
  Click(901);
  EXPECT_FALSE(std::filesystem::exists(newBase / "WX50Temp"));
  EXPECT_TRUE(std::filesystem::is_directory(oldTempPath));
  EXPECT_EQ(mOpening, wxtest::ReadBytes(PrefsFile()));
}

}  // namespace
}  // namespace wxapp
