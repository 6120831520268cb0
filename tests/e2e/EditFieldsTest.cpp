// The keys that move and delete in every kind of edit field, typed as a hand types them, and
// the page layout's font dialog opened again on the same text box. What a field stored is read
// where the program keeps it: the preferences file, the written file's name, the printed page.
#include <gtest/gtest.h>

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
// The page layout (its layout 620 x 568): Add text, Font and Print, and the page area.
constexpr int kLayoutWidth = 620, kLayoutHeight = 568;
constexpr Point kLayoutAddText = {521, 255};
constexpr Point kLayoutFont = {521, 283};
constexpr Point kLayoutPrint = {471, 551};
constexpr Rect kLayoutPage = {21, 171, 400, 360};
// The font dialog (its layout 320 x 204): the size field, the bold and underline check boxes,
// Cancel and OK; and the bold check box with its name.
constexpr int kFontWidth = 320, kFontHeight = 204;
constexpr Point kFontSize = {116, 60};
constexpr Point kFontBold = {28, 96};
constexpr Point kFontUnderline = {28, 144};
constexpr Point kFontCancel = {165, 179};
constexpr Point kFontOK = {261, 179};
constexpr Rect kFontBoldBox = {21, 87, 120, 18};

constexpr const char* kTyped = "Harbour";

class EditFields : public UserSession {
 protected:
  void SetUp() override {
    UserSession::SetUp();
    if (IsSkipped()) return;
    if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows find windows and buttons by their English names";
  }

  // Typed into a field just opened, its text all selected: each key that moves the caret or
  // deletes, and deletion where there is nothing to delete, leave kTyped.
  void TypeHarbour() {
    Type("Xarbou");
    Key("Home Delete");  // the X in front
    Type("H");
    Key("End");
    Type("rs");
    Key("BackSpace");       // the s at the end
    Key("Delete");          // nothing after the caret
    Key("Home BackSpace");  // nothing before it
  }

  // The screen's pixels inside `area` of `window`.
  std::vector<uint32_t> PixelsIn(const Rect& window, const Rect& area) {
    const wxtest::XPixels screen = wxtest::XGrabScreen(Display());
    std::vector<uint32_t> pixels;
    for (int y = window.y + area.y; y < window.y + area.y + area.height; ++y)
      for (int x = window.x + area.x; x < window.x + area.x + area.width; ++x) pixels.push_back(screen.at(x, y));
    return pixels;
  }

  // The page layout of a Print scan of a white page, so that a text box prints alone on it.
  void OpenLayout(Rect* layout) {
    fs::create_directories(Root() / ".config/wendrix/sane");
    std::ofstream(Root() / ".config/wendrix/sane/test.conf") << "number_of_devices 1\ntest-picture \"Solid white\"\n";
    StartProgram();
    if (HasFatalFailure()) return;
    Rect print;
    ASSERT_TRUE(OpenFunction("Print", "Print", &print)) << "the Print dialog opens";
    ClickWhenStill(print, kForward);
    ClickWhenStill(print, kPrintScan);
    ASSERT_TRUE(WaitForWindowSized(kLayoutWidth, kLayoutHeight, layout)) << "the page layout opens";
    EXPECT_TRUE(WaitForStillScreen());
  }

  // A text box added, which opens for typing at once: true once it shows selected, with its top
  // left handle at (x, y).
  bool AddTextBox(const Rect& layout, int* x, int* y) {
    ClickWhenStill(layout, kLayoutAddText);
    return WaitUntil([&] { return FindSelectedBox(layout, x, y); }, 60) && WaitForStillScreen();
  }
  // Where the selected text box's top left handle, a red square, shows in the page area (the
  // printable area is framed in red too, with a line).
  bool FindSelectedBox(const Rect& layout, int* x, int* y) {
    const wxtest::XPixels screen = wxtest::XGrabScreen(Display());
    for (int v = layout.y + kLayoutPage.y; v < layout.y + kLayoutPage.y + kLayoutPage.height; ++v)
      for (int h = layout.x + kLayoutPage.x; h < layout.x + kLayoutPage.x + kLayoutPage.width; ++h)
        if (screen.at(h, v) == 0xFF0000 && screen.at(h + 1, v + 1) == 0xFF0000 && screen.at(h + 2, v + 2) == 0xFF0000) {
          *x = h;
          *y = v;
          return true;
        }
    return false;
  }

  // The font dialog opened from the page layout, once it shows.
  bool OpenFontDialog(const Rect& layout, Rect* font) {
    ClickWhenStill(layout, kLayoutFont);
    if (!WaitForWindowSized(kFontWidth, kFontHeight, font, 30)) return false;
    return WaitForStillScreen();
  }
  // The font dialog ended by `button`, and the page layout brought forward again by a click
  // on a blank spot, which ends the box's selection.
  void CloseFontDialog(const Rect& layout, const Rect& font, Point button) {
    ClickWhenStill(font, button);
    EXPECT_TRUE(WaitForWindowGone(font));
    ClickWhenStill(layout, kForward);
    int x = 0, y = 0;
    EXPECT_TRUE(WaitUntil([&] { return !FindSelectedBox(layout, &x, &y); }, 60)) << "the box stays selected";
    EXPECT_TRUE(WaitForStillScreen());
  }

  // `text` without the blanks around it.
  static std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n\f");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r\n\f") - first + 1);
  }
  // The words of a printed page, read by the text recogniser (the tools' messages left out).
  static std::string PrintedText(const fs::path& pdf) {
    const fs::path page = pdf.parent_path() / "page";
    std::string out;
    wxtest::Run("(pdftoppm -r 100 -gray -singlefile '" + pdf.string() + "' '" + page.string() +
                    "' 2>/dev/null && tesseract '" + page.string() + ".pgm' stdout --dpi 100 2>/dev/null)",
                &out);
    return out;
  }
};

// The kinds of edit field.
enum class Field { kButtonName, kPreviewPageName, kLayoutTextBox };
struct FieldKind {
  const char* name;
  Field field;
};
void PrintTo(const FieldKind& kind, std::ostream* out) { *out << kind.name; }
const FieldKind kKinds[] = {
    {"AButtonsName", Field::kButtonName},
    {"APagesNameInThePreview", Field::kPreviewPageName},
    {"APageLayoutsTextBox", Field::kLayoutTextBox},
};

class EditKeys : public EditFields, public ::testing::WithParamInterface<FieldKind> {
 protected:
  // Opens the field as the user does, its text all selected.
  void Open(Field field) {
    if (field == Field::kLayoutTextBox) {
      OpenLayout(&mWindow);
      if (HasFatalFailure()) return;
      int x = 0, y = 0;
      ASSERT_TRUE(AddTextBox(mWindow, &x, &y)) << "a text box shows";
      return;
    }
    StartProgram();
    if (HasFatalFailure()) return;
    if (field == Field::kButtonName) return ClickWhenStill(MainWindow(), kScan1Name);
    Rect save;
    ClickWhenStill(MainWindow(), kMainSave);
    ASSERT_TRUE(WaitForWindow("Save", &save)) << "the Save dialog opens";
    ClickWhenStill(save, kSaveBlank);
    ClickWhenStill(save, kSavePreview);
    ClickWhenStill(save, kSaveScan);
    ASSERT_TRUE(WaitForWindow("Preview", &mWindow, 120)) << "the preview opens";
    ClickWhenStill(mWindow, kPreviewFirstName);
    EXPECT_TRUE(WaitForStillScreen());
  }
  // Ends the editing as the user does, and reads the text where the program keeps it.
  std::string Stored(Field field) {
    switch (field) {
      case Field::kButtonName: {
        Key("Return");
        ClickWhenStill(MainWindow(), kCloseBox);
        int status = 0;
        EXPECT_TRUE(WaitForEnd(&status)) << "the program ends";
        std::string stored;
        wxtest::Run("'" WX_E2E_PREFS_DUMP "' '" + PreferencesFile().string() +
                        "' | sed -n 's/^PREF_SCANX\\[Scan-1\\]\\.kButtonName = \"\\(.*\\)\"$/\\1/p'",
                    &stored);
        return Trimmed(stored);
      }
      case Field::kPreviewPageName: {
        Key("Return");
        ClickWhenStill(mWindow, kPreviewSend);
        const std::vector<fs::path> files = WaitForFiles(PicturesFolder(), ".JPG", 1, 120, RawPages::kKeptByAWindow);
        return files.size() == 1 ? files[0].stem().string() : std::string();
      }
      case Field::kLayoutTextBox: {
        ClickWhenStill(mWindow, kLayoutPrint);
        const std::vector<fs::path> prints = WaitForFiles(PrintFolder(), ".pdf", 1, 120, RawPages::kKeptByAWindow);
        return prints.size() == 1 ? Trimmed(PrintedText(prints[0])) : std::string();
      }
    }
    return {};
  }

 private:
  Rect mWindow;  // the preview or the page layout
};

TEST_P(EditKeys, HomeEndAndBothDeletesEditTheStoredText) {
  WX_REQUIRE_TOOL("pdftoppm");
  WX_REQUIRE_TOOL("tesseract");
  const Field field = GetParam().field;
  Open(field);
  if (HasFatalFailure()) return;
  TypeHarbour();
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("typed");
  EXPECT_EQ(kTyped, Stored(field));
}

INSTANTIATE_TEST_SUITE_P(Fields, EditKeys, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<FieldKind>& info) { return std::string(info.param.name); });

// The font dialog edits the text box's own settings: opened again it shows them, Cancel leaves
// the box as it was, and OK changes what was changed in it and nothing else.
TEST_F(EditFields, TheFontDialogOpensOnTheBoxsFontAndChangesOnlyWhatWasChosen) {
  Rect layout;
  OpenLayout(&layout);
  if (HasFatalFailure()) return;
  int boxX = 0, boxY = 0;
  ASSERT_TRUE(AddTextBox(layout, &boxX, &boxY)) << "a text box shows";
  Type(kTyped);
  // Inside the box, clear of its handles: a click selects it, which the Font button needs.
  const auto selectBox = [&] {
    EXPECT_TRUE(WaitForStillScreen());
    Click(boxX + 10, boxY + 10);
    int x = 0, y = 0;
    EXPECT_TRUE(WaitUntil([&] { return FindSelectedBox(layout, &x, &y); }, 60)) << "a click selects the box";
  };

  Rect font;
  ASSERT_TRUE(OpenFontDialog(layout, &font)) << "the font dialog opens";
  const std::vector<uint32_t> boldAtFirst = PixelsIn(font, kFontBoldBox);
  DoubleClick(font.x + kFontSize.x, font.y + kFontSize.y);
  Type("20");
  ClickWhenStill(font, kFontBold);
  CloseFontDialog(layout, font, kFontOK);
  Screenshot("bold-20");
  const std::vector<uint32_t> chosen = PixelsIn(layout, kLayoutPage);

  selectBox();
  ASSERT_TRUE(OpenFontDialog(layout, &font)) << "the font dialog opens again";
  Screenshot("reopened");
  EXPECT_NE(boldAtFirst, PixelsIn(font, kFontBoldBox)) << "the box's bold shows ticked";
  CloseFontDialog(layout, font, kFontCancel);
  EXPECT_EQ(chosen, PixelsIn(layout, kLayoutPage)) << "Cancel changed the box";

  selectBox();
  ASSERT_TRUE(OpenFontDialog(layout, &font));
  ClickWhenStill(font, kFontUnderline);
  CloseFontDialog(layout, font, kFontOK);
  EXPECT_NE(chosen, PixelsIn(layout, kLayoutPage)) << "the box is underlined";

  selectBox();
  ASSERT_TRUE(OpenFontDialog(layout, &font));
  ClickWhenStill(font, kFontUnderline);
  CloseFontDialog(layout, font, kFontOK);
  Screenshot("underline-off");
  EXPECT_EQ(chosen, PixelsIn(layout, kLayoutPage)) << "taking the underline off changed more";
}

}  // namespace
}  // namespace wxe2e
