// The Settings dialog of a four-button model (no scanner listed, so the stored model stays)
// on a private Xvfb, kept for a person to look at.
#include <gtest/gtest.h>

#include "SettingDialogTestEnv.h"
#include "support/DialogShot.h"
#include "support/XScreen.h"
#include "support/Xvfb.h"
#include "tests/output/DialogTestEnv.h"

namespace wxapp {
namespace {

class SettingDialogOnScreen : public wxtest::OnScreen<SettingDialogTest> {
 protected:
  void SetUp() override {
    wxtest::OnScreen<SettingDialogTest>::SetUp();
    // Texts are in the script of the build's language and are drawn in it.
    SetSystemScriptForLanguage(wxtest::BuildLanguage());
  }
};

TEST_F(SettingDialogOnScreen, FourButtonModel) {
  Configure("Dremlo Model D");
  {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    PREF_SETTING::kButtonSlot2.set(PREF_ALL::kSetting.in(prefs.PrefAll()), 8);  // File, as a four-button file has
  }
  ASSERT_NE(nullptr, Open());
  EXPECT_EQ(0, wxtest::ShootDialog(Dialog(), "dialogs", "settings-four-buttons.png"))
      << "the screen does not show what the dialog drew";
  Click(901);
}

// Before the event loop has had a turn, so before any update event: the screen under the
// dialog shows it drawn, its popups filled (the scanners known are listed at once).
TEST_F(SettingDialogOnScreen, TheDialogIsDrawnWithItsPopupsFilledBeforeTheLoopsFirstTurn) {
  static const AppClassList classes = {AppClassEntry<CSettingDialogBox>()};
  mApp = new CAppearanceApp(classes);
  SendEvent(kAEOpenApplication, ae_OpenApp);
  PumpEvents();
  Window()->Select();
  ClickPane(Window(), 'SET ');
  // Up to the event that opens it, and no further.
  for (int i = 0; i < 50 && !Dialog(); ++i) mApp->ProcessNextEvent(0);
  ASSERT_NE(nullptr, Dialog());
  for (int i = 0; i < 20; ++i) {
    SDL_PumpEvents();
    DpyCurrent().Poll();
  }
  Rect bounds;
  Dialog()->GetGlobalBounds(bounds);
  const std::string png = (wxtest::OutputDir("dialogs") / "settings-while-listing.png").string();
  ASSERT_TRUE(wxtest::XKeepScreenArea(wxtest::Xvfb::Get().name(), bounds.left, bounds.top,
                                      bounds.right - bounds.left, bounds.bottom - bounds.top, png));
  std::string drawn;  // the share of pixels that are not black
  wxtest::Run("convert '" + png + "' -fill white +opaque black -fill black -opaque black -format '%[fx:mean]' info:",
              &drawn);
  EXPECT_GT(std::atof(drawn.c_str()), 0.5) << "most of the dialog is still black";
  // The text of each shown slot popup, left of its arrow (popups 200 x 20 at 170, 84 + 40 n).
  for (int top : {84, 124, 204}) {
    std::string ink;  // the share of dark pixels
    wxtest::Run("convert '" + png + "' -crop 130x14+175+" + std::to_string(top + 3) +
                    " +repage -colorspace gray -threshold 50% -negate -format '%[fx:mean]' info:",
                &ink);
    EXPECT_GT(std::atof(ink.c_str()), 0.02) << "the popup at " << top << " shows no function";
  }
  PumpEvents();
  Click(901);
}

}  // namespace
}  // namespace wxapp
