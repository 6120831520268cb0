// The program's windows as a desktop shows them, on a bare X server and under a window
// manager: a popup menu stands in front of its dialog and a release, or the click after a plain
// click, picks the item under the pointer; a long one stays on the screen; a modal dialog stays above the main window, keys reach a field once a sub-dialog
// has closed, every sub-dialog shows whole, and the main window carries the program's icon.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/UserSession.h"
#include "support/PrivateCupsd.h"
#include "support/XScreen.h"

namespace wxe2e {
namespace {

// A layout's point (x, y) is (x + 1, y + 1) in its window, the program's one-pixel edge around
// the layout included.

// A function dialog opened from the main window, or a chooser opened from one (`chooser`: the
// dialog's button that opens it).
struct PopupRow {
  const char* name;
  const char* function;
  const char* dialog;
  Point chooser = {-1, -1};
  // The popup pressed, in the dialog (or chooser), and the item then chosen, as it reads.
  Point popup;
  const char* item;
};

void PrintTo(const PopupRow& row, std::ostream* out) { *out << row.name; }

// The chooser's folder popup lists the folder it shows and the folders above it.
const PopupRow kPopupRows[] = {
    {.name = "SaveFileType", .function = "Save", .dialog = "Save", .popup = {261, 139}, .item = "TIFF"},
    {.name = "CopyPaperSize", .function = "Copy", .dialog = "Copy", .popup = {301, 111}, .item = "Letter"},
    {.name = "SaveDocumentSize", .function = "Save", .dialog = "Save", .popup = {301, 111}, .item = "Letter"},
    {.name = "SettingsButtonFunction", .function = "Settings", .dialog = "Settings", .popup = {271, 95}, .item = "Print"},
    {.name = "ApplicationChooserFolder", .function = "OCR", .dialog = "OCR", .chooser = {413, 275}, .popup = {221, 59},
     .item = "share"},
};

class PopupMenu : public UserSession, public ::testing::WithParamInterface<PopupRow> {
 protected:
  // The row's dialog (or chooser), opened and settled.
  bool OpenRowWindow(Rect* window) {
    const PopupRow& row = GetParam();
    StartProgram();
    if (HasFatalFailure()) return false;
    if (!OpenFunction(row.function, row.dialog, window)) return false;
    if (row.chooser.x >= 0) {
      const Rect dialog = *window;
      EXPECT_TRUE(WaitForStillScreen());
      ClickIn(dialog, row.chooser.x, row.chooser.y);
      if (!WaitForAlert(row.dialog, window)) return false;
    }
    return WaitForStillScreen();
  }
  // The row's item chosen by a press held until the release over it, or by two clicks; the
  // popup then shows it.
  void ChooseTheRowsItem(bool byClicks) {
    const PopupRow& row = GetParam();
    if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows read English items";
    Rect window;
    ASSERT_TRUE(OpenRowWindow(&window));
    const int popupX = window.x + row.popup.x, popupY = window.y + row.popup.y;
    if (byClicks)
      Click(popupX, popupY);
    else
      Press(popupX, popupY);
    EXPECT_TRUE(WaitForStillScreen());
    Screenshot("menu");
    int x = 0, y = 0;
    const bool seen = MenuShows(window, row.item, &x, &y);
    EXPECT_TRUE(seen) << "\"" << row.item << "\" shows in the menu, in front of the window";
    if (!seen) {
      if (!byClicks) Release(popupX, popupY);
      return;
    }
    if (byClicks)
      Click(x, y);
    else
      Release(x, y);
    EXPECT_TRUE(WaitForStillScreen());
    Screenshot("chosen");
    const Rect box = {popupX - 140, popupY - 12, 280, 24};
    EXPECT_NE(std::string::npos, TextIn(box).find(row.item)) << TextIn(box);
  }
  // The menu, the top window, lies wholly on the screen; where `item` shows in it (false when
  // it does not).
  bool MenuShows(const Rect& window, const std::string& item, int* x, int* y) {
    const std::vector<wxtest::XTopWindow> shown = wxtest::XMappedWindows(Display());
    const wxtest::XPixels screen = wxtest::XGrabScreen(Display());
    if (shown.empty()) return false;
    const wxtest::XTopWindow& menu = shown.back();
    EXPECT_TRUE(menu.left >= 0 && menu.top >= 0 && menu.left + menu.width <= screen.width &&
                menu.top + menu.height <= screen.height)
        << "the menu at " << menu.left << "," << menu.top << " " << menu.width << "x" << menu.height;
    // The item is read where the window and the menu stand, and found in the menu.
    const int left = std::min(window.x, menu.left), top = std::min(window.y, menu.top);
    const Rect both = {left, top, std::max(window.x + window.width, menu.left + menu.width) - left,
                       std::max(window.y + window.height, menu.top + menu.height) - top};
    return FindWord(both, item, x, y) && *x >= menu.left && *x < menu.left + menu.width && *y >= menu.top &&
           *y < menu.top + menu.height;
  }
};

TEST_P(PopupMenu, ShowsItsItemsInFrontOfTheDialogAndTheReleasePicksTheItemUnderThePointer) { ChooseTheRowsItem(false); }

// A plain click leaves the menu open; the next click picks the item under it.
TEST_P(PopupMenu, AClickOpensItAndTheNextClickPicksTheItem) { ChooseTheRowsItem(true); }

INSTANTIATE_TEST_SUITE_P(EndToEnd, PopupMenu, ::testing::ValuesIn(kPopupRows), [](const auto& info) { return std::string(info.param.name); });

class Desktop : public UserSession {
 protected:
  std::vector<wxtest::XPixels> SubDialogBottoms();
};

// Page Setup on a PDF queue lists some sixty paper sizes, more than the screen holds: the menu
// stays on the screen, and a click on its last item row picks what that row shows.
TEST_F(Desktop, ALongPopupMenuStaysOnTheScreen) {
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the row finds Page Setup by its English name";
  wxtest::PrivateCupsd cupsd(Root() / "cupsd");
  if (!cupsd.Started()) GTEST_SKIP() << cupsd.Why();
  if (!cupsd.AddPdfQueue("wendrix-popup-" + std::to_string(getpid()), Root() / "printed-by-cups-pdf", "iso_a4_210x297mm"))
    GTEST_SKIP() << cupsd.Why();
  UseCupsServer(cupsd.Socket());
  StartProgram();
  if (HasFatalFailure()) return;
  Rect copy, setup;
  ASSERT_TRUE(OpenFunction("Copy", "Copy", &copy));
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(copy, 8, copy.height - 8);
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(copy, 96, 237);
  ASSERT_TRUE(WaitForWindow("Page Setup", &setup)) << "Page Setup opens";
  EXPECT_TRUE(WaitForStillScreen());
  const Point paper = {setup.x + 241, setup.y + 59};
  const Rect box = {paper.x - 120, paper.y - 12, 240, 24};
  const std::string before = TextIn(box);
  Click(paper.x, paper.y);
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("menu");
  const std::vector<wxtest::XTopWindow> shown = wxtest::XMappedWindows(Display());
  const wxtest::XPixels screen = wxtest::XGrabScreen(Display());
  ASSERT_FALSE(shown.empty());
  const wxtest::XTopWindow& menu = shown.back();
  ASSERT_GT(menu.height, screen.height / 2) << "the paper menu is the top window";
  EXPECT_TRUE(menu.left >= 0 && menu.top >= 0 && menu.left + menu.width <= screen.width &&
              menu.top + menu.height <= screen.height)
      << "the menu at " << menu.left << "," << menu.top << " " << menu.width << "x" << menu.height;
  // The last row is the arrow that scrolls on; the row above it an item.
  const int itemHeight = 18;
  Click(menu.left + 40, menu.top + menu.height - 1 - itemHeight - itemHeight / 2);
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("chosen");
  EXPECT_NE(before, TextIn(box));
}

// Under a window manager, a click on the main window leaves the function dialog above it.
TEST_F(Desktop, AClickOnTheMainWindowLeavesTheDialogAboveIt) {
  WX_REQUIRE_WINDOW_MANAGER();
  StartProgram();
  if (HasFatalFailure()) return;
  Rect main, copy;
  ASSERT_TRUE(WaitForWindow("Wendrix", &main));
  ASSERT_TRUE(OpenFunction("Copy", "Copy", &copy));
  EXPECT_TRUE(WaitForStillScreen());
  ASSERT_LT(copy.y, main.y + main.height) << "the dialog overlaps the main window";
  const wxtest::XPixels before = wxtest::XGrabScreen(Display());
  // A blank part of the main window left of the dialog, then its title strip: neither brings
  // the main window over the dialog.
  Click(main.x + 100, main.y + 40);
  EXPECT_TRUE(WaitForStillScreen());
  Click(main.x + 150, main.y + 12);
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("main-clicked");
  const std::vector<wxtest::XTopWindow> windows = wxtest::XMappedWindows(Display());
  const auto at = [&](const std::string& name) {
    return std::find_if(windows.begin(), windows.end(), [&](const wxtest::XTopWindow& w) { return w.name == name; }) - windows.begin();
  };
  EXPECT_GT(at("Copy"), at("Wendrix")) << "the dialog stands above the main window";
  // Where the two overlap, the screen still shows the dialog.
  const wxtest::XPixels after = wxtest::XGrabScreen(Display());
  int changed = 0;
  for (int y = copy.y; y < main.y + main.height; ++y)
    for (int x = copy.x; x < std::min(copy.x + copy.width, main.x + main.width); ++x) changed += before.at(x, y) != after.at(x, y);
  EXPECT_EQ(0, changed) << "pixels of the dialog the main window covers";
}

// How a sub-dialog is left.
struct FocusRow {
  const char* name;
  Point cancel;  // a click there, or Escape where negative
};

void PrintTo(const FocusRow& row, std::ostream* out) { *out << row.name; }

class FocusKept : public UserSession, public ::testing::WithParamInterface<FocusRow> {};

// OCR's folder chooser, left by its Cancel button or by Escape: a click into the dialog's
// file name and keys typed then reach the field.
TEST_P(FocusKept, KeysReachTheDialogAfterItsSubDialogClosed) {
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the row reads English text";
  StartProgram();
  if (HasFatalFailure()) return;
  Rect ocr, chooser;
  ASSERT_TRUE(OpenFunction("OCR", "OCR", &ocr));
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(ocr, 413, 234);
  ASSERT_TRUE(WaitForAlert("OCR", &chooser)) << "the folder chooser opens";
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("chooser");
  if (GetParam().cancel.x < 0)
    Key("Escape");
  else
    ClickIn(chooser, GetParam().cancel.x, GetParam().cancel.y);
  ASSERT_TRUE(WaitForWindowGone(chooser)) << "the chooser closes";
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("closed");
  ClickIn(ocr, 271, 202);
  std::string erase = "End";
  for (int i = 0; i < 40; ++i) erase += " BackSpace";
  Key(erase);
  Type("Typed");
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("typed");
  const Rect field = {ocr.x + 171, ocr.y + 191, 200, 22};
  EXPECT_NE(std::string::npos, TextIn(field).find("Typed")) << TextIn(field);
}

const FocusRow kFocusRows[] = {{"Cancel", {285, 337}}, {"Escape", {-1, -1}}};

INSTANTIATE_TEST_SUITE_P(EndToEnd, FocusKept, ::testing::ValuesIn(kFocusRows), [](const auto& info) { return std::string(info.param.name); });

// A sub-dialog of a function dialog: the button that opens it, or the popup pressed and the
// point the item is released at; and the function dialog's Close button.
struct SubDialog {
  const char* name;
  const char* function;
  Point open;
  Point release;
  Point close;
};

constexpr Point kClick = {-1, -1};

// The sub-dialogs the function dialogs open by a click: options, custom sizes, choosers of
// folders and applications, and the printer's set-up.
const SubDialog kSubDialogs[] = {
    {"save-options", "Save", {395, 139}, kClick, {303, 381}},
    {"save-custom-size", "Save", {301, 111}, {301, 291}, {303, 381}},
    {"save-folder", "Save", {413, 334}, kClick, {303, 381}},
    {"copy-page-setup", "Copy", {96, 237}, kClick, {303, 291}},
    {"copy-print-options", "Copy", {256, 237}, kClick, {303, 291}},
    {"mail-application", "Mail", {413, 351}, kClick, {303, 407}},
    {"ocr-folder", "OCR", {413, 234}, kClick, {303, 351}},
    {"scan-1-options", "Scan-1", {395, 139}, kClick, {303, 431}},
    {"scan-2-options", "Scan-2", {395, 139}, kClick, {303, 431}},
    {"file-options", "File", {395, 137}, kClick, {303, 431}},
    {"settings-folder", "Settings", {391, 277}, kClick, {305, 333}},
};

// The bottom rows of each sub-dialog, where its buttons are, as the program shows them on its
// server; empty where a sub-dialog did not open.
std::vector<wxtest::XPixels> Desktop::SubDialogBottoms() {
  constexpr int kRows = 44;
  std::vector<wxtest::XPixels> bottoms;
  for (const SubDialog& sub : kSubDialogs) {
    SCOPED_TRACE(sub.name);
    Rect dialog, window;
    wxtest::XPixels bottom;
    const bool opened = OpenFunction(sub.function, sub.function, &dialog);
    EXPECT_TRUE(opened) << sub.function << " opens";
    if (opened) {
      EXPECT_TRUE(WaitForStillScreen());
      if (&sub == kSubDialogs || std::string(sub.function) != (&sub - 1)->function) Screenshot(std::string("dialog-") + sub.function);
      if (sub.release.x < 0)
        ClickIn(dialog, sub.open.x, sub.open.y);
      else
        Choose(dialog.x + sub.open.x, dialog.y + sub.open.y, dialog.x + sub.release.x, dialog.y + sub.release.y);
      const bool shown = WaitForAlert(sub.function, &window, 30);
      EXPECT_TRUE(shown) << "the sub-dialog opens";
      if (shown) {
        EXPECT_TRUE(WaitForStillScreen());
        Screenshot(sub.name);
        const wxtest::XPixels screen = wxtest::XGrabScreen(Display());
        bottom.width = window.width;
        bottom.height = kRows;
        for (int y = window.y + window.height - kRows; y < window.y + window.height; ++y)
          for (int x = window.x; x < window.x + window.width; ++x)
            bottom.pixels.push_back(x < screen.width && y < screen.height ? screen.at(x, y) : 0);
        Key("Escape");
        EXPECT_TRUE(WaitForWindowGone(window));
      }
      EXPECT_TRUE(WaitForStillScreen());
      ClickIn(dialog, sub.close.x, sub.close.y);
      EXPECT_TRUE(WaitForWindowGone(sub.function));
    }
    bottoms.push_back(std::move(bottom));
  }
  return bottoms;
}

// Every sub-dialog shows whole under the window manager: its buttons show as on a bare server.
TEST_F(Desktop, EverySubDialogIsWholeUnderTheWindowManager) {
  WX_REQUIRE_WINDOW_MANAGER();
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows find windows by their English names";
  wxtest::Xvfb bare;
  ASSERT_TRUE(bare.ok());
  UseDisplay(bare);
  StartProgram();
  if (HasFatalFailure()) return;
  const std::vector<wxtest::XPixels> expected = SubDialogBottoms();
  StopProgram();
  // The second run starts as the first did, from no preferences.
  for (const auto& entry : std::filesystem::directory_iterator(Root())) std::filesystem::remove_all(entry);
  std::filesystem::create_directories(PrintFolder());
  UseDisplay(wxtest::Xvfb::Get());
  StartProgram();
  if (HasFatalFailure()) return;
  const std::vector<wxtest::XPixels> shown = SubDialogBottoms();
  for (size_t i = 0; i < std::size(kSubDialogs); ++i) {
    if (expected[i].pixels.empty() || shown[i].pixels.empty()) continue;
    EXPECT_TRUE(expected[i].width == shown[i].width && expected[i].pixels == shown[i].pixels)
        << kSubDialogs[i].name << ": its bottom rows differ from the bare server's";
  }
}

class ProgramIcon : public UserSession {};

// The main window gives the desktop the program's icon at every size drawn for it: each PNG of
// resources/desktop, pixel for pixel.
TEST_F(ProgramIcon, TheMainWindowCarriesEverySizeOfTheIcon) {
  StartProgram();
  if (HasFatalFailure()) return;
  // The main window as it stands once the program has settled.
  std::vector<uint32_t> icon;
  WaitUntil(
      [&] {
        for (const wxtest::XTopWindow& w : wxtest::XMappedWindows(Display()))
          if (w.name == "Wendrix") icon = wxtest::XWindowIcon(Display(), w.id);
        return !icon.empty();
      },
      10);
  std::vector<std::vector<uint32_t>> pictures;
  for (size_t at = 0; at + 2 <= icon.size() && icon[at] * icon[at + 1] <= icon.size() - at - 2; at += 2 + icon[at] * icon[at + 1])
    pictures.emplace_back(icon.begin() + long(at), icon.begin() + long(at + 2 + icon[at] * icon[at + 1]));
  size_t drawn = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(wxtest::SourceDir() / "resources/desktop")) {
    if (entry.path().extension() != ".png") continue;
    ++drawn;
    std::string size, rgba;
    wxtest::Run("identify -format '%w %h' '" + entry.path().string() + "'", &size);
    wxtest::Run("convert '" + entry.path().string() + "' -depth 8 rgba:-", &rgba);
    std::vector<uint32_t> picture(2);
    std::sscanf(size.c_str(), "%u %u", &picture[0], &picture[1]);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
      picture.push_back(uint32_t(uint8_t(rgba[i + 3])) << 24 | uint32_t(uint8_t(rgba[i])) << 16 | uint32_t(uint8_t(rgba[i + 1])) << 8 |
                        uint8_t(rgba[i + 2]));
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), picture), pictures.end())
        << entry.path().filename() << " (" << size << ") is one of the icon's pictures";
  }
  EXPECT_GT(drawn, 0u);
  EXPECT_EQ(drawn, pictures.size()) << "one picture in the icon for each PNG drawn";
}

}  // namespace
}  // namespace wxe2e
