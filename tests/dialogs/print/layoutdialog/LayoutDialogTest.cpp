// The page-layout dialog driven through the framework's test driver as a user drives it: the
// picture dragged, resized, fitted, filled, centred and set back to 100 %, text boxes added,
// typed into, moved and deleted, the page printed to the folder printer and the printed
// picture and text found with pdftoppm where the page area showed them, and print jobs that
// fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "LayoutDialogTestEnv.h"
#include "PrintFixtures.h"
#include "display/Keys.h"
#include "framework/StDialogHandler.h"
#include "framework/StPrintSession.h"
#include "prefs/LanguageTables.h"
#include "printing/Printing.h"
#include "printing/pmJob.h"
#include "toolbox/Files.h"
#include "toolbox/TextUtils.h"
#include "tests/output/DialogTestEnv.h"

namespace wxapp {
namespace {

// The test device with a solid black picture, so a printed page shows exactly where the
// picture lies.
class BlackScannerEnvironment : public ::testing::Environment {
 public:
  // Points the scanner test device at a scratch folder and writes its config there: one device
  // whose picture is solid black. It is registered as a global environment, so it runs before any
  // test in this program.
  void SetUp() override {
    wxsane::UseSaneTestDevice(mConfig.path(), "Dremlo Model A");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it.
    std::ofstream(mConfig.path() / "test.conf") << "number_of_devices 1\ntest-picture \"Solid black\"\n";
    // The last argument 1 overwrites any value already set for WX_TWAIN_SOURCES.
    setenv("WX_TWAIN_SOURCES", WX_TWAIN_SOURCE_DIR, 1);
  }

 private:
  // The scratch folder holds the config for as long as the environment lives.
  wxtest::ScratchDir mConfig;
};

::testing::Environment* const gScanner = ::testing::AddGlobalTestEnvironment(new BlackScannerEnvironment);

// Passes only when pagegeom::CentringOffset reports no shift on either axis for the frame within
// the range.
void ExpectCentred(const Rect& frame, const Rect& range) {
  const Point off = pagegeom::CentringOffset(frame, range);
  EXPECT_EQ(0, off.h);
  EXPECT_EQ(0, off.v);
}

// The frame keeps the aspect of a 100 x 80 mm page within a pixel.
void ExpectPageAspect(const Rect& r) {
  // Compares height against 0.8 × width. For example, a frame 590 wide must be 471 to 473 high; on
  // failure the four edges are printed.
  EXPECT_NEAR(double(r.bottom - r.top), double(r.right - r.left) * 0.8, 1.0)
      << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

// Each step in the list gets the open layout dialog and only records values. The checks run after
// Scan() returns, because an ASSERT inside a step leaves only that lambda.
TEST_F(LayoutDialogTest, ThePictureIsDraggedResizedFittedFilledCentredAndSetBackTo100Percent) {
  // The Print dialog must be open before the layout steps are queued.
  ASSERT_NE(nullptr, Open());
  Rect range{}, hundred{}, dragged{}, centred{}, corner{}, edge{}, fitted{}, filled{}, middle{}, back{};
  std::string resolution, inches, centimetres, pixels, cornerResolution, cornerInches;
  SInt32 widthUnit = 0, heightUnit = 0, width = 0;
  // Set only in the last step, so ASSERT_TRUE(checked) proves every step ran.
  bool checked = false;
  // The picture pane is looked up again in each step rather than kept.
  const auto picture = [](CPrintLayoutDialog* l) -> LPane* { return l->Area()->GetPicture(); };
  Run({
      [&](CPrintLayoutDialog* l) {
        // A failing ASSERT here ends only this step, not the test.
        ASSERT_NE(nullptr, picture(l));
        // The later checks compare this with picture frames edge for edge, so both are taken in
        // the same coordinates.
        range = PrintableArea(l);
        // The scan's width in pixels; 100 mm at 150 dpi gives about 590.
        width = l->Area()->GetScanData().width;
        hundred = FrameOf(picture(l));
        // 'CRES' shows the resolution the picture prints at; at 100 % it is the scan's 150.
        resolution = PaneText(l, 'CRES');
        // Items 1, 2 and 3 of the width popup are the width in inches, centimetres and pixels.
        // Each ends with the unit suffix from resource 1100.
        inches = ItemText(l, 'PBWD', 1);
        centimetres = ItemText(l, 'PBWD', 2);
        pixels = ItemText(l, 'PBWD', 3);
        // The popups' selected items show which unit the width and height start in.
        widthUnit = PaneValue(l, 'PBWD');
        heightUnit = PaneValue(l, 'PBHI');
        // A drag of 900 pixels to the right reaches far past the printable area. The check expects
        // only the picture's first column to stay inside.
        DragBy(picture(l), MiddleOf(hundred), 900, 0);
      },
      [&](CPrintLayoutDialog* l) {
        dragged = FrameOf(picture(l));
        // The checks expect 'APL1' to leave the picture centred in the range.
        ClickPane(l, 'APL1');
      },
      [&](CPrintLayoutDialog* l) {
        centred = FrameOf(picture(l));
        // Point takes v before h, so the grab is 2 pixels in from the bottom-right corner.
        // Dragging up and left by 30 shrinks the picture while the top-left stays put.
        DragBy(picture(l), Point{SInt16(centred.bottom - 2), SInt16(centred.right - 2)}, -30, -30);
      },
      [&](CPrintLayoutDialog* l) {
        corner = FrameOf(picture(l));
        // Recorded after shrinking. The shown resolution must rise above 150, and the inches must
        // match width divided by it.
        cornerResolution = PaneText(l, 'CRES');
        cornerInches = ItemText(l, 'PBWD', 1);
        // The grab is on the left edge at its vertical middle, 1 pixel in. Moving it 20 pixels
        // left widens the picture by 20, and the right edge stays.
        DragBy(picture(l), Point{SInt16((corner.top + corner.bottom) / 2), SInt16(corner.left + 1)}, -20, 0);
      },
      [&](CPrintLayoutDialog* l) {
        edge = FrameOf(picture(l));
        // The checks expect 'APL2' to make the picture as wide as the range and centred
        // vertically.
        ClickPane(l, 'APL2');
      },
      [&](CPrintLayoutDialog* l) {
        fitted = FrameOf(picture(l));
        // The checks expect 'APL3' to make the picture as tall as the range.
        ClickPane(l, 'APL3');
      },
      [&](CPrintLayoutDialog* l) {
        filled = FrameOf(picture(l));
        // 'APL1' again, to centre the filled picture.
        ClickPane(l, 'APL1');
      },
      [&](CPrintLayoutDialog* l) {
        middle = FrameOf(picture(l));
        // Two clicks at the same global point make a double click, which must set the picture back
        // to 100 %.
        const Point at = GlobalAt(picture(l), (middle.left + middle.right) / 2, (middle.top + middle.bottom) / 2);
        wxdriver::Click(at);
        wxdriver::Click(at);
      },
      [&](CPrintLayoutDialog* l) {
        back = FrameOf(picture(l));
        checked = true;
        // The last step finishes the layout dialog.
        ClickPane(l, 'BTFN');
      },
  });
  // The queued steps run inside Scan().
  Scan();
  // Every queued dialog action must have been used.
  EXPECT_FALSE(HasDialogActions());
  ASSERT_TRUE(checked);

  // At 100 %, centred, its size shown for the scan's resolution.
  ExpectCentred(hundred, range);
  ExpectPageAspect(hundred);
  EXPECT_EQ("150", resolution);
  EXPECT_EQ(std::to_string(width) + wxtest::ResourceText(1100, 3), pixels);
  // The English build starts in unit 1 (inches); every other build starts in unit 2 (centimetres).
  EXPECT_EQ(wxtest::BuildLanguage() == 'E' ? 1 : 2, widthUnit);
  EXPECT_EQ(widthUnit, heightUnit);
  // 100 / 25.4 × 150 = 590.55, so 590 ± 1.
  EXPECT_NEAR(590, width, 1) << "100 mm at 150 dpi";
  // 590 / 150 = 3.93 inches, shown to one decimal as "3.9" plus the inch suffix.
  EXPECT_EQ("3.9" + wxtest::ResourceText(1100, 1), inches);
  // 590 × 2.54 / 150 = 9.99 cm. std::stod reads the leading number and ignores the suffix.
  EXPECT_NEAR(width * 2.54 / 150, std::stod(centimetres), 0.1) << centimetres;
  EXPECT_NE(std::string::npos, centimetres.find(wxtest::ResourceText(1100, 2)));
  // A picture dragged far away is stopped with its left edge on the range's last column.
  EXPECT_EQ(range.right - 1, dragged.left) << "dragged far away, one column stays inside";
  EXPECT_EQ(hundred.right - hundred.left, dragged.right - dragged.left);
  ExpectCentred(centred, range);

  // A corner resize pins the opposite corner, so left and top are unchanged.
  EXPECT_EQ(centred.left, corner.left) << "the opposite corner stays";
  EXPECT_EQ(centred.top, corner.top);
  EXPECT_LT(corner.right - corner.left, centred.right - centred.left);
  ExpectPageAspect(corner);
  const double shownDpi = std::stod(cornerResolution);
  // The same pixels on less paper means more dots per inch.
  EXPECT_GT(shownDpi, 150) << "smaller on paper: printed at a higher resolution";
  // Example: 590 pixels at a shown 160 dpi is 3.69 inches; the 0.11 allows for rounding to one
  // decimal.
  EXPECT_NEAR(std::stod(cornerInches), width / shownDpi, 0.11) << cornerInches << " at " << cornerResolution;

  EXPECT_EQ(corner.right, edge.right) << "the left edge moves, the right stays";
  // The grab moved the left edge 20 pixels out, so the width grew by exactly 20.
  EXPECT_EQ(corner.right - corner.left + 20, edge.right - edge.left);
  ExpectPageAspect(edge);

  EXPECT_EQ(range.right - range.left, fitted.right - fitted.left) << "a wide picture fits the width";
  // Fitting to the width must still centre vertically.
  EXPECT_EQ(0, pagegeom::CentringOffset(fitted, range).v);
  EXPECT_EQ(range.bottom - range.top, filled.bottom - filled.top) << "and fills the height";
  ExpectCentred(middle, range);
  // Only the size is compared; the double click may leave the picture elsewhere.
  EXPECT_EQ(hundred.right - hundred.left, back.right - back.left) << "a double click sets it back to 100 %";
  EXPECT_EQ(hundred.bottom - hundred.top, back.bottom - back.top);
}

// A point of the printable area where neither the picture nor a text box lies.
Point EmptySpot(CPrintLayoutDialog* l) {
  // Three pixels in from the bottom-right corner of the printable area. It is mapped through the
  // page area to a global point for wxdriver clicks.
  const Rect range = PrintableArea(l);
  return GlobalAt(l->Area(), range.right - 3, range.bottom - 3);
}

// The size popups start in inches in English and in centimetres in every other language,
// whatever the locale measures in.
TEST_F(LayoutDialogTest, TheSizesStartInInchesInEnglishAndInCentimetresElsewhere) {
  // A fresh app with only the dialog classes, so each StDialogHandler below can build the layout
  // dialog on its own.
  mApp = new CAppearanceApp(DialogClasses());
  // 3 locales × 4 languages = 12 dialogs, each checked for its starting unit.
  for (const char* locale : {"en_US.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8"}) {
    // LC_ALL is set for this iteration only and restored when the scope ends.
    const wxtest::ScopedEnv measure("LC_ALL", locale);
    for (const char* language : {"E", "F", "G", "J"}) {
      // Failure messages name the language and locale.
      SCOPED_TRACE(testing::Message() << language << " under " << locale);
      Str255 item;
      // The language code is turned into a Pascal string and selected before the dialog is built.
      PStrFromString(language, item);
      SelectLanguage(item);
      // Builds dialog 1100; the handler and its dialog go away at the end of each iteration.
      StDialogHandler handler(1100, mApp);
      LWindow* layout = handler.GetDialog();
      ASSERT_NE(nullptr, dynamic_cast<CPrintLayoutDialog*>(layout));
      // Only the language decides: 1 for 'E' and 2 otherwise, with the locale having no effect.
      const SInt32 unit = language[0] == 'E' ? 1 : 2;
      EXPECT_EQ(unit, PaneValue(layout, 'PBWD'));
      EXPECT_EQ(unit, PaneValue(layout, 'PBHI'));
    }
  }
  // The language from resources is restored so later tests see the build's own language.
  SelectLanguageFromResources();
}

TEST_F(LayoutDialogTest, TextBoxesAreAddedTypedMovedAndDeletedUpToTen) {
  // Two-byte characters in the Japanese build (Shift-JIS "aiu"), kept whole.
  const std::string typed = wxtest::BuildLanguage() == 'J' ? "\x82\xa0\x82\xa2\x82\xa4" : "Hello";
  ASSERT_NE(nullptr, Open());
  // The page area's text boxes for the page on show, read again in each step.
  const auto boxes = [](CPrintLayoutDialog* l) { return l->Area()->GetTextBoxes(); };
  // Each flag starts at the opposite of its expected value. A step that never runs then fails its
  // check instead of passing by default; onPage2 starts at 1 for the same reason.
  bool fieldOpen = false, addAfterTen = true, addAfterDelete = false, fontAfterDelete = true, selected = false;
  bool shownPage2 = false, checked = false;
  size_t made = 0, afterEleven = 0, afterDelete = 0, onPage2 = 1, back = 0;
  Rect moved{}, start{};
  std::vector<std::string> texts;
  std::vector<Rect> frames;
  Run({
      [&](CPrintLayoutDialog* l) { ClickPane(l, 'ADDT'); },
      [&](CPrintLayoutDialog* l) {
        made = boxes(l).size();
        // True only if exactly one box exists and its edit field is open.
        fieldOpen = made == 1 && boxes(l)[0]->GetEditField() != nullptr;
        // The text goes into the new box's open field.
        wxdriver::Type(typed);
      },
      [&](CPrintLayoutDialog* l) {
        // Ten more clicks after the first box make eleven tries, one past the limit.
        for (int i = 0; i < 10; ++i) ClickPane(l, 'ADDT');
      },
      [&](CPrintLayoutDialog* l) {
        afterEleven = boxes(l).size();
        // At ten boxes the Add button must be disabled.
        addAfterTen = FindPane(l, 'ADDT')->IsEnabled();
        wxdriver::Click(EmptySpot(l));
      },
      [&](CPrintLayoutDialog* l) { ClickPane(boxes(l)[2]); },
      [&](CPrintLayoutDialog* l) {
        // Box 2 must be selected by the click before Backspace can delete it.
        selected = boxes(l)[2]->IsSelected();
        // Backspace deletes the selected box, leaving nine.
        wxdriver::Key(kBackspaceCharCode);
      },
      [&](CPrintLayoutDialog* l) {
        afterDelete = boxes(l).size();
        // Below ten boxes Add is enabled again. The Font button is disabled because the selected
        // box is gone.
        addAfterDelete = FindPane(l, 'ADDT')->IsEnabled();
        fontAfterDelete = FindPane(l, 'FSET')->IsEnabled();
        start = FrameOf(boxes(l)[0]);
        // DragBy takes h then v, so the box moves 40 right and 30 down.
        DragBy(boxes(l)[0], MiddleOf(start), 40, 30);
      },
      [&](CPrintLayoutDialog* l) {
        moved = FrameOf(boxes(l)[0]);
        // Showing page 2 must show none of page 1's boxes.
        ClickPane(l->Strip()->GetThumbnail(2));
      },
      [&](CPrintLayoutDialog* l) {
        // IsCurrent() is compared to 1 and not read as a bool.
        shownPage2 = l->Strip()->GetThumbnail(2)->IsCurrent() == 1;
        onPage2 = boxes(l).size();
        ClickPane(l->Strip()->GetThumbnail(1));
      },
      [&](CPrintLayoutDialog* l) {
        // Back on page 1, the nine boxes must still hold the first box's text and moved frame.
        back = boxes(l).size();
        for (CEditableTextBox* box : boxes(l)) {
          texts.push_back(BoxText(box));
          frames.push_back(FrameOf(box));
        }
        checked = true;
        ClickPane(l, 'BTFN');
      },
  });
  Scan();
  EXPECT_FALSE(HasDialogActions());
  ASSERT_TRUE(checked);
  EXPECT_EQ(1u, made);
  EXPECT_TRUE(fieldOpen) << "a new box is edited in place";
  EXPECT_EQ(10u, afterEleven) << "ten boxes at most";
  EXPECT_FALSE(addAfterTen);
  EXPECT_TRUE(selected);
  EXPECT_EQ(9u, afterDelete) << "backspace deletes the selected box";
  EXPECT_TRUE(addAfterDelete);
  EXPECT_FALSE(fontAfterDelete);
  EXPECT_EQ(start.left + 40, moved.left);
  EXPECT_EQ(start.top + 30, moved.top);
  EXPECT_TRUE(shownPage2);
  EXPECT_EQ(0u, onPage2) << "the boxes are page 1's";
  ASSERT_EQ(9u, back);
  EXPECT_EQ(typed, texts[0]) << "typed text survives the page switch";
  EXPECT_EQ(moved.left, frames[0].left);
  EXPECT_EQ(moved.top, frames[0].top);
}

// The rows and columns of a rendered page whose pixels match (or are dark), within rows
// [top, bottom).
struct Box {
  // Each edge starts past its far end, so with no match right and bottom stay -1. The later checks
  // use right >= 0 to mean "something matched".
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
// Scans rows max(0, top) up to bottom - 1 across the whole width; pixel (x, y) starts at byte (y ×
// w + x) × 3. Right and bottom are exclusive, so one match at x 5, y 7 gives left 5, top 7, right
// 6, bottom 8.
template <class Match>
Box Bounds(const std::vector<UInt8>& rgb, int w, int top, int bottom, Match match) {
  Box b;
  for (int y = std::max(0, top); y < bottom; ++y)
    for (int x = 0; x < w; ++x) {
      if (!match(&rgb[(size_t(y) * w + x) * 3])) continue;
      b.left = std::min(b.left, x), b.top = std::min(b.top, y);
      b.right = std::max(b.right, x + 1), b.bottom = std::max(b.bottom, y + 1);
    }
  return b;
}
Box DarkBounds(const std::vector<UInt8>& rgb, int w, int top, int bottom) {
  // Dark means every channel below 96; the solid black picture passes, and the blue text (blue
  // 255) does not.
  return Bounds(rgb, w, top, bottom, [](const UInt8* p) { return p[0] < 96 && p[1] < 96 && p[2] < 96; });
}

// A page rendered by pdftoppm at `dpi`, as packed RGB.
bool Render(const fs::path& pdf, int dpi, std::vector<UInt8>* rgb, int* w, int* h) {
  // -singlefile makes pdftoppm write stem + ".ppm" with no page number, and the paths are
  // single-quoted for the shell.
  const fs::path stem = pdf.parent_path() / "render";
  if (wxtest::Run("pdftoppm -r " + std::to_string(dpi) + " -singlefile '" + pdf.string() + "' '" + stem.string() + "'") != 0)
    return false;
  std::ifstream in(stem.string() + ".ppm", std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> *w >> *h >> max;
  // Skips the single whitespace byte between the header and the binary pixels.
  in.get();
  // Three bytes per pixel; this returns true only if the magic was P6 and the whole buffer was
  // read.
  rgb->resize(size_t(*w) * *h * 3);
  in.read(reinterpret_cast<char*>(rgb->data()), std::streamsize(rgb->size()));
  return magic == "P6" && in.good();
}

TEST_F(LayoutDialogTest, ThePrintedPageHasThePictureAndTheTextWhereThePageAreaShowsThem) {
  // The three PDF tools must be present.
  WX_REQUIRE_TOOL("pdftoppm");
  WX_REQUIRE_TOOL("pdfinfo");
  WX_REQUIRE_TOOL("qpdf");
  ASSERT_NE(nullptr, Open());
  Rect range{}, picture{}, box{};
  double ratio = 0;
  PMRect paper{}, page{};
  PMResolution dpi{};
  SInt32 width = 0, resolution = 0;
  SInt16 style = 0, size = 0;
  const auto pictureOf = [](CPrintLayoutDialog* l) -> LPane* { return l->Area()->GetPicture(); };
  Run({
      [&](CPrintLayoutDialog* l) {
        // Clears the check box of every thumbnail from page 2 on; the loop stops at the first
        // missing thumbnail. Only page 1 prints.
        for (SInt32 n = 2; CThumbnailPane* t = l->Strip()->GetThumbnail(n); ++n) FindPaneAs<LControl>(t, 'TmCb')->SetValue(0);
        range = PrintableArea(l);
        const Rect f = FrameOf(pictureOf(l));
        // Moves the picture so its top-left lies 15 right of and 10 below the printable area's
        // top-left corner.
        DragBy(pictureOf(l), MiddleOf(f), range.left + 15 - f.left, range.top + 10 - f.top);
      },
      [&](CPrintLayoutDialog* l) { ClickPane(l, 'ADDT'); },
      [&](CPrintLayoutDialog*) { wxdriver::Type("HHHH"); },
      [&](CPrintLayoutDialog* l) { wxdriver::Click(EmptySpot(l)); },
      [&](CPrintLayoutDialog* l) { ClickPane(l->Area()->GetTextBoxes()[0]); },
      [&](CPrintLayoutDialog* l) {
        // Bold, underlined, 24 points, blue, through the font dialog and its colour picker.
        QueueDialogAction([](LWindow* font) { ClickPane(font, 'CBBO'); });
        // Actions are queued in the order they run. The window parameters are named for the font
        // dialog for the first four and for the picker for the last.
        QueueDialogAction([](LWindow* font) { ClickPane(font, 'CBUN'); });
        QueueDialogAction([](LWindow* font) { TypeIntoPane(font, 'EDSZ', "24"); });
        QueueDialogAction([](LWindow* font) { ClickPane(font, 'BTSL'); });
        QueueDialogAction([](LWindow* picker) {
          // Pure blue (0, 0, 255) matches the blue test below: blue above 150, red and green below
          // 100.
          for (const auto& [id, value] : {std::pair<PaneIDT, SInt32>{'Red ', 0}, {'Gren', 0}, {'Blue', 255}})
            FindPaneAs<LControl>(picker, id)->SetValue(value);
        });
        // Two OK answers, one for each dialog that opens from the Font button.
        AnswerNextDialog(msg_OK);
        AnswerNextDialog(msg_OK);
        // 'FSET' opens the font dialog on the selected box.
        ClickPane(l, 'FSET');
      },
      [&](CPrintLayoutDialog* l) {
        CEditableTextBox* b = l->Area()->GetTextBoxes()[0];
        // Recorded before the box moves; expected bold and underlined at 24 points.
        style = b->GetTextTraits().style;
        size = b->GetTextTraits().size;
        const Rect f = FrameOf(b);
        const Rect p = FrameOf(pictureOf(l));
        // Puts the box 30 pixels in from the range's left and 20 below the picture. The printed
        // text then lies wholly in rows below the picture and can be told apart by row.
        DragBy(b, MiddleOf(f), range.left + 30 - f.left, p.bottom + 20 - f.top);
      },
      [&](CPrintLayoutDialog* l) {
        picture = FrameOf(pictureOf(l));
        box = FrameOf(l->Area()->GetTextBoxes()[0]);
        // Printed pixels per screen pixel, used by `printed` below.
        ratio = l->Area()->GetPaper()->GetReSizeRatio();
        width = l->Area()->GetScanData().width;
        // The >> 16 keeps the upper 16 bits, the whole part of the resolution.
        resolution = l->Area()->GetScanData().resolution >> 16;
        LPrintSpec* spec = l->Area()->GetPrintSpec();
        // The session is held while the page format is queried and ends with this step.
        StPrintSession session(*spec);
        PMGetAdjustedPaperRect(spec->GetPageFormat(), &paper);
        PMGetAdjustedPageRect(spec->GetPageFormat(), &page);
        PMGetResolution(spec->GetPageFormat(), &dpi);
        // 'BTPR' prints the checked pages to the folder printer.
        ClickPane(l, 'BTPR');
      },
      [&](CPrintLayoutDialog* l) { ClickPane(l, 'BTFN'); },
  });
  Scan();
  EXPECT_FALSE(HasDialogActions());
  const std::vector<fs::path> prints = Prints();
  // Only page 1 is checked, so one PDF is written.
  ASSERT_EQ(1u, prints.size()) << "only page 1 is checked";
  const fs::path pdf = prints[0];
  // qpdf --check exits 0 for a PDF it finds well formed.
  EXPECT_EQ(0, wxtest::Run("qpdf --check '" + pdf.string() + "' >/dev/null 2>&1"));
  std::string info;
  wxtest::Run("pdfinfo '" + pdf.string() + "'", &info);
  // Page-format units per inch equal the resolution. For example, 2550 units at 300 dpi is 8.5
  // inches, or 612 points.
  const double pointsWide = (paper.right - paper.left) * 72 / dpi.hRes, pointsHigh = (paper.bottom - paper.top) * 72 / dpi.vRes;
  const size_t at = info.find("Page size:");
  ASSERT_NE(std::string::npos, at) << info;
  double w = 0, h = 0;
  // pdfinfo prints "Page size: W x H pts"; both numbers must be read.
  ASSERT_EQ(2, std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h)) << info;
  EXPECT_NEAR(pointsWide, w, 1) << "the page format's paper";
  EXPECT_NEAR(pointsHigh, h, 1);

  std::vector<UInt8> rgb;
  int pw = 0, ph = 0;
  ASSERT_TRUE(Render(pdf, int(dpi.hRes), &rgb, &pw, &ph));
  // A copy is kept in the output folder so the printed page can be looked at.
  fs::copy_file(pdf, wxtest::OutputDir("print-layout") / "layout-page.pdf", fs::copy_options::overwrite_existing);
  // Rendered at the format's resolution a page-format unit is a pixel; the printable area
  // starts at the page rectangle's offset in the paper.
  const double left = page.left - paper.left, top = page.top - paper.top;
  // Maps a screen coordinate to a printed pixel: margin plus distance from the area's origin times
  // ratio. Example: 30 below range.top at ratio 4 with a 50 margin gives 170.
  const auto printed = [&](SInt32 screen, SInt32 origin, double margin) { return margin + (screen - origin) * ratio; };
  // Two pixels above the box's printed top. The picture is searched for above this row and the
  // text from it down.
  const int textTop = int(printed(box.top, range.top, top)) - 2;
  const Box image = DarkBounds(rgb, pw, 0, textTop);
  EXPECT_NEAR(printed(picture.left, range.left, left), image.left, ratio + 1);
  EXPECT_NEAR(printed(picture.top, range.top, top), image.top, ratio + 1);
  // A screen pixel spans ratio printed pixels, plus one for rounding.
  EXPECT_NEAR((picture.right - picture.left) * ratio, image.right - image.left, ratio + 1);
  EXPECT_NEAR((picture.bottom - picture.top) * ratio, image.bottom - image.top, ratio + 1);
  // At 100 % the printed width is width / resolution inches times dpi; for example, 590 / 150 ×
  // 300 = 1180 pixels.
  EXPECT_NEAR(double(width) / resolution * dpi.hRes, image.right - image.left, ratio + 1)
      << "at 100 % the picture prints its pixels at the scan's resolution";
  // Style bits: bold 1 plus underline 4.
  EXPECT_EQ(5, style) << "bold and underlined";
  EXPECT_EQ(24, size);
  const Box text = Bounds(rgb, pw, textTop, ph, [](const UInt8* p) { return p[2] > 150 && p[0] < 100 && p[1] < 100; });
  // right >= 0 means at least one blue pixel was found.
  ASSERT_GE(text.right, 0) << "the box's blue text is printed";
  // With blue failing the dark test, any dark pixel below textTop would be something besides the
  // text.
  EXPECT_LT(DarkBounds(rgb, pw, textTop, ph).right, 0) << "nothing else below the picture";
  // The blue text must lie inside the box's printed frame, within a pixel.
  EXPECT_GE(text.left, printed(box.left, range.left, left) - 1);
  EXPECT_GE(text.top, printed(box.top, range.top, top) - 1);
  EXPECT_LE(text.right, printed(box.right, range.left, left) + 1);
  EXPECT_LE(text.bottom, printed(box.bottom, range.top, top) + 1);
}

// The font dialog edits the box's own settings: it opens again on them, Cancel leaves the box
// as it was, and OK changes only what was changed in it.
TEST_F(LayoutDialogTest, TheFontDialogOpensOnTheBoxsSettingsAndChangesOnlyWhatWasChosen) {
  ASSERT_NE(nullptr, Open());
  // bold starts at -1, so a reading that never happened fails the check.
  struct Shown {
    SInt32 bold = -1;
    std::string size;
  } reopened;
  TextTraitsRecord chosen{}, cancelled{}, underlined{};
  const auto box = [](CPrintLayoutDialog* l) { return l->Area()->GetTextBoxes()[0]; };
  // The font dialog opened by the Font button (the box selected), given `actions`, then answered.
  const auto font = [](CPrintLayoutDialog* l, std::vector<wxframework::DialogAction> actions, MessageT answer) {
    // Queued before the click, as the click opens the dialog that uses them.
    for (auto& action : actions) QueueDialogAction(std::move(action));
    AnswerNextDialog(answer);
    ClickPane(l, 'FSET');
  };
  Run({
      [&](CPrintLayoutDialog* l) { ClickPane(l, 'ADDT'); },
      [&](CPrintLayoutDialog*) { wxdriver::Type("Hello"); },
      [&](CPrintLayoutDialog* l) {
        // Bold and 24 points, then OK.
        font(l, {[](LWindow* f) { ClickPane(f, 'CBBO'); }, [](LWindow* f) { TypeIntoPane(f, 'EDSZ', "24"); }}, msg_OK);
      },
      [&](CPrintLayoutDialog* l) {
        chosen = box(l)->GetTextTraits();
        // Clicked again so the box is selected for the next Font click.
        ClickPane(box(l));
      },
      [&](CPrintLayoutDialog* l) {
        // Reads what the reopened dialog shows, then cancels.
        font(l, {[&](LWindow* f) { reopened = {PaneValue(f, 'CBBO'), PaneText(f, 'EDSZ')}; }}, msg_Cancel);
      },
      [&](CPrintLayoutDialog* l) {
        cancelled = box(l)->GetTextTraits();
        // Selected again for the third Font click.
        ClickPane(box(l));
      },
      [&](CPrintLayoutDialog* l) { font(l, {[](LWindow* f) { ClickPane(f, 'CBUN'); }}, msg_OK); },
      [&](CPrintLayoutDialog* l) {
        // Underline was the only change, so bold and 24 points must remain.
        underlined = box(l)->GetTextTraits();
        ClickPane(l, 'BTFN');
      },
  });
  Scan();
  EXPECT_FALSE(HasDialogActions());
  EXPECT_EQ(1, chosen.style) << "bold";
  EXPECT_EQ(24, chosen.size);
  EXPECT_EQ(1, reopened.bold) << "the dialog opens on the box's bold";
  EXPECT_EQ("24", reopened.size);
  EXPECT_EQ(chosen.style, cancelled.style) << "Cancel keeps the box's font";
  EXPECT_EQ(chosen.size, cancelled.size);
  EXPECT_EQ(chosen.fontNumber, cancelled.fontNumber);
  // 5 is bold (1) plus underline (4).
  EXPECT_EQ(5, underlined.style) << "underline added to bold";
  EXPECT_EQ(24, underlined.size);
  EXPECT_EQ(chosen.fontNumber, underlined.fontNumber);
}

// A job that fails ends the printing with the general failure; the page area is back in the
// dialog as it was, the saved printer held once, and the next print works.
TEST_F(LayoutDialogTest, AFailedPrintJobIsReportedAndTheDialogStaysAsItWas) {
  ASSERT_NE(nullptr, Open());
  // The destructor turns job failures off on any exit from the test body, including a failed
  // ASSERT.
  struct Reset {
    ~Reset() { pmFailJobsAfter(0, noErr); }
  } reset;
  std::string alert;
  LView* home = nullptr;
  SInt32 attachments = -1, attachmentsAfter = -2;
  SDimension16 size{}, sizeAfter{};
  size_t printedAtFailure = 0, printedAfter = 0;
  bool page2Shown = false, checksKept = true;
  int holds = 0;
  Run({
      [&](CPrintLayoutDialog* l) {
        // Pages 1 to 3 stay checked; the rest are cleared.
        for (SInt32 n = 4; CThumbnailPane* t = l->Strip()->GetThumbnail(n); ++n) FindPaneAs<LControl>(t, 'TmCb')->SetValue(0);
        ClickPane(l->Strip()->GetThumbnail(2));
      },
      [&](CPrintLayoutDialog* l) {
        // The area's parent view, attachment count and size before the failing print, to compare
        // afterward.
        home = l->Area()->GetSuperView();
        attachments = l->Area()->GetAttachmentsList()->GetCount();
        l->Area()->GetFrameSize(size);
        // The check below expects page 1 printed and page 2 failed with this setting.
        pmFailJobsAfter(1, kPMGeneralError);
        // The alert's message is recorded, then button 900 closes it.
        QueueDialogAction([&](LWindow* box) {
          alert = PaneText(box, 'TXMS');
          ClickPane(box, 900);
        });
        ClickPane(l, 'BTPR');
      },
      [&](CPrintLayoutDialog* l) {
        printedAtFailure = Prints().size();
        page2Shown = l->Strip()->GetThumbnail(2)->IsCurrent() == 1;
        // &= keeps false once any thumbnail's check differs from "checked exactly for pages 1 to
        // 3".
        for (SInt32 n = 1; CThumbnailPane* t = l->Strip()->GetThumbnail(n); ++n) checksKept &= t->IsChecked() == (n <= 3);
        // Yields -1 unless the area is back under the same parent view, so a lost area fails the
        // check.
        attachmentsAfter = l->Area()->GetSuperView() == home ? l->Area()->GetAttachmentsList()->GetCount() : -1;
        l->Area()->GetFrameSize(sizeAfter);
        // How many holds the saved printer has after the failure.
        holds = PMTestRetainCount(l->SavedPrinter());
        // Failures off for the next print.
        pmFailJobsAfter(0, noErr);
        // Only page 1 stays checked, so this print adds exactly one file, for a total of two.
        for (SInt32 n = 2; n <= 3; ++n) FindPaneAs<LControl>(l->Strip()->GetThumbnail(n), 'TmCb')->SetValue(0);
        ClickPane(l, 'BTPR');
      },
      [&](CPrintLayoutDialog* l) {
        printedAfter = Prints().size();
        ClickPane(l, 'BTFN');
      },
  });
  Scan();
  EXPECT_FALSE(HasDialogActions());
  EXPECT_EQ(wxtest::ResourceText(400, 3), alert);
  EXPECT_EQ(1u, printedAtFailure) << "page 1 printed; page 2 failed, page 3 was not tried";
  EXPECT_TRUE(page2Shown);
  EXPECT_TRUE(checksKept);
  EXPECT_EQ(attachments, attachmentsAfter) << "the page area is back in the dialog with its attachment";
  EXPECT_EQ(size.width, sizeAfter.width);
  EXPECT_EQ(size.height, sizeAfter.height);
  EXPECT_EQ(1, holds) << "the saved printer is held once";
  EXPECT_EQ(2u, printedAfter) << "the next print works";
  EXPECT_EQ(0, PMTestLivePrinters()) << "no printer is left held";
}

// Page setup to landscape: the typed text of the page on show is kept, that page stays on
// show, and every page's picture is back at 100 % on the new paper (a double click, which
// sets 100 %, changes nothing).
TEST_F(LayoutDialogTest, PageSetupToLandscapeKeepsTheTextAndSetsEveryPageTo100Percent) {
  ASSERT_NE(nullptr, Open());
  const auto picture = [](CPrintLayoutDialog* l) -> LPane* { return l->Area()->GetPicture(); };
  // The frame is read at click time, so the double click hits the picture's current middle.
  const auto doubleClick = [](LPane* pane) {
    const Point at = GlobalAt(pane, (FrameOf(pane).left + FrameOf(pane).right) / 2, (FrameOf(pane).top + FrameOf(pane).bottom) / 2);
    wxdriver::Click(at);
    wxdriver::Click(at);
  };
  Rect portrait{}, landscape{}, page2{}, page2Hundred{}, page1{}, page1Hundred{};
  bool page2Shown = false;
  std::vector<std::string> texts;
  Run({
      [&](CPrintLayoutDialog* l) {
        portrait = PrintableArea(l);
        // Page 2 is shown before the page setup, to see that it stays on show.
        ClickPane(l->Strip()->GetThumbnail(2));
      },
      [&](CPrintLayoutDialog* l) { ClickPane(l, 'ADDT'); },
      [&](CPrintLayoutDialog*) { wxdriver::Type("Kept"); },
      [&](CPrintLayoutDialog* l) {
        // Shrunk first, so 100 % is a change.
        const Rect f = FrameOf(picture(l));
        // Grabbing 2 pixels in from the bottom-right corner and dragging up and left shrinks the
        // picture.
        DragBy(picture(l), Point{SInt16(f.bottom - 2), SInt16(f.right - 2)}, -20, -20);
      },
      [&](CPrintLayoutDialog* l) {
        // Chooses landscape, then OK; 'MSET' opens page setup.
        QueueDialogAction([](LWindow* setup) { ClickPane(setup, 'LAND'); });
        AnswerNextDialog(msg_OK);
        ClickPane(l, 'MSET');
      },
      [&](CPrintLayoutDialog* l) {
        landscape = PrintableArea(l);
        page2Shown = l->Strip()->GetThumbnail(2)->IsCurrent() == 1;
        for (CEditableTextBox* box : l->Area()->GetTextBoxes()) texts.push_back(BoxText(box));
        page2 = FrameOf(picture(l));
        // If page setup already set 100 %, this double click leaves the size unchanged.
        doubleClick(picture(l));
      },
      [&](CPrintLayoutDialog* l) {
        page2Hundred = FrameOf(picture(l));
        // Page 1 was not on show during page setup and must be at 100 % as well.
        ClickPane(l->Strip()->GetThumbnail(1));
      },
      [&](CPrintLayoutDialog* l) {
        page1 = FrameOf(picture(l));
        doubleClick(picture(l));
      },
      [&](CPrintLayoutDialog* l) {
        page1Hundred = FrameOf(picture(l));
        ClickPane(l, 'BTFN');
      },
  });
  Scan();
  EXPECT_FALSE(HasDialogActions());
  // The area was taller than wide before and must be wider than tall after.
  EXPECT_LT(portrait.right - portrait.left, portrait.bottom - portrait.top);
  EXPECT_GT(landscape.right - landscape.left, landscape.bottom - landscape.top) << "the paper turned";
  EXPECT_TRUE(page2Shown) << "the page on show stays";
  EXPECT_EQ(std::vector<std::string>{"Kept"}, texts) << "typed text survives page setup";
  // Same size before and after the double click means it was already 100 %.
  EXPECT_EQ(page2Hundred.right - page2Hundred.left, page2.right - page2.left);
  EXPECT_EQ(page2Hundred.bottom - page2Hundred.top, page2.bottom - page2.top);
  EXPECT_EQ(page1Hundred.right - page1Hundred.left, page1.right - page1.left);
  EXPECT_EQ(page1Hundred.bottom - page1Hundred.top, page1.bottom - page1.top);
}

// The print-job dialog's copies and collate land in the Print settings, which preset the
// dialog the next time and are stored when the layout finishes.
TEST_F(LayoutDialogTest, ThePrintJobValuesAreKeptAndPresetTheNextJob) {
  ASSERT_NE(nullptr, Open());
  SInt32 copiesShown = 0, collateShown = -1;
  Run({
      [&](CPrintLayoutDialog* l) {
        // Three copies and one click on collate, then OK.
        QueueDialogAction([](LWindow* job) {
          TypeIntoPane(job, 'COPY', "3");
          ClickPane(job, 'COLL');
        });
        AnswerNextDialog(msg_OK);
        ClickPane(l, 'PSET');
      },
      [&](CPrintLayoutDialog* l) {
        // The second opening records what the dialog is preset to, then cancels.
        QueueDialogAction([&](LWindow* job) {
          copiesShown = PaneValue(job, 'COPY');
          collateShown = PaneValue(job, 'COLL');
        });
        AnswerNextDialog(msg_Cancel);
        ClickPane(l, 'PSET');
      },
      [&](CPrintLayoutDialog* l) { ClickPane(l, 'BTFN'); },
  });
  Scan();
  EXPECT_FALSE(HasDialogActions());
  EXPECT_EQ(3, copiesShown);
  // After the single click in the first job dialog, collate reads 0.
  EXPECT_EQ(0, collateShown);
  // The stored Print record, read after the layout finished.
  WithPrefs([](RecordBytes all) {
    RecordBytes print = PREF_ALL::kPrint.in(all);
    EXPECT_EQ(3u, PREF_PRINT::kCopies.get(print));
    EXPECT_EQ(0, PREF_PRINT::kJobFlag.get(print));
    EXPECT_EQ(1u, PREF_PRINT::kJob312.get(print));
  });
}

// Beside CUPS's printers, the folder printer is a file destination: choosing it in the
// print-job dialog prints at once; a cancelled job prints nothing.
TEST_F(LayoutDialogTest, AJobSentToAFileFromThePrintJobDialogPrintsAtOnce) {
  // A private cupsd under the test's root; the test is skipped, with the reason, if it cannot
  // start.
  printtest::PrivateCupsd cupsd(mRoot / "cupsd");
  if (!cupsd.Started()) GTEST_SKIP() << cupsd.Why();
  // A file queue that writes into queue-output.pdf.
  ASSERT_TRUE(cupsd.AddFileQueue("raw-file", mRoot / "queue-output.pdf"));
  // The old printer environment is destroyed before the new one is made on the private cupsd's
  // socket.
  mPrinter.reset();
  mPrinter = std::make_unique<wxtest::PrinterEnvironment>(mPrints.string(), cupsd.Socket());
  ASSERT_NE(nullptr, Open());
  size_t printedAfterCancel = 99, printedAfterOK = 0;
  const auto chooseTheFolderPrinter = [](LWindow* job) {
    // Picks the last item of the printer popup.
    auto* printers = FindPaneAs<LPopupButton>(job, 'PRTR');
    printers->SetValue(printers->GetMaxValue());
  };
  Run({
      [&](CPrintLayoutDialog* l) {
        // Only page 1 is checked, so an OK prints one file.
        for (SInt32 n = 2; CThumbnailPane* t = l->Strip()->GetThumbnail(n); ++n) FindPaneAs<LControl>(t, 'TmCb')->SetValue(0);
        QueueDialogAction(chooseTheFolderPrinter);
        AnswerNextDialog(msg_Cancel);
        ClickPane(l, 'PSET');
      },
      [&](CPrintLayoutDialog* l) {
        // Cancel must write nothing.
        printedAfterCancel = Prints().size();
        QueueDialogAction(chooseTheFolderPrinter);
        AnswerNextDialog(msg_OK);
        ClickPane(l, 'PSET');
      },
      [&](CPrintLayoutDialog* l) {
        // OK with that printer chosen must write at once, with no Print click.
        printedAfterOK = Prints().size();
        ClickPane(l, 'BTFN');
      },
  });
  Scan();
  EXPECT_FALSE(HasDialogActions());
  EXPECT_EQ(0u, printedAfterCancel);
  ASSERT_EQ(1u, printedAfterOK) << "the checked page, printed without pressing Print";
  // qpdf is needed only for this last check.
  WX_REQUIRE_TOOL("qpdf");
  EXPECT_EQ(0, wxtest::Run("qpdf --check '" + Prints()[0].string() + "' >/dev/null 2>&1"));
}

// The layout step with a disk that is full while it writes the pages: every page fails.
MessageT gFullDiskAnswer = 0;
// Has the signature of the layout procedure, so SetPrintLayoutProc can use it. Writes are capped
// at 0 around the real call, and its answer is kept in gFullDiskAnswer for the test.
MessageT LayoutOnAFullDisk(ResIDT layout, LCommander* super, UInt8 fit, UInt8 isTWAIN, CThreadChecker* watcher,
                           LPrintSpec* spec, RecordBytes print) {
  FSTestSetWriteLimit(0);
  gFullDiskAnswer = CPrintLayoutDialog::PrintLayoutSetting(layout, super, fit, isTWAIN, watcher, spec, print);
  // -1 lifts the write limit once the layout call returns.
  FSTestSetWriteLimit(-1);
  return gFullDiskAnswer;
}

TEST_F(LayoutDialogTest, AScanWhosePagesAllFailToBeWrittenGoesBackWithoutTheLayout) {
  SetPrintLayoutProc(&LayoutOnAFullDisk);
  // The global keeps its value between tests, so it is reset here.
  gFullDiskAnswer = 0;
  bool layoutOpened = false;
  // Whatever the export says is answered; a layout dialog would be finished at once.
  for (int i = 0; i < 12; ++i)
    QueueDialogAction([&](LWindow* window) {
      // A layout dialog, if one opens, is flagged and finished at once. Any other window with a
      // pane 900 is answered by clicking it.
      if (dynamic_cast<CPrintLayoutDialog*>(window)) {
        layoutOpened = true;
        ClickPane(window, 'BTFN');
      } else if (LPane* ok = window->FindPaneByID(900)) {
        ClickPane(ok);
      }
    });
  ASSERT_NE(nullptr, Open());
  // Scan runs the layout procedure installed above.
  Scan();
  // Drops whichever of the twelve actions were not used, so none is left for later tests.
  ClearDialogActions();
  // The layout call must answer msg_Back.
  EXPECT_EQ(MessageT(CPrintLayoutDialog::msg_Back), gFullDiskAnswer);
  EXPECT_FALSE(layoutOpened);
  EXPECT_NE(nullptr, Dialog()) << "back in the Print dialog";
  // No temporary copies may be left behind.
  EXPECT_EQ(0u, TempCopies());
}

}  // namespace
}  // namespace wxapp
