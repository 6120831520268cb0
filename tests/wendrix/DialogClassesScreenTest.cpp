// Every dialog window of the executable, built from its layout by the classes it registers,
// and every help tag of the main window and the preview, in each of the four languages on a
// private Xvfb: a screenshot of each is kept for a person to look at, and each text must show
// whole in the room its control gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "app/CAppearanceApp.h"
#include "app/CEditableCaption.h"
#include "wendrix/DialogClasses.h"
#include "display/Display.h"
#include "framework/FrameworkDriver.h"
#include "framework/HelpTags.h"
#include "framework/LCaption.h"
#include "framework/LCheckBox.h"
#include "framework/LDialogBox.h"
#include "framework/LPopupButton.h"
#include "framework/LPushButton.h"
#include "framework/LRadioButton.h"
#include "framework/LStaticText.h"
#include "framework/LTabsControl.h"
#include "framework/LView.h"
#include "framework/LWindow.h"
#include "framework/TRegistrar.h"
#include "framework/URegistrar.h"
#include "framework/UTextDrawing.h"
#include "framework/UTextTraits.h"
#include "navigation/LNavItemTable.h"
#include "output/hubdialogs/WXAlert.h"
#include "prefs/CPreferences.h"
#include "prefs/LanguageTables.h"
#include "quickdraw/QuickDrawText.h"
#include "support/DialogShot.h"
#include "support/LanguageResources.h"
#include "support/TestEnv.h"
#include "support/Xvfb.h"
#include "toolbox/Resources.h"
#include "toolbox/TextConvert.h"
#include "toolbox/TextUtils.h"
#include "windows/Events.h"
#include "windows/MacWindows.h"
#include "windows/Menus.h"
#include "windows/TestDriver.h"

namespace {

namespace fs = std::filesystem;

// An alert as the program shows it: item of string list 400, its parameter, icon and buttons.
struct SAlert {
  SInt32 item = 0;
  const char* param = "";
  UInt8 icon = 0;
  UInt16 buttons = 0;
};

struct SDialog {
  ResIDT layout;
  const char* name;
  const char* model = "Dremlo Model A";  // a seven-button scanner unless the layout is another's
  SAlert alert = {};                     // item 0: built from its layout alone
};

// Every layout of the resources whose first object is a window.
const SDialog kDialogs[] = {
    {200, "document-size"},
    {300, "pdf-options"},
    {310, "jpeg-options"},
    {320, "tiff-options"},
    {350, "next-page", "Dremlo Model D", {7, "2"}},
    {360, "next-page-button", "Dremlo Model A", {41, "2", 0, 1}},
    {400, "alert", "Dremlo Model A", {31, "Holiday scans.pdf", 1}},
    {500, "preview"},
    {501, "enlarged-preview"},
    {600, "exif"},
    {700, "file-name"},
    {800, "scan-info-tab-1"},
    {801, "scan-info-tab-2"},
    {802, "scan-info-tab-3"},
    {803, "scan-info"},
    {1000, "copy"},
    {1010, "copy-magnification"},
    {1100, "page-layout"},
    {1110, "page-setup"},
    {1111, "print-job"},
    {1120, "chooser"},
    {1200, "font"},
    {2000, "mail"},
    {2100, "mail-application"},
    {3000, "ocr"},
    {4000, "save"},
    {5000, "file", "Dremlo Model D"},
    {5050, "file-tabs"},
    {5100, "favorite-notice"},
    {6000, "scan1"},
    {7000, "scan2"},
    {8000, "settings"},
    {9000, "print"},
    {10000, "button-7-notice"},
    {11000, "stitch"},
};

struct SCase {
  char language;
  SDialog dialog;
};

constexpr char kLanguages[] = {'E', 'F', 'G', 'J'};

std::vector<SCase> Cases() {
  std::vector<SCase> out;
  for (char language : kLanguages)
    for (const SDialog& d : kDialogs) out.push_back({language, d});
  return out;
}

std::string CaseName(const testing::TestParamInfo<SCase>& info) {
  std::string name = std::string(1, info.param.language) + "_" + std::to_string(info.param.dialog.layout) + "_" +
                     info.param.dialog.name;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

std::string Bytes(ConstStr255Param s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

std::string PaneName(const LPane* pane) {
  const PaneIDT id = pane->GetPaneID();
  return std::string("pane '") + char(id >> 24) + char(id >> 16) + char(id >> 8) + char(id) + "'";
}

// The text panes of `view` and below it: the part of each frame its text is drawn in.
void CollectTextAreas(LView* view, std::vector<std::pair<LPane*, Rect>>* out) {
  for (LPane* pane : view->GetSubPanes()) {
    if (auto* sub = dynamic_cast<LView*>(pane)) CollectTextAreas(sub, out);
    if (!pane->IsVisible()) continue;
    Str255 text;
    pane->GetDescriptor(text);
    if (text[0] == 0) continue;
    Rect r;
    pane->CalcPortFrameRect(r);
    if (dynamic_cast<LCheckBox*>(pane) || dynamic_cast<LRadioButton*>(pane)) {
      r.left += 18;  // past the box
    } else if (dynamic_cast<LPushButton*>(pane)) {
      InsetRect(&r, 3, 3);  // inside the frame
    } else if (!dynamic_cast<LCaption*>(pane)) {
      continue;
    }
    out->push_back({pane, r});
  }
}

int Luma(UInt32 p) { return (299 * int((p >> 16) & 0xFF) + 587 * int((p >> 8) & 0xFF) + 114 * int(p & 0xFF)) / 1000; }

// Each text pane whose text area shows no ink, as "pane 'ID' "text"": a text drawn outside
// its area, covered by another pane or missing its glyphs.
std::vector<std::string> UninkedTexts(LWindow* window, const std::vector<UInt32>& pixels, int width, int height) {
  std::vector<std::pair<LPane*, Rect>> areas;
  CollectTextAreas(window, &areas);
  std::vector<std::string> out;
  for (const auto& [pane, r] : areas) {
    const int left = std::max<int>(r.left, 0), right = std::min<int>(r.right, width);
    const int top = std::max<int>(r.top, 0), bottom = std::min<int>(r.bottom, height);
    int lightest = 0, darkest = 255;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const int l = Luma(pixels[size_t(y) * size_t(width) + size_t(x)]);
        lightest = std::max(lightest, l);
        darkest = std::min(darkest, l);
      }
    if (lightest - darkest >= 48) continue;
    Str255 text;
    pane->GetDescriptor(text);
    std::string utf8;
    ScriptToUTF8(Bytes(text), &utf8, GetSystemScript());
    out.push_back(PaneName(pane) + " \"" + utf8 + "\" shows no ink");
  }
  return out;
}

// A text as a control draws it: in the font of its traits, on one line of `width` pixels, or
// broken over lines of that width within `height`.
struct TextRoom {
  LPane* pane;
  std::string text;  // in the script of the language
  ResIDT traits;
  SInt16 width, height;
  bool wraps;
};

// The texts of the visible controls of `view` and below it, each with its room: the titles
// of push buttons, check boxes and radio buttons, captions and static texts, and every item
// of each popup menu, which the popup shows once chosen.
void CollectTextRooms(LView* view, std::vector<TextRoom>* out) {
  for (LPane* pane : view->GetSubPanes()) {
    if (!pane->IsVisible()) continue;
    if (auto* sub = dynamic_cast<LView*>(pane)) CollectTextRooms(sub, out);
    Str255 text;
    pane->GetDescriptor(text);
    SDimension16 size;
    pane->GetFrameSize(size);
    if (auto* push = dynamic_cast<LPushButton*>(pane)) {
      const SInt16 width = SInt16(size.width - 2 * push->TitleInset());
      out->push_back({pane, Bytes(text), push->GetTextTraitsID(), width, size.height, false});
    } else if (auto* box = dynamic_cast<LCheckBox*>(pane)) {
      out->push_back({pane, Bytes(text), box->GetTextTraitsID(), SInt16(size.width - 18), size.height, false});
    } else if (auto* popup = dynamic_cast<LPopupButton*>(pane)) {
      Rect room;
      popup->CalcItemTextRect(room);
      for (SInt16 item = 1; item <= popup->CountMenuItems(); ++item) {
        popup->GetMenuItemText(item, text);
        const SInt16 width = SInt16(room.right - room.left);
        out->push_back({pane, Bytes(text), popup->GetTextTraitsID(), width, size.height, false});
      }
    } else if (dynamic_cast<CEditableCaption*>(pane)) {
      continue;  // the user's own text, which scrolls
    } else if (auto* caption = dynamic_cast<LCaption*>(pane)) {
      const bool wraps = dynamic_cast<LStaticText*>(pane) != nullptr;
      out->push_back({pane, Bytes(text), caption->GetTextTraitsID(), size.width, size.height, wraps});
    }
  }
}

// Why the text does not show whole in its room in the current port; empty when it does.
std::string Cut(const TextRoom& room) {
  if (room.text.empty()) return "";
  UTextTraits::SetPortTextTraits(room.traits);
  const SInt16 width = TextWidth(room.text.data(), 0, SInt16(room.text.size()));
  if (!room.wraps)
    return width <= room.width ? "" : std::to_string(width) + " pixels wide in " + std::to_string(room.width);
  FontInfo info;
  GetFontInfo(&info);
  const int lines = UTextDrawing::CountLines(room.text.data(), SInt32(room.text.size()), room.width);
  // The last line may reach below its room by its descent and leading.
  const int height = lines * (info.ascent + info.descent + info.leading) - info.descent - info.leading;
  return height <= room.height ? "" : std::to_string(lines) + " lines in " + std::to_string(room.height) + " pixels";
}

// Each text of the window that does not show whole, as "pane 'ID' "text" why".
std::vector<std::string> CutTexts(LWindow* window) {
  std::vector<TextRoom> rooms;
  CollectTextRooms(window, &rooms);
  window->FocusDraw();
  std::vector<std::string> out;
  for (const TextRoom& room : rooms) {
    const std::string why = Cut(room);
    if (why.empty()) continue;
    std::string utf8;
    ScriptToUTF8(room.text, &utf8, GetSystemScript());
    out.push_back(PaneName(room.pane) + " \"" + utf8 + "\" is cut: " + why);
  }
  return out;
}

// The dialog's controls that stand past the right edge of its default button, which ends the
// row of buttons along its bottom and so the column every control keeps to (a tab strip spans
// the panels it switches).
std::vector<std::string> PanesPastTheButtons(LWindow* window) {
  auto* box = dynamic_cast<LDialogBox*>(window);
  LPane* button = box ? box->FindPaneByID(box->GetDefaultButtonID()) : nullptr;
  std::vector<std::string> out;
  if (!button) return out;
  Rect edge;
  button->CalcPortFrameRect(edge);
  for (LPane* pane : window->GetSubPanes()) {
    Rect r;
    pane->CalcPortFrameRect(r);
    const bool control = dynamic_cast<LControl*>(pane) && !dynamic_cast<LTabsControl*>(pane);
    if (!pane->IsVisible() || !control || r.right <= edge.right) continue;
    out.push_back(PaneName(pane) + " ends at " + std::to_string(r.right) + ", the default button at " +
                  std::to_string(edge.right));
  }
  return out;
}

// Push buttons and other texts less than kGap pixels apart, one above the other (a label
// stands close above what it names).
constexpr int kGap = 6;
std::vector<std::string> CrowdedTexts(LWindow* window) {
  std::vector<TextRoom> rooms;
  CollectTextRooms(window, &rooms);
  std::map<LPane*, Rect> panes;
  for (const TextRoom& room : rooms)
    if (!room.text.empty()) room.pane->CalcPortFrameRect(panes[room.pane]);
  std::vector<std::string> out;
  for (const auto& [upper, a] : panes)
    for (const auto& [lower, b] : panes) {
      const bool sameColumns = a.left < b.right && b.left < a.right;
      const bool button = dynamic_cast<LPushButton*>(upper) || dynamic_cast<LPushButton*>(lower);
      if (upper == lower || !button || !sameColumns || a.bottom > b.top || b.top - a.bottom >= kGap) continue;
      out.push_back(PaneName(upper) + " ends " + std::to_string(b.top - a.bottom) + " pixels above " + PaneName(lower));
    }
  return out;
}

// The program's windows in one language on the private X screen, the preferences naming a
// scanner of the given model.
class InLanguage : public testing::Test {
 protected:
  static void SetUpTestSuite() { sDir = new wxtest::ScratchDir; }
  static void TearDownTestSuite() {
    delete sDir;
    sDir = nullptr;
    sErrors.clear();
  }
  static fs::path ResourceFile(char letter) { return sDir->path() / (std::string(1, letter) + ".rsrc"); }
  // The language's resources, compiled at its first row: "" or what the compiler said.
  static const std::string& Compiled(char letter) {
    if (!sErrors.count(letter))
      sErrors[letter] = wxtest::CompileLanguageResources(WX_RESCOMP_PATH, letter, ResourceFile(letter));
    return sErrors[letter];
  }

  void Enter(char letter, const char* scannerModel) {
    WX_REQUIRE_TOOL("xdpyinfo");
    WX_REQUIRE_TOOL("convert");
    WX_REQUIRE_XVFB();
    ASSERT_EQ(Compiled(letter), "") << letter;
    setenv("WENDRIX_ROOT", mRoot.path().c_str(), 1);
    DpyUseHeadless();
    DpyClearInput();
    FlushEvents(everyEvent, 0);
    // Texts are in the script of the language and are drawn in it.
    SetSystemScriptForLanguage(letter);
    mResFile = OpenApplicationResFile(ResourceFile(letter).string());
    ASSERT_NE(mResFile, -1);
    SelectLanguageFromResources();
    {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      RecordBytes setting = PREF_ALL::kSetting.in(prefs.PrefAll());
      Str255 model;
      PStrFromString(scannerModel, model);
      PREF_SETTING::kModelName.set(setting, model);
      PREF_SETTING::kTWAIN.set(setting, 1);
      PREF_SETTING::kCheckDone.set(setting, 1);
    }
    mApp = new CAppearanceApp(DialogClasses());
    // A chooser registers its item list when it is made.
    RegisterClass_(LNavItemTable);
    ASSERT_TRUE(DpyUseScreen());
  }
  void TearDown() override {
    wxframework::ClearDialogActions();
    HMHideTag();
    delete mApp;
    URegistrar::UnregisterAll();
    if (mResFile != -1) {
      // Menus are kept by ID for the life of the program; the next language loads its own.
      for (SInt16 i = 1; i <= Count1Resources('MENU'); ++i) {
        SInt16 id = 0;
        ResType type = 0;
        Str255 name;
        GetResInfo(Get1IndResource('MENU', i), &id, &type, name);
        DisposeMenu(GetMenu(id));
      }
      CloseResFile(mResFile);
    }
    DpyUseHeadless();
    DpyClearInput();
    FlushEvents(everyEvent, 0);
    SetSystemScriptForLanguage('E');
    unsetenv("WENDRIX_ROOT");
  }

  static wxtest::ScratchDir* sDir;
  static std::map<char, std::string> sErrors;
  wxtest::ScratchDir mRoot;
  CAppearanceApp* mApp = nullptr;
  SInt16 mResFile = -1;
};

wxtest::ScratchDir* InLanguage::sDir = nullptr;
std::map<char, std::string> InLanguage::sErrors;

class EveryDialog : public InLanguage, public testing::WithParamInterface<SCase> {
 protected:
  void SetUp() override { Enter(GetParam().language, GetParam().dialog.model); }
};

TEST_P(EveryDialog, ShowsOnTheScreenAsItDrewItselfWithEveryTextWholeAndInked) {
  const SCase& c = GetParam();
  const std::string area = std::string("every-dialog/") + c.language;
  const std::string shot = std::to_string(c.dialog.layout) + "-" + c.dialog.name + ".png";
  bool checked = false;
  auto check = [&](LWindow* dialog) {
    checked = true;
    EXPECT_EQ(0, wxtest::ShootDialog(dialog, area, shot)) << "the screen does not show what the dialog drew";
    int width = 0, height = 0;
    const std::vector<UInt32> pixels = wxdriver::WindowPixels(dialog->GetMacWindow(), &width, &height);
    for (const std::string& blank : UninkedTexts(dialog, pixels, width, height)) ADD_FAILURE() << blank;
    for (const std::string& cut : CutTexts(dialog)) ADD_FAILURE() << cut;
    for (const std::string& stray : PanesPastTheButtons(dialog)) ADD_FAILURE() << stray;
    for (const std::string& crowded : CrowdedTexts(dialog)) ADD_FAILURE() << crowded;
  };
  const SAlert& alert = c.dialog.alert;
  if (alert.item != 0) {
    Str255 param;
    PStrFromString(alert.param, param);
    wxframework::QueueDialogAction(check);
    wxframework::AnswerNextDialog(msg_OK);
    CWXUtility::Show_Error(c.dialog.layout, mApp, 400, alert.item, 1, alert.icon, param, alert.buttons);
  } else {
    LWindow* dialog = LWindow::CreateWindow(c.dialog.layout, mApp);
    ASSERT_NE(dialog, nullptr);
    dialog->Show();
    check(dialog);
    delete dialog;
  }
  EXPECT_TRUE(checked) << "the dialog did not open";
}

INSTANTIATE_TEST_SUITE_P(Table, EveryDialog, testing::ValuesIn(Cases()), CaseName);

// The help tags: the main window's (string list 10001: its buttons, the scanner-button marks,
// help) and the preview's (10003).
constexpr SInt16 kToolTipLists[] = {10001, 10003};
constexpr SInt16 kFileToolTip = 9;
// A tag's margin either side of its text.
constexpr SInt16 kTagInset = 6;

class EveryToolTip : public InLanguage, public testing::WithParamInterface<char> {
 protected:
  void SetUp() override { Enter(GetParam(), "Dremlo Model A"); }
};

// The help tag shown now.
WindowRef ShownTag() {
  for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w)) {
    WindowClass windowClass = 0;
    if (GetWindowClass(w, &windowClass) == noErr && windowClass == kHelpWindowClass) return w;
  }
  return nullptr;
}

// Each help tag is as tall as the lines its text needs at its width, so that the text shows
// whole; the File button's tag is kept as a screenshot.
TEST_P(EveryToolTip, ShowsItsTextWhole) {
  const std::string area = std::string("every-dialog/") + GetParam();
  for (SInt16 list : kToolTipLists) {
    Handle strings = GetResource('STR#', list);
    ASSERT_NE(strings, nullptr) << list;
    const SInt16 count = SInt16(UInt8((*strings)[0]) << 8 | UInt8((*strings)[1]));
    for (SInt16 item = 1; item <= count; ++item) {
      SCOPED_TRACE(std::to_string(list) + "/" + std::to_string(item));
      HMHelpContentRec tag{};
      tag.version = kMacHelpVersion;
      tag.absHotRect = Rect{200, 300, 260, 360};
      tag.content[kHMMinimumContentIndex].contentType = kHMStringResContent;
      tag.content[kHMMinimumContentIndex].u.tagStringRes = {list, item};
      ASSERT_EQ(HMDisplayTag(&tag), noErr);
      Str255 text;
      HMCurrentTagText(text);
      WindowRef shown = ShownTag();
      if (text[0] == 0 || !shown) continue;
      Rect bounds;
      GetWindowBounds(shown, kWindowContentRgn, &bounds);
      SetPortWindowPort(shown);
      const SInt16 room = SInt16(bounds.right - bounds.left - 2 * kTagInset);
      const int lines = UTextDrawing::CountLines(text + 1, text[0], room);
      FontInfo info;
      GetFontInfo(&info);
      std::string utf8;
      ScriptToUTF8(Bytes(text), &utf8, GetSystemScript());
      EXPECT_LE(lines * (info.ascent + info.descent + info.leading), bounds.bottom - bounds.top)
          << "\"" << utf8 << "\" needs " << lines << " lines";
      if (list == 10001 && item == kFileToolTip) {
        EXPECT_EQ(0, wxtest::ShootMacWindow(shown, area, "tool-tip-file.png")) << "the screen does not show the tag";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EveryToolTip, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<char>& info) { return std::string(1, info.param); });

}  // namespace
