// The Save function's two roads that stop on the way for the user: the preview, where a page's
// EXIF values and name are edited before it is written and which closes or quits as what was
// saved asks, and stitch assist, where a document is scanned in two halves that are drawn as
// they are placed and joined into one file (and what it says where no scanner is found).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/Layouts.h"
#include "e2e/UserSession.h"
#include "support/XScreen.h"

namespace wxe2e {
namespace {

namespace fs = std::filesystem;

// Points of the English layouts, as in Layouts.h.
// The preview: its first thumbnail's picture and its close button.
constexpr Rect kPreviewFirstPicture = {32, 27, 76, 60};
constexpr Point kPreviewClose = {495, 308};
// The EXIF dialog: the title's and the comment's check boxes (each gives its field the
// keyboard) and OK.
constexpr Point kExifTitle = {29, 61};
constexpr Point kExifComment = {29, 367};
constexpr Point kExifOK = {700, 442};
// The EXIF dialog's date: its check box, and its year and month popups.
constexpr Point kExifDate = {29, 129};
constexpr Point kExifYear = {197, 131};
constexpr Point kExifMonth = {266, 131};
// An alert's OK, from its bottom right corner (alerts grow with their text).
constexpr Point kAlertOKFromCorner = {56, 25};
// The stitch wizard's picture view, from the window's top left corner: the first half stands left of
// its middle, the second right of it.
constexpr Rect kStitchBesideLeftHalf = {351, 141, 130, 220};
constexpr Point kStitchRightHalf = {461, 251};
// The Save dialog's sizes: A4 first, "A3 (Stitch)" ninth; its file types: JPEG second, TIFF third.
constexpr int kSizeA4 = 1, kSizeA3Stitch = 9;
constexpr int kTypeJPEG = 2, kTypeTIFF = 3;

class PreviewAndStitch : public UserSession {
 protected:
  void SetUp() override {
    UserSession::SetUp();
    if (IsSkipped()) return;
    if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows find windows and buttons by their English names";
  }

  // Starts the program and opens the Save dialog from the main window, brought to the front.
  void OpenSave(Rect* save) {
    StartProgram();
    if (HasFatalFailure()) return;
    Rect main;
    ASSERT_TRUE(WaitForWindow("Wendrix", &main));
    ClickWhenStill(main, kMainSave);
    ASSERT_TRUE(WaitForWindow("Save", save)) << "the Save dialog opens";
    ClickWhenStill(*save, kSaveBlank);
  }
  // Save with "Preview before saving": a page scanned and shown in the preview.
  void OpenPreview(Rect* preview) {
    Rect save;
    OpenSave(&save);
    if (HasFatalFailure()) return;
    ClickWhenStill(save, kSavePreview);
    ClickWhenStill(save, kSaveScan);
    ASSERT_TRUE(WaitForWindow("Preview", preview, 120)) << "the preview opens";
    const Rect picture = {preview->x + kPreviewFirstPicture.x, preview->y + kPreviewFirstPicture.y,
                          kPreviewFirstPicture.width, kPreviewFirstPicture.height};
    EXPECT_TRUE(WaitUntil([&] { return ColoursIn(picture) > 8; }, 60)) << "the page's thumbnail shows";
  }
  // An alert of the program (titled with its name, as the main window is), once one shows.
  bool WaitForProgramAlert(Rect* alert, double seconds) {
    return WaitUntil(
        [&] {
          for (const Rect& w : WindowsTitled("Wendrix"))
            if (w.x != MainWindow().x || w.y != MainWindow().y || w.width != MainWindow().width) {
              *alert = w;
              return true;
            }
          return false;
        },
        seconds);
  }
  void AnswerOK(const Rect& alert) {
    ClickWhenStill(alert, {alert.width - kAlertOKFromCorner.x, alert.height - kAlertOKFromCorner.y});
  }
  // A click once the screen has settled.
  // The item `to` of a popup menu that shows item `from`.
  void ChooseItem(const Rect& window, Point popup, int from, int to) {
    EXPECT_TRUE(WaitForStillScreen());
    Choose(window.x + popup.x, window.y + popup.y, window.x + popup.x - 40,
           window.y + popup.y + (to - from) * kMenuItemHeight);
  }
};

TEST_F(PreviewAndStitch, TheTitleAndCommentGivenInThePreviewAreWrittenIntoTheJpeg) {
  Rect preview;
  OpenPreview(&preview);
  if (HasFatalFailure()) return;
  Screenshot("preview");
  ClickWhenStill(preview, kPreviewExif);
  Rect exif;
  ASSERT_TRUE(WaitForWindow("EXIF information", &exif)) << "the EXIF dialog opens";
  ClickWhenStill(exif, kExifTitle);
  EXPECT_TRUE(WaitForStillScreen());
  Type("Harbour at dawn");
  ClickWhenStill(exif, kExifComment);
  EXPECT_TRUE(WaitForStillScreen());
  Type("Low tide, east pier");
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("exif");
  ClickWhenStill(exif, kExifOK);
  ASSERT_TRUE(WaitForWindowGone("EXIF information"));
  ClickWhenStill(preview, kPreviewSend);
  const std::vector<fs::path> files = WaitForFiles(PicturesFolder(), ".JPG", 1, 180, RawPages::kKeptByAWindow);
  Screenshot("saved");
  ASSERT_EQ(1u, files.size());
  fs::copy_file(files[0], wxtest::OutputDir("e2e") / "PreviewAndStitch-PreviewTitle.JPG", fs::copy_options::overwrite_existing);
  const std::string file = "'" + files[0].string() + "'";
  for (const std::string& check : {"djpeg " + file + " > /dev/null",
                                   "exiftool -validate -error -warning " + file + " | grep -q 'Validate *: OK'",
                                   "exiftool -s3 -ImageDescription " + file + " | grep -qx 'Harbour at dawn'",
                                   "exiftool -s3 -UserComment " + file + " | grep -qx 'Low tide, east pier'"}) {
    std::string out;
    EXPECT_EQ(0, wxtest::Run(check, &out)) << check << "\n" << out;
  }
}

// Return while a page's name is edited ends the edit; it writes nothing, and the name typed is
// the one the page is then saved under.
TEST_F(PreviewAndStitch, ReturnAfterAPageRenameWritesNothing) {
  Rect preview;
  OpenPreview(&preview);
  if (HasFatalFailure()) return;
  ClickWhenStill(preview, kPreviewFirstName);
  EXPECT_TRUE(WaitForStillScreen());
  // The name typed in place of the page's own, wherever the caret stands in it.
  Key("BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace Delete Delete Delete Delete "
      "Delete Delete Delete Delete");
  Type("Harbour");
  Key("Return");
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("renamed");
  EXPECT_TRUE(FilesIn(PicturesFolder(), ".JPG").empty()) << "Return wrote the page";
  Rect still;
  EXPECT_TRUE(WaitForWindow("Preview", &still, 0)) << "the preview stays open";
  ClickWhenStill(preview, kPreviewSend);
  // The preview keeps its pages' raw files while it is open: the file is looked for by itself.
  ASSERT_TRUE(WaitUntil([&] { return !FilesIn(PicturesFolder(), ".JPG").empty(); }, 120)) << "Save writes the page";
  const std::vector<fs::path> files = FilesIn(PicturesFolder(), ".JPG");
  ASSERT_EQ(1u, files.size());
  EXPECT_EQ("Harbour.JPG", files[0].filename().string());
}

// Once Save has written every page, closing the preview asks nothing: nothing is discarded.
TEST_F(PreviewAndStitch, ThePreviewClosesWithoutAQuestionAfterEveryPageWasSaved) {
  Rect preview;
  OpenPreview(&preview);
  if (HasFatalFailure()) return;
  ClickWhenStill(preview, kPreviewSend);
  ASSERT_TRUE(WaitUntil([&] { return FilesIn(PicturesFolder(), ".JPG").size() == 1; }, 120)) << "Save writes the page";
  // Where no file manager shows the folder, a note says so.
  Rect note;
  if (WaitForProgramAlert(&note, 10)) AnswerOK(note);
  ClickWhenStill(preview, kPreviewClose);
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("closed");
  EXPECT_TRUE(WaitForWindowGone("Preview", 30)) << "the preview closes, asking nothing";
}

// Ctrl+Q with the preview open takes the close button's road, its question about the pages
// not saved included, and then the program quits.
TEST_F(PreviewAndStitch, CtrlQWithThePreviewOpenAsksAboutThePagesThenQuits) {
  Rect preview;
  OpenPreview(&preview);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForStillScreen());
  Key("ctrl+q");
  Rect alert;
  ASSERT_TRUE(WaitForProgramAlert(&alert, 30)) << "Ctrl+Q asks whether to discard the pages";
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("question");
  AnswerOK(alert);
  int status = 0;
  ASSERT_TRUE(WaitForEnd(&status, 60)) << "the program quits";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(FilesIn(ScanTemporaryFolder(), ".dat").empty()) << "the discarded pages' files are gone";
}

// The EXIF date's popups open on a plain click: the years, more than the screen holds, stay on
// it, and the click after opening the months picks one.
TEST_F(PreviewAndStitch, TheExifDatePopupsOpenOnAClick) {
  Rect preview;
  OpenPreview(&preview);
  if (HasFatalFailure()) return;
  ClickWhenStill(preview, kPreviewExif);
  Rect exif;
  ASSERT_TRUE(WaitForWindow("EXIF information", &exif)) << "the EXIF dialog opens";
  ClickWhenStill(exif, kExifDate);
  // The top window, a menu other than the dialog, wholly on the screen.
  const auto menuShown = [&](wxtest::XTopWindow* menu) {
    const std::vector<wxtest::XTopWindow> shown = wxtest::XMappedWindows(Display());
    const wxtest::XPixels screen = wxtest::XGrabScreen(Display());
    if (shown.empty() || shown.back().width == exif.width) return false;
    *menu = shown.back();
    EXPECT_TRUE(menu->top >= 0 && menu->top + menu->height <= screen.height)
        << "the menu at " << menu->top << ", " << menu->height << " high";
    return true;
  };
  wxtest::XTopWindow menu;
  ClickWhenStill(exif, kExifYear);
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("years");
  EXPECT_TRUE(menuShown(&menu)) << "the years show";
  Key("Escape");
  EXPECT_TRUE(WaitForStillScreen());
  // The month popup's pixels, to tell whether it shows another month.
  const auto monthPixels = [&] {
    const wxtest::XPixels screen = wxtest::XGrabScreen(Display());
    std::vector<uint32_t> box;
    for (int y = exif.y + kExifMonth.y - 8; y < exif.y + kExifMonth.y + 8; ++y)
      for (int x = exif.x + kExifMonth.x - 20; x < exif.x + kExifMonth.x + 10; ++x) box.push_back(screen.at(x, y));
    return box;
  };
  const std::vector<uint32_t> before = monthPixels();
  ClickWhenStill(exif, kExifMonth);
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("months");
  ASSERT_TRUE(menuShown(&menu)) << "the months show after a click";
  // The month shown stands over the popup: two rows below it (or above, at the menu's end) is
  // another.
  const int row = 18, at = exif.y + kExifMonth.y;
  Click(menu.left + menu.width / 2, at + 2 * row < menu.top + menu.height - 1 ? at + 2 * row : at - 2 * row);
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("chosen");
  EXPECT_NE(before, monthPixels()) << "the month chosen shows";
  EXPECT_TRUE(WaitForWindow("EXIF information", &exif, 0)) << "the dialog stays open";
}

// Each half is the test device's whole 200 mm square at 300 dpi; the right half is placed
// beside the left one and the frame keeps both, so each half of the file is that scan.
TEST_F(PreviewAndStitch, TwoHalvesAreJoinedIntoOneFile) {
  Rect save;
  OpenSave(&save);
  if (HasFatalFailure()) return;
  ChooseItem(save, kSaveSize, kSizeA4, kSizeA3Stitch);
  ChooseItem(save, kSaveFileType, kTypeJPEG, kTypeTIFF);
  Screenshot("chosen");
  ClickWhenStill(save, kSaveScan);
  Rect wizard;
  ASSERT_TRUE(WaitForWindow("Stitch Assist: Step 1 of 4", &wizard)) << "the wizard opens";
  for (const char* next : {"Stitch Assist: Step 2 of 4", "Stitch Assist: Step 3 of 4", "Stitch Assist: Step 4 of 4"}) {
    ClickWhenStill(wizard, kStitchNext);
    ASSERT_TRUE(WaitForWindow(next, &wizard, 120)) << next;
    EXPECT_TRUE(WaitForStillScreen());
    Screenshot("step");
  }
  ClickWhenStill(wizard, kStitchNext);
  const std::vector<fs::path> files = WaitForFiles(PicturesFolder(), ".TIF", 1);
  Screenshot("saved");
  ASSERT_EQ(1u, files.size());
  fs::copy_file(files[0], wxtest::OutputDir("e2e") / "PreviewAndStitch-Stitched.TIF", fs::copy_options::overwrite_existing);
  const fs::path reference = Root() / "reference.tif";
  ASSERT_TRUE(ScanReference("--mode Color --resolution 300 -l 0 -t 0 -x 200 -y 200", reference));
  const std::string file = "'" + files[0].string() + "'", ref = "'" + reference.string() + "'";
  for (const std::string& check :
       {"tiffinfo " + file + " > /dev/null", "identify -format '%w %h' " + file + " | grep -qx '4724 2362'",
        "convert " + file + " -crop 2362x2362+0+0 +repage png:- | compare -metric AE - " + ref + " null: 2>&1 | grep -qx 0",
        "convert " + file + " -crop 2362x2362+2362+0 +repage png:- | compare -metric AE - " + ref + " null: 2>&1 | grep -qx 0"}) {
    std::string out;
    EXPECT_EQ(0, wxtest::Run(check, &out)) << check << "\n" << out;
  }
}

// Step 2 shows the first half alone, nothing of the glass picture of step 1 beside it; in step
// 3 the second half follows the pointer on the screen while it is dragged.
TEST_F(PreviewAndStitch, TheWizardDrawsItsStepsAndTheDraggedHalf) {
  Rect save;
  OpenSave(&save);
  if (HasFatalFailure()) return;
  ChooseItem(save, kSaveSize, kSizeA4, kSizeA3Stitch);
  ClickWhenStill(save, kSaveScan);
  Rect wizard;
  ASSERT_TRUE(WaitForWindow("Stitch Assist: Step 1 of 4", &wizard)) << "the wizard opens";
  ClickWhenStill(wizard, kStitchNext);
  ASSERT_TRUE(WaitForWindow("Stitch Assist: Step 2 of 4", &wizard, 120));
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("step2");
  const Rect beside = {wizard.x + kStitchBesideLeftHalf.x, wizard.y + kStitchBesideLeftHalf.y, kStitchBesideLeftHalf.width,
                       kStitchBesideLeftHalf.height};
  EXPECT_EQ(1u, ColoursIn(beside)) << "the view's background alone beside the first half";
  ClickWhenStill(wizard, kStitchNext);
  ASSERT_TRUE(WaitForWindow("Stitch Assist: Step 3 of 4", &wizard, 120));
  EXPECT_TRUE(WaitForStillScreen());
  const wxtest::XPixels before = wxtest::XGrabScreen(Display());
  const int x = wizard.x + kStitchRightHalf.x, y = wizard.y + kStitchRightHalf.y;
  Press(x, y);
  for (int step = 1; step <= 10; ++step) MovePointer(x - 10 * step, y + 2 * step);
  EXPECT_TRUE(WaitForStillScreen());
  const wxtest::XPixels during = wxtest::XGrabScreen(Display());
  Screenshot("dragging");
  Release();
  size_t changed = 0;
  for (int row = wizard.y; row < wizard.y + wizard.height && row < before.height; ++row)
    for (int col = wizard.x; col < wizard.x + wizard.width && col < before.width; ++col)
      changed += before.at(col, row) != during.at(col, row);
  EXPECT_GT(changed, 1000u) << "pixels of the wizard that changed during the drag";
}

// Where no scanner of the program's models is found the first start stores no model; a stitch
// size then says that no scanner is chosen, as a plain scan does, and no wizard opens.
TEST_F(PreviewAndStitch, AStitchWithNoScannerFoundSaysNoneIsChosen) {
  WX_REQUIRE_TOOL("tesseract");
  // The only device SANE finds, the test device, named by hand as no model of the program.
  fs::create_directories(Root() / ".config/wendrix/sane");
  std::ofstream(Root() / ".config/wendrix/sane/sources.conf") << "test:0=A scanner of another make\n";
  Rect save;
  OpenSave(&save);
  if (HasFatalFailure()) return;
  ChooseItem(save, kSaveSize, kSizeA4, kSizeA3Stitch);
  ClickWhenStill(save, kSaveScan);
  Rect alert;
  ASSERT_TRUE(WaitForAlert("Save", &alert)) << "an alert shows";
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("alert");
  std::string text = TextIn(alert);
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_NE(std::string::npos, text.find("No scanner is chosen")) << text;
  ClickWhenStill(alert, {alert.width - kAlertOKFromCorner.x, alert.height - kAlertOKFromCorner.y});
  EXPECT_TRUE(WaitForStillScreen());
  Rect wizard;
  EXPECT_FALSE(WaitForWindow("Stitch Assist: Step 1 of 4", &wizard, 0)) << "no wizard opens";
}

}  // namespace
}  // namespace wxe2e
