// The Scan-1 and Scan-2 dialogs built from their layouts over a preferences file in a
// scratch root: what their controls show for a stored record, what each control and button
// does to the working record and the target application, and what reaches the file when
// the dialog goes. Every case runs for both dialogs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CCicnButton.h"
#include "app/CEditText.h"
#include "app/CPopupButton.h"
#include "prefs/CPreferences.h"
#include "prefs/LanguageTables.h"
#include "wendrix/DialogClasses.h"
#include "dialogs/file/CScan1DialogBox.h"
#include "dialogs/file/CScan2DialogBox.h"
#include "framework/FrameworkDriver.h"
#include "framework/LEditText.h"
#include "framework/TRegistrar.h"
#include "framework/URegistrar.h"
#include "navigation/NavigationDriver.h"
#include "quickdraw/Appearance.h"
#include "windows/Drag.h"
#include "output/hubdialogs/CFileNameAddPopup.h"
#include "output/hub/WXDialogFlags.h"
#include "support/TestEnv.h"
#include "tests/dialogs/file/FunctionDialogTest.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"
#include "toolbox/Resources.h"
#include "toolbox/TextUtils.h"
#include "windows/TestDriver.h"

namespace {

namespace fs = std::filesystem;
using R = PREF_SCANX;

struct Kind {
  const char* name;
  SInt16 layout;
  const PrefSub<PREF_SCANX>& record;
  ClassIDT classID;
};
const Kind kKinds[] = {
    {"Scan-1", 6000, PREF_ALL::kScan1, 'S1lg'},
    {"Scan-2", 7000, PREF_ALL::kScan2, 'S2lg'},
};

// Reinterprets a C literal whose first byte is its own length as a Pascal string, with no copy.
// For example, "\x07Invoice" is the count 7 followed by the seven characters.
ConstStr255Param P(const char* counted) { return reinterpret_cast<ConstStr255Param>(counted); }

// Each TEST_P runs once per Kind. Open, Edit, FileBytes, Popup, Choose and the other helpers come
// from FunctionDialogTest, and mDialog holds the dialog that Open built.
class CustomScanDialog : public wxtest::FunctionDialogTest<CCustomScanDialogBox>,
                         public ::testing::WithParamInterface<Kind> {
 protected:
  // The base SetUp runs first because mRoot comes from it. Then the apps folder gets one entry for
  // each drop case: an executable script, a desktop entry, a symlink to that entry, a text
  // document and a non-executable file.
  void SetUp() override {
    FunctionDialogTest::SetUp();
    mApps = mRoot / "apps";
    fs::create_directories(mApps);
    Executable(mApps / "Tool");
    std::ofstream(mApps / "Viewer.desktop") << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %F\n";
    // The link points at the desktop entry, so the drop test expects it to be stored under the
    // target's name, "Viewer.desktop".
    fs::create_symlink(mApps / "Viewer.desktop", mApps / "Viewer link");
    std::ofstream(mApps / "notes.txt") << "a document";
    std::ofstream(mApps / "plain") << "not a program";
    // Seeds the values the tests check against. Image mode code 3 shows as item 4, file type 2 as
    // item 2 (JPEG), and resolution item 5 as the starting item. The driver window is off and the
    // target is Tool.
    Edit([&](RecordBytes all) {
      RecordBytes scan = Record(all);
      R::kSource.set(scan, 1);
      R::kImageMode.set(scan, 3);
      R::kFileType.set(scan, 2);
      R::kPaperSize.set(scan, UInt32(Paper_Size_A4));
      R::kResolution.set(scan, 5);
      R::kCheckUION.set(scan, 0);
      R::kTargetApp.set(scan, Spec(mApps / "Tool"));
    });
  }
  // Registers every pane class the two layouts are built from. Both dialog classes are registered,
  // whichever Kind is running.
  void RegisterClasses() override {
    RegisterClass_(CScan1DialogBox);
    RegisterClass_(CScan2DialogBox);
    RegisterClass_(CPopupButton);
    RegisterClass_(CFileNameAddPopup);
    RegisterClass_(CEditText);
    RegisterClass_(CCicnButton);
  }

  // Writes a shell script and gives its owner read, write and execute. The file "plain" gets no
  // execute bit, which is what makes it a refused drop.
  static void Executable(const fs::path& file) {
    std::ofstream(file) << "#!/bin/sh\nexit 0\n";
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  }
  // Failure is reported with EXPECT, not ASSERT, because gtest's ASSERT macros can only return
  // from void functions. On failure the zeroed spec is returned.
  static FSSpec Spec(const fs::path& path) {
    FSSpec spec{};
    EXPECT_EQ(noErr, FSpMakeFromPOSIXPath(path.string(), &spec)) << path;
    return spec;
  }
  // Narrows the whole preferences image to this Kind's record. RecordOffset is where that record
  // starts in the file, and tests use it to tell the record's own bytes from the rest.
  RecordBytes Record(RecordBytes all) const { return GetParam().record.in(all); }
  size_t RecordOffset() const { return GetParam().record.off; }

  CCustomScanDialogBox* Open() { return FunctionDialogTest::Open(GetParam().layout); }
  // Reads the working record rather than the file, so it shows drops, removals and choices before
  // any Apply or Close.
  std::string TargetName() { return PStrToString(R::kTargetApp.get(mDialog->Working()).name); }

  fs::path mApps;
};

// Passes only if the registry table has an entry with this Kind's class ID: 'S1lg' for Scan-1,
// 'S2lg' for Scan-2.
TEST_P(CustomScanDialog, ExecutableRegistersTheDialogUnderItsClass) {
  bool found = false;
  for (const SAppClassEntry& entry : DialogClasses()) found |= entry.classID == GetParam().classID;
  EXPECT_TRUE(found);
}

TEST_P(CustomScanDialog, ShowsItsOwnRecordAndAChangeReachesOnlyThatRecord) {
  // With the film adapter off, the source menu has only one item.
  Edit([&](RecordBytes all) { PREF_SETTING::kFilmAdapter.set(PREF_ALL::kSetting.in(all), 0); });
  const std::vector<uint8_t> before = FileBytes();
  Open();
  EXPECT_EQ(Popup('MODE')->CountMenuItems(), 1);
  EXPECT_EQ(Popup('MODE')->GetMenuID(), GetParam().layout);
  // The popup shows image mode code 3 as item 4.
  EXPECT_EQ(Popup('IMAG')->GetValue(), 4);  // code 3 is item 4
  EXPECT_EQ(Popup('FTYP')->GetValue(), 2);
  EXPECT_EQ(Popup('FTYP')->CountMenuItems(), 3);
  EXPECT_EQ(Text('SCNA'), "Tool");
  EXPECT_FALSE(Text('FOLD').empty());
  Choose('FTYP', 3);
  Close();
  const std::vector<uint8_t> after = FileBytes();
  // The file type is a 32-bit field, and offset + 3 is the byte that holds a small value such as
  // 3. This matches a big-endian word.
  EXPECT_EQ(after[RecordOffset() + R::kFileType.off + 3], 3);
  // Any byte outside [RecordOffset, RecordOffset + kSize) must be unchanged. Bytes inside the
  // record may differ anywhere.
  for (size_t i = 0; i < before.size(); ++i) {
    const bool own = i >= RecordOffset() && i < RecordOffset() + R::kSize;
    if (!own) {
      ASSERT_EQ(before[i], after[i]) << "byte " << i;
    }
  }
}

// With the film adapter on, there are three sources. Source 2 swaps the resolution and image menus
// to layout + 4 and layout + 2, which is 6004 and 6002 for Scan-1. Source 3 disables image,
// resolution and size but leaves the resolution menu as it was, and reports 300 dpi.
TEST_P(CustomScanDialog, FilmAdapterOffersAllThreeSourcesAndTheLastKeepsItsMenus) {
  Edit([](RecordBytes all) { PREF_SETTING::kFilmAdapter.set(PREF_ALL::kSetting.in(all), 1); });
  Open();
  EXPECT_EQ(Popup('MODE')->CountMenuItems(), 3);
  Choose('MODE', 2);
  EXPECT_EQ(Popup('RESL')->GetMenuID(), GetParam().layout + 4);
  EXPECT_EQ(Popup('IMAG')->GetMenuID(), GetParam().layout + 2);
  Choose('MODE', 3);
  EXPECT_FALSE(Popup('IMAG')->IsEnabled());
  EXPECT_FALSE(Popup('RESL')->IsEnabled());
  EXPECT_FALSE(Popup('SIZE')->IsEnabled());
  EXPECT_EQ(Popup('RESL')->GetMenuID(), GetParam().layout + 4);
  EXPECT_EQ(mDialog->Resolution_Value(), 300);
}

// One case of the resolution rule. The size is a pointer to the language table's paper-size
// variable, because its value depends on the language; 0 means the language has no such size.
struct ResolutionRow {
  const char* what;
  UInt32 fileType;
  // A pointer and not a value, because the table's sizes are variables that are only set per
  // language.
  int32_t* size;
  UInt16 customWidth;
  UInt8 driverWindow;
  UInt32 storedItem;
  UInt32 item;
  SInt16 firstDisabled;  // items from here on are disabled; 10 = none
};

// Each row rewrites the record, opens a fresh dialog and checks three things: the stitch flag, the
// stored item after clamping, and which of items 1 to 9 are enabled. For example, PICT on A4
// stored at item 7 comes back as item 6 with items 7 to 9 disabled. On the 11x17 stitch size, a
// stored 7 falls to 4 and items 5 to 9 are disabled.
TEST_P(CustomScanDialog, ResolutionFollowsTheFileTypeSizeAndDriverWindow) {
  const ResolutionRow rows[] = {
      {"PICT on A4: 600 dpi and up off, a stored 600 falls to 400", 1, &Paper_Size_A4, 0, 0, 7, 6, 7},
      {"PICT on letter: at most 481", 1, &Paper_Size_letter, 0, 0, 9, 6, 7},
      {"PICT on the 11x17 stitch size, counted twice: at most 240", 1, &Paper_Size_11X17_Stitch, 0, 0, 7, 4, 5},
      {"the stitch width counts with the driver's window on", 1, &Paper_Size_11X17_Stitch, 0, 1, 7, 4, 5},
      {"a stitch stops at 600 dpi", 2, &Paper_Size_A3_Stitch, 0, 0, 9, 7, 8},
      {"a custom width of 0 sets no limit", 1, &Paper_Size_custom, 0, 0, 9, 9, 10},
      {"JPEG on A4 has every item", 2, &Paper_Size_A4, 0, 0, 9, 9, 10},
  };
  for (const ResolutionRow& row : rows) {
    SCOPED_TRACE(row.what);
    if (*row.size == 0) continue;  // a size this language does not offer
    Edit([&](RecordBytes all) {
      RecordBytes scan = Record(all);
      R::kFileType.set(scan, row.fileType);
      R::kPaperSize.set(scan, UInt32(*row.size));
      // Only the "custom width of 0" row relies on this width. A width of 0 lifts the limit, so
      // every item stays enabled.
      R::kCustomSize.set(scan, row.customWidth, 1000, PrefDocSize::kCentimetre);
      R::kCheckUION.set(scan, row.driverWindow);
      R::kResolution.set(scan, row.storedItem);
    });
    Open();
    // Stitch means the driver window is off and the size is none of A4, letter or custom. Row 4
    // has the driver window on, so its stitch flag is false, yet it gets the same limit as row 3.
    EXPECT_EQ(mDialog->IsStitch(), row.driverWindow == 0 && *row.size != Paper_Size_A4 &&
                                       *row.size != Paper_Size_letter && *row.size != Paper_Size_custom);
    EXPECT_EQ(Word(R::kResolution.off), row.item);
    // Item N is enabled only when N < firstDisabled. With firstDisabled = 10, all nine items are
    // on.
    for (SInt16 item = 1; item <= 9; ++item)
      EXPECT_EQ(Popup('RESL')->ItemIsEnabled(item), item < row.firstDisabled) << "item " << item;
    Close();
  }
}

// Black and white (item 1) forces PICT (item 1) and disables JPEG (item 2). Grey (item 2) brings
// JPEG back. The second half shows that a type the user picks while in black and white, such as
// TIFF, is kept when grey returns, both in the popup and in the record.
TEST_P(CustomScanDialog, BlackAndWhiteWithdrawsJPEGAndGreyBringsItBack) {
  Open();
  Choose('IMAG', 1);
  EXPECT_EQ(Popup('FTYP')->GetValue(), 1);
  EXPECT_FALSE(Popup('FTYP')->ItemIsEnabled(2));
  Choose('IMAG', 2);
  EXPECT_EQ(Popup('FTYP')->GetValue(), 2);
  EXPECT_TRUE(Popup('FTYP')->ItemIsEnabled(2));

  Choose('IMAG', 1);
  Choose('FTYP', 3);  // TIFF chosen in between stays
  Choose('IMAG', 2);
  EXPECT_EQ(Popup('FTYP')->GetValue(), 3);
  EXPECT_EQ(Word(R::kFileType.off), 3u);
}

// The Adobe RGB box is enabled only for JPEG in image mode 4 or 5. It is ticked once before the
// loop, and its stored byte must stay 1 while the other choices enable and disable the box.
// Turning the driver window on afterwards disables the box even for colour JPEG.
TEST_P(CustomScanDialog, AdobeRGBOnlyForColourJPEGAndTheStoredByteOnlyFromItsBox) {
  Open();
  struct Row {
    const char* what;
    SInt32 mode;
    SInt32 type;
    bool enabled;
  } rows[] = {
      {"colour JPEG", 4, 2, true},  {"grey JPEG", 2, 2, false}, {"text JPEG", 3, 2, false},
      {"colour TIFF", 4, 3, false}, {"colour PICT", 4, 1, false}, {"photo JPEG", 5, 2, true},
  };
  Choose('SVAD', 1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Choose('IMAG', row.mode);
    Choose('FTYP', row.type);
    EXPECT_EQ(Pane('SVAD')->IsEnabled(), row.enabled);
    EXPECT_EQ(mDialog->Working().u8(R::kCheckSVAD.off), 1) << "only the box stores its byte";
  }
  Choose('IMAG', 4);
  Choose('FTYP', 2);
  Choose('UION', 1);
  EXPECT_FALSE(Pane('SVAD')->IsEnabled());
}

// The driver window greys the four scan choices but not its own box. On close, the file's byte
// 56347 becomes 2 and the record's driver-window byte becomes 1. Those four bytes at 56344 and
// this Kind's record are the only parts of the file allowed to change.
TEST_P(CustomScanDialog, DriverWindowDisablesTheScanChoicesAndSetsTheExifColourPage) {
  Open();
  Choose('UION', 1);
  EXPECT_FALSE(Popup('MODE')->IsEnabled());
  EXPECT_FALSE(Popup('IMAG')->IsEnabled());
  EXPECT_FALSE(Popup('RESL')->IsEnabled());
  EXPECT_FALSE(Popup('SIZE')->IsEnabled());
  EXPECT_TRUE(Pane('UION')->IsEnabled());
  const std::vector<uint8_t> before = FileBytes();
  Close();
  const std::vector<uint8_t> after = FileBytes();
  EXPECT_EQ(after[56344 + 3], 2);
  EXPECT_EQ(after[RecordOffset() + R::kCheckUION.off], 1);
  for (size_t i = 0; i < before.size(); ++i) {
    const bool own = i >= RecordOffset() && i < RecordOffset() + R::kSize;
    const bool colourPage = i >= 56344 && i < 56348;
    if (!own && !colourPage) {
      ASSERT_EQ(before[i], after[i]) << "byte " << i;
    }
  }
}

// A cancel right after a change leaves the file's file type at 2. The dialog disposes of itself,
// so mDialog is cleared. In the second half, Apply commits type 3 and the name "Invoice" before
// the cancel. Both reach the file, and the name becomes the history's newest entry.
TEST_P(CustomScanDialog, CloseGoesBackToTheCommittedRecordAndApplyCommits) {
  Open();
  Choose('FTYP', 3);
  mDialog->ListenToMessage(msg_Cancel, nullptr);  // the dialog closes itself
  mDialog = nullptr;
  EXPECT_EQ(FileBytes()[RecordOffset() + R::kFileType.off + 3], 2);

  Open();
  Choose('FTYP', 3);
  Pane<LEditText>('FNAM')->SetDescriptor(P("\x07Invoice"));
  mDialog->ListenToMessage('APLY', nullptr);
  mDialog->ListenToMessage(msg_Cancel, nullptr);
  mDialog = nullptr;
  Edit([&](RecordBytes all) {
    RecordBytes scan = Record(all);
    EXPECT_EQ(R::kFileType.get(scan), 3u);
    Str255 name;
    R::kDefaultFileName.get(scan, name);
    EXPECT_EQ(PStrToString(name), "Invoice");
    const UInt32 count = R::kHistory.count(scan);
    ASSERT_GE(count, 1u);
    // The last index, count − 1, is the newest history entry.
    R::kHistory.entry(scan, count - 1, name);
    EXPECT_EQ(PStrToString(name), "Invoice");
  });
}

// The name contains ':' and '/'. Apply raises an alert, which the queued OK answers.
// HasDialogActions being false shows the alert appeared and took the answer. The file must stay
// byte for byte the same.
TEST_P(CustomScanDialog, AnUnusableNameIsRefusedAndNothingStored) {
  Open();
  Pane<LEditText>('FNAM')->SetDescriptor(P("\x04" "a:b/"));
  const std::vector<uint8_t> before = FileBytes();
  wxframework::AnswerNextDialog(msg_OK);
  mDialog->ListenToMessage('APLY', nullptr);
  EXPECT_FALSE(wxframework::HasDialogActions());
  EXPECT_EQ(FileBytes(), before);
}

// Four names Start must refuse: empty, a leading dot, a colon, and blanks only. For each one, the
// alert must appear and no scan may start (sIsQuellaneOpened stays 0). After Close, the record's
// bytes in the file must still equal those taken before the loop.
TEST_P(CustomScanDialog, AnUnusableNameStopsTheStartWithNothingScannedOrStored) {
  const std::string names[] = {"", ".hidden", "a:b", "   "};
  // Copies out just this Kind's record from the file. The long casts make the offsets fit iterator
  // arithmetic.
  auto record = [&] {
    std::vector<uint8_t> all = FileBytes();
    return std::vector<uint8_t>(all.begin() + long(RecordOffset()), all.begin() + long(RecordOffset() + R::kSize));
  };
  const std::vector<uint8_t> before = record();
  for (const std::string& name : names) {
    SCOPED_TRACE("\"" + name + "\"");
    Open();
    Str255 text;
    PStrFromString(name, text);
    Pane<LEditText>('FNAM')->SetDescriptor(text);
    wxframework::AnswerNextDialog(msg_OK);  // the name's alert
    mDialog->ListenToMessage(msg_OK, nullptr);
    EXPECT_FALSE(wxframework::HasDialogActions());
    EXPECT_EQ(CWXUtility::sIsQuellaneOpened, 0);
    Close();
    EXPECT_EQ(record(), before);
  }
}

// Defaults keep the button tag, 2007 here, and cut the three history entries down to one. That
// entry is the first string of the layout's list. It also appears in the name field, and the
// file-type popup follows the restored record.
TEST_P(CustomScanDialog, DefaultsKeepTheButtonTagAndResetTheHistory) {
  Edit([&](RecordBytes all) {
    RecordBytes scan = Record(all);
    R::kTag.set(scan, 2007);
    R::kHistory.setCount(scan, 3);
  });
  Open();
  Choose('FTYP', 3);
  mDialog->ListenToMessage('DFLT', nullptr);
  RecordBytes r = mDialog->Working();
  EXPECT_EQ(R::kTag.get(r), 2007u);
  EXPECT_EQ(R::kHistory.count(r), 1u);
  Str255 name;
  R::kHistory.entry(r, 0, name);
  EXPECT_EQ(PStrToString(name), ListItem(GetParam().layout, 1));
  EXPECT_EQ(Popup('FTYP')->GetValue(), SInt32(R::kFileType.get(r)));
  EXPECT_EQ(Text('FNAM'), ListItem(GetParam().layout, 1));
}

// A stored item no menu has is the factory's by the time the dialog reads it; a count past its
// array is brought into it.
TEST_P(CustomScanDialog, StoredValuesPastTheirMenusAreClamped) {
  // Every value here lies past its menu or array: a history count of 99, type 6, mode 99,
  // resolution 40 and source 9.
  Edit([&](RecordBytes all) {
    RecordBytes scan = Record(all);
    R::kHistory.setCount(scan, 99);
    R::kFileType.set(scan, 6);
    R::kImageMode.set(scan, 99);
    R::kResolution.set(scan, 40);
    R::kSource.set(scan, 9);
  });
  Open();
  EXPECT_EQ(Popup('FTYP')->GetValue(), 2);
  EXPECT_EQ(Word(R::kFileType.off), 2u);
  EXPECT_EQ(Popup('IMAG')->GetValue(), 6);
  EXPECT_LE(Word(R::kResolution.off), 9u);
  // A stored source of 9 lands on the last source the menu offers.
  EXPECT_EQ(Word(R::kSource.off), UInt32(Popup('MODE')->CountMenuItems()));
  // FACB fills the history popup and FACA closes it, as in the history test. With 99 entries
  // claimed, the popup still shows no more than 11.
  mDialog->ListenToMessage('FACB', nullptr);
  EXPECT_LE(Popup('PuFN')->CountMenuItems(), 11);
  mDialog->ListenToMessage('FACA', nullptr);
}

// Entry 0 is "Older" and entry 1 is "Newer", and the current name is "Older". The popup lists the
// newest first, so item 1 is "Newer", and choosing it puts "Newer" in the name field. When the
// popup refills, it marks item 1, the name now current.
TEST_P(CustomScanDialog, HistoryPopupListsNewestFirstAndMarksTheCurrentName) {
  Edit([&](RecordBytes all) {
    RecordBytes scan = Record(all);
    R::kHistory.setEntry(scan, 0, P("\x05Older"));
    R::kHistory.setEntry(scan, 1, P("\x05Newer"));
    R::kHistory.setCount(scan, 2);
    R::kDefaultFileName.set(scan, P("\x05Older"));
  });
  Open();
  mDialog->Show();
  mDialog->Select();
  // The user's click: the popup fills itself as it opens.
  wxframework::ChoosePopupItem(mDialog, 'PuFN', 1);
  wxframework::PumpEvents();
  EXPECT_EQ(Text('FNAM'), "Newer");
  mDialog->ListenToMessage('FACB', nullptr);
  LPopupButton* history = Popup('PuFN');
  ASSERT_EQ(history->CountMenuItems(), 2);
  EXPECT_EQ(history->GetValue(), 1);
  mDialog->ListenToMessage('FACA', nullptr);
}

// Each row drops one file on the centre of the application name and checks the working target
// afterwards. A null "stored" means the target must stay what it was before that drop. The last
// row drops Tool, so the label ends up showing "Tool" again.
TEST_P(CustomScanDialog, DroppedApplicationsBecomeTheTargetOthersAreRefused) {
  Open();
  mDialog->Show();
  mDialog->Select();
  struct Row {
    const char* item;
    const char* stored;  // null: refused
  } rows[] = {
      {"Viewer.desktop", "Viewer.desktop"}, {"Viewer link", "Viewer.desktop"}, {"notes.txt", nullptr},
      {"plain", nullptr},                   {"Tool", "Tool"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.item);
    const std::string before = TargetName();
    Rect frame;
    mDialog->FindPaneByID('SCNA')->CalcPortFrameRect(frame);
    // A Point holds the vertical coordinate first, so the top/bottom midpoint comes before the
    // left/right one.
    Point p{SInt16((frame.top + frame.bottom) / 2), SInt16((frame.left + frame.right) / 2)};
    mDialog->FindPaneByID('SCNA')->PortToGlobalPoint(p);
    wxdriver::DropFiles(p, {(mApps / row.item).string()});
    // Five events are pumped so the drag's enter, track and drop messages get delivered.
    for (int i = 0; i < 5; ++i) mApp->ProcessNextEvent();
    EXPECT_EQ(TargetName(), row.stored ? row.stored : before);
  }
  EXPECT_EQ(Text('SCNA'), "Tool");
}

// What a drag over the dialog shows while it is inside: the copy-arrow cursor, and the
// highlight drawn inside the application's name, 4 pixels in from its frame.
struct DragSeen {
  // The only window whose tracking messages are recorded.
  WindowRef window = nullptr;
  // Set once any in-window tracking message arrives for that window.
  bool inside = false;
  ThemeCursor cursor = kThemeArrowCursor;
  // A whole-window pixel grab, read row by row using width.
  std::vector<UInt32> pixels;
  int width = 0;
};

// A drag tracking handler. It ignores other messages and other windows. Each in-window call
// overwrites the sample, so what is left is the state at the last tracking call.
OSErr WatchDrag(DragTrackingMessage message, WindowRef window, void* refCon, DragRef) {
  auto* seen = static_cast<DragSeen*>(refCon);
  if (message != kDragTrackingInWindow || window != seen->window) return noErr;
  int height = 0;
  seen->inside = true;
  seen->cursor = GetCurrentThemeCursorForTest();
  seen->pixels = wxdriver::WindowPixels(window, &seen->width, &height);
  return noErr;
}

// The window is shown, selected and drawn before the "before" grab, so both grabs show the same
// drawn dialog. Tool is dropped on the name's centre while WatchDrag samples the window. The drop
// must still leave Tool as the target.
TEST_P(CustomScanDialog, AnApplicationDraggedOverShowsTheCopyArrowAndTheHighlightInsideTheName) {
  Open();
  mDialog->Show();
  mDialog->Select();
  mDialog->UpdatePort();
  LPane* name = mDialog->FindPaneByID('SCNA');
  Rect frame;
  name->CalcPortFrameRect(frame);
  DragSeen seen;
  seen.window = mDialog->GetMacWindow();
  ASSERT_EQ(noErr, InstallTrackingHandler(&WatchDrag, seen.window, &seen));
  // An immediately invoked lambda, so this grab's width and height do not overwrite seen.width.
  const std::vector<UInt32> before = [&] {
    int width = 0, height = 0;
    return wxdriver::WindowPixels(seen.window, &width, &height);
  }();
  Point p{SInt16((frame.top + frame.bottom) / 2), SInt16((frame.left + frame.right) / 2)};
  name->PortToGlobalPoint(p);
  wxdriver::DropFiles(p, {(mApps / "Tool").string()});
  for (int i = 0; i < 5; ++i) mApp->ProcessNextEvent();
  // Removed before the ASSERTs, so an early return cannot leave a handler pointing at the local
  // seen.
  RemoveTrackingHandler(&WatchDrag, seen.window);
  ASSERT_TRUE(seen.inside);
  EXPECT_EQ(kThemeCopyArrowCursor, seen.cursor);
  const auto changed = [&](int x, int y) {
    // Pixels are stored row-major: index = y × width + x.
    const size_t at = size_t(y) * size_t(seen.width) + size_t(x);
    return seen.pixels[at] != before[at];
  };
  const int middle = (frame.top + frame.bottom) / 2;
  EXPECT_TRUE(changed(frame.left + 4, middle)) << "the highlight's left edge, 4 pixels in";
  // frame.right is one past the last column. So right − 5 is four pixels in from the right edge,
  // matching left + 4.
  EXPECT_TRUE(changed(frame.right - 5, middle)) << "its right edge";
  EXPECT_FALSE(changed(frame.left, middle)) << "the frame itself stays as it was";
  EXPECT_FALSE(changed(frame.left + 2, middle));
  EXPECT_EQ(TargetName(), "Tool");
}

// Remove asks first. The target is cleared only on OK, and the label then shows the layout's
// second list string. The chooser (SCT2) gets "Editor" selected by a queued action, and OK
// confirms it. Deleting Editor afterwards makes Apply clear the target, and Close stores the empty
// name.
TEST_P(CustomScanDialog, ChooserRemoveAndAVanishedApplication) {
  Open();
  // Remove asks first; Cancel keeps it.
  wxframework::AnswerNextDialog(msg_Cancel);
  mDialog->ListenToMessage('LKDL', nullptr);
  EXPECT_EQ(TargetName(), "Tool");
  wxframework::AnswerNextDialog(msg_OK);
  mDialog->ListenToMessage('LKDL', nullptr);
  EXPECT_EQ(TargetName(), "");
  EXPECT_EQ(Text('SCNA'), ListItem(GetParam().layout, 2));

  // The chooser starts in the user's applications folder.
  std::string folder;
  // With the create flag true, the lookup makes the folder if it is missing, so the script can be
  // written into it.
  ASSERT_EQ(noErr, FindFolderPath(kUserDomain, kApplicationsFolderType, true, &folder));
  Executable(fs::path(folder) / "Editor");
  wxframework::QueueDialogAction([](LWindow* d) { wxnavigation::SelectItem(d, "Editor"); });
  wxframework::AnswerNextDialog(msg_OK);
  mDialog->ListenToMessage('SCT2', nullptr);
  EXPECT_FALSE(wxframework::HasDialogActions());
  EXPECT_EQ(TargetName(), "Editor");
  EXPECT_EQ(Text('SCNA'), "Editor");

  // Removed behind the dialog's back: Apply clears it.
  fs::remove(fs::path(folder) / "Editor");
  mDialog->ListenToMessage('APLY', nullptr);
  EXPECT_EQ(TargetName(), "");
  EXPECT_EQ(Text('SCNA'), ListItem(GetParam().layout, 2));
  Close();
  Edit([&](RecordBytes all) { EXPECT_EQ(R::kTargetApp.get(Record(all)).name[0], 0); });
}

// The label shows the entry's Name= value, "Photo Album", not its file name.
TEST_P(CustomScanDialog, ADesktopEntryIsShownByItsName) {
  std::ofstream(mApps / "org.example.Photos.desktop") << "[Desktop Entry]\nType=Application\nName=Photo Album\nExec=/bin/true %F\n";
  Edit([&](RecordBytes all) { R::kTargetApp.set(Record(all), Spec(mApps / "org.example.Photos.desktop")); });
  Open();
  EXPECT_EQ(Text('SCNA'), "Photo Album");
  Close();
}

// Opening keeps a target whose file is gone, still named "Gone". Linking the main-window button
// checks it and forgets it, and Close writes the empty name.
TEST_P(CustomScanDialog, LinkingTheButtonForgetsAVanishedApplication) {
  Executable(mApps / "Gone");
  Edit([&](RecordBytes all) { R::kTargetApp.set(Record(all), Spec(mApps / "Gone")); });
  fs::remove(mApps / "Gone");
  Open();
  EXPECT_EQ(TargetName(), "Gone");
  mDialog->SetMainWindowButton(nullptr);
  EXPECT_EQ(TargetName(), "");
  Close();
  Edit([&](RecordBytes all) { EXPECT_EQ(R::kTargetApp.get(Record(all)).name[0], 0); });
}

// Command 10 is disabled while sIsQuellaneOpened is set. The flag is reset before the second
// check, so it is 0 again when the test ends.
TEST_P(CustomScanDialog, CommandsAreOffWhileAScanRuns) {
  Open();
  bool enabled = true, usesMark = false;
  UInt16 mark = 0;
  Str255 name{};
  CWXUtility::sIsQuellaneOpened = 1;
  mDialog->FindCommandStatus(10, enabled, usesMark, mark, name);
  EXPECT_FALSE(enabled);
  CWXUtility::sIsQuellaneOpened = 0;
  mDialog->FindCommandStatus(10, enabled, usesMark, mark, name);
  EXPECT_TRUE(enabled);
}

// gtest parameter names may hold only letters, digits and underscores. Dropping the character at
// index 4 turns "Scan-1" into "Scan1".
INSTANTIATE_TEST_SUITE_P(BothScans, CustomScanDialog, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param.name).replace(4, 1, "");
                         });

}  // namespace
