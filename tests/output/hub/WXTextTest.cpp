/*
 * Tests the text helpers of CWXUtility and the CFSConverter class, each against real files in a
 * scratch directory. The helpers covered are: removing an application extension from a name;
 * choosing the name an application is shown by; shortening long PDF names in the current script;
 * fitting a full path into a pixel width; reading the locale's decimal point; converting names to
 * Unicode and renaming files; move-button icons and preference slots; and deactivating windows
 * with UpdateProc. The fixture resets the system script to Roman before and after each test,
 * because several tests switch to Japanese.
 */
#include "output/hub/WXText.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <locale>

#include "prefs/PrefRecords.h"
#include "framework/LException.h"
#include "framework/LWindow.h"
#include "output/hub/CFSConverter.h"
#include "quickdraw/QDOffscreen.h"
#include "quickdraw/QuickDrawText.h"
#include "support/TestEnv.h"
#include "support/ToolboxFiles.h"
#include "tests/output/DialogTestEnv.h"
#include "tests/prefs/PrefsTestEnv.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/TextConvert.h"

namespace {

namespace fs = std::filesystem;
using wxtest::FromP;
using wxtest::SpecOf;
using wxtest::Touch;

// Writes s as a Pascal string into out; s must be 255 bytes or shorter to fit the length byte and
// the Str255.
void ToP(const std::string& s, Str255 out) {
  out[0] = static_cast<unsigned char>(s.size());
  std::memcpy(out + 1, s.data(), s.size());
}

// Each test starts in the Roman script and leaves it so.
class WXText : public ::testing::Test {
 protected:
  // The script is reset in both SetUp and TearDown, so a test that switches to Japanese and fails
  // midway cannot leave that script for the next test.
  void SetUp() override { SetSystemScriptForLanguage('E'); }
  void TearDown() override { SetSystemScriptForLanguage('E'); }
  wxtest::ScratchDir mDir;
};

// Only an exact lower-case ".app" or ".desktop" at the very end is removed, and only once. ".app"
// on its own becomes empty, and "A.app.app" keeps its first ".app".
TEST_F(WXText, RemoveExtensionAppRemovesOnlyATrailingApplicationExtension) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Mail.app", "Mail"},  {"Foo.apple", "Foo.apple"}, {".app", ""},         {"app", "app"},
      {"A.app.app", "A.app"}, {"Mail.APP", "Mail.APP"},   {"", ""},             {"My.app Copy", "My.app Copy"},
      {"Mail.desktop", "Mail"}, {"A.app.desktop", "A.app"}, {"desktop", "desktop"}, {"Mail.desktops", "Mail.desktops"},
  };
  for (const Case& c : cases) {
    Str255 name;
    ToP(c.in, name);
    CWXUtility::RemoveExtensionApp(name);
    EXPECT_EQ(FromP(name), c.out) << c.in;
  }
}

// The Name key of the [Desktop Entry] group is shown, converted from UTF-8 into the Roman script
// (é becomes one byte). A missing Name key or a missing group falls back to the file name without
// ".desktop". Other files are shown by their file name with any ".app" removed.
TEST_F(WXText, AnApplicationIsShownByItsDesktopEntrysNameElseByItsFileName) {
  struct Case {
    const char* file;
    const char* content;
    const char* shown;  // in the Roman script
  } cases[] = {
      {"org.example.Viewer.desktop", "[Desktop Entry]\nType=Application\nName=Photo Viewer\nExec=true\n", "Photo Viewer"},
      {"cafe.desktop", "[Desktop Entry]\nName=Caf\xC3\xA9\nExec=true\n", "Caf\x8E"},
      {"unnamed.desktop", "[Desktop Entry]\nType=Application\nExec=true\n", "unnamed"},
      {"notes.desktop", "no group here", "notes"},
      {"Mail.app", "", "Mail"},
      {"tool", "", "tool"},
  };
  for (const Case& c : cases) {
    // The temporary ofstream is destroyed at the end of this statement, which flushes and closes
    // the file before ApplicationName reads it.
    std::ofstream(mDir.path() / c.file) << c.content;
    Str255 name;
    CWXUtility::ApplicationName(SpecOf(mDir.path() / c.file), name);
    EXPECT_EQ(FromP(name), c.shown) << c.file;
  }
}

// The first `count` characters of UTF-8 text.
std::string FirstCharacters(const std::string& utf8, size_t count) {
  // Each lead byte, meaning any byte whose top bits are not 10, uses up one count. The loop stops
  // on the lead byte of character count+1. For "Café x" with count 4, the lead bytes are at
  // offsets 0, 1, 2, 3 and 5, and the loop stops at 5, giving "Café". A shorter text is returned
  // whole.
  size_t at = 0;
  for (; at < utf8.size(); ++at)
    if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80 && count-- == 0) break;
  return utf8.substr(0, at);
}

// The limit counts characters, not bytes. 27 kanji plus ".pdf" make 31 characters, or 58 Shift-JIS
// bytes, and are kept. Longer names keep their first 30 characters, followed by an ellipsis.
TEST_F(WXText, ALongPDFNameIsShortenedTo31CharactersWithAnEllipsis) {
  const std::string kanji = "\xE6\x97\xA5";  // one character, two bytes in Shift-JIS
  struct Case {
    char language;
    std::string diskName;  // UTF-8
    bool shortened;
  } cases[] = {
      {'E', "0123456789012345678901234567890123456789.pdf", true},
      {'E', "Short.pdf", false},
      {'E', std::string(27, 'a') + ".pdf", false},  // 31 characters
      {'E', std::string(28, 'a') + ".pdf", true},
      {'E', "Caf\xC3\xA9 menu \xC3\xA9t\xC3\xA9 2026 \xC3\xA0 la carte.pdf", true},  // one byte each
      {'J', [&] { std::string s; for (int i = 0; i < 36; ++i) s += kanji; return s + ".pdf"; }(), true},
      {'J', [&] { std::string s = "a"; for (int i = 0; i < 30; ++i) s += kanji; return s + "b.pdf"; }(), true},
      {'J', [&] { std::string s; for (int i = 0; i < 27; ++i) s += kanji; return s + ".pdf"; }(), false},
  };
  for (const Case& c : cases) {
    SetSystemScriptForLanguage(c.language);
    Touch(mDir / c.diskName);
    LStr255 name = CWXUtility::GetPDFAddLongName(SpecOf(mDir / c.diskName));
    std::string back;
    // PStringToUTF8 fails if the cut left half of a two-byte Shift-JIS character at the end.
    ASSERT_TRUE(PStringToUTF8(name, &back)) << "cut inside a character: " << c.diskName;
    EXPECT_EQ(back, c.shortened ? FirstCharacters(c.diskName, 30) + "\xE2\x80\xA6" : c.diskName);
  }
  SetSystemScriptForLanguage('E');
  const std::string roman(40, 'x');
  Touch(mDir / roman);
  // Read raw, without converting back to UTF-8, the ellipsis is the single Roman byte 0xC9 after
  // 30 characters.
  EXPECT_EQ(FromP(CWXUtility::GetPDFAddLongName(SpecOf(mDir / roman))), std::string(30, 'x') + "\xC9");
}

// A name that cannot be converted into the current script is returned unchanged by
// GetPDFAddLongName. GetPSStringTrank leaves its output untouched for such a name and for a
// missing file, and writes only a name it can convert.
TEST_F(WXText, NameOutsideTheScriptFallsBackOrStaysUntouched) {
  const char* chinese = "\xE4\xB8\xAD\xE6\x96\x87.pdf";  // no Mac Roman form
  Touch(mDir / chinese);
  FSSpec spec = SpecOf(mDir / chinese);
  LStr255 name = CWXUtility::GetPDFAddLongName(spec);
  EXPECT_EQ(FromP(name), FromP(spec.name));

  Str255 out;
  ToP("before", out);
  CWXUtility::GetPSStringTrank(spec, out);
  EXPECT_EQ(FromP(out), "before");
  CWXUtility::GetPSStringTrank(SpecOf(mDir / "missing.pdf"), out);
  EXPECT_EQ(FromP(out), "before");

  Touch(mDir / "Caf\xC3\xA9.pdf");
  CWXUtility::GetPSStringTrank(SpecOf(mDir / "Caf\xC3\xA9.pdf"), out);
  EXPECT_EQ(FromP(out), "Caf\x8E.pdf");  // é in Mac Roman
}

// GetFullPathTrank measures text with TextWidth in the current port, so a small GWorld is made the
// port first; the old port and device are restored at the end.
TEST_F(WXText, FullPathShowsFoldersAndTheLongName) {
  GWorldPtr world = nullptr;
  Rect bounds{0, 0, 10, 10};
  ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
  CGrafPtr oldPort;
  GDHandle oldDevice;
  GetGWorld(&oldPort, &oldDevice);
  SetGWorld(world, nullptr);

  fs::create_directories(mDir / "Scans" / "Winter");
  Touch(mDir / "Scans" / "Winter" / "page.jpg");
  for (const fs::path& item : {mDir / "Scans" / "Winter" / "page.jpg", mDir / "Scans" / "Winter"}) {
    SInt16 length = -1;
    Handle h = CWXUtility::GetFullPathTrank(SpecOf(item), 2000, &length);
    ASSERT_NE(h, nullptr) << item;
    EXPECT_EQ(std::string(*h, size_t(length)), item.string());
    // The handle holds one byte more than length, and that byte is a terminating NUL.
    EXPECT_EQ((*h)[length], 0);
    DisposeHandle(h);
  }

  SInt16 length = -1;
  // An 80-pixel limit forces shortening. The middle is removed, so the path still starts with '/'
  // and ends with the file name.
  Handle h = CWXUtility::GetFullPathTrank(SpecOf(mDir / "Scans" / "Winter" / "page.jpg"), 80, &length);
  ASSERT_NE(h, nullptr);
  std::string shown(*h, size_t(length));
  EXPECT_LE(TextWidth(*h, 0, length), 80);
  EXPECT_EQ(shown.back(), 'g');  // cut in the middle: both ends stay
  EXPECT_EQ(shown.front(), '/');
  DisposeHandle(h);

  // A file that does not exist yields no handle and a length of 0.
  h = CWXUtility::GetFullPathTrank(SpecOf(mDir / "nothing-here"), 2000, &length);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(length, 0);

  SetGWorld(oldPort, oldDevice);
  DisposeGWorld(world);
}

TEST_F(WXText, DecimalPointComesFromTheLocale) {
  // Both "C" and a locale that does not exist give '.'.
  EXPECT_EQ(CWXUtility::DecPointCharOfLocale("C"), '.');
  EXPECT_EQ(CWXUtility::DecPointCharOfLocale("xx_NOWHERE.UTF-8"), '.');
}

TEST_F(WXText, DecimalPointIsAskedOnce) {
  // A comma-decimal locale of the test's own: no machine need have it installed.
  const char* comma = "de_DE.UTF-8";
  wxtest::ScratchDir locales;
  // Builds de_DE in the scratch directory, then points LOCPATH at it inside the child process. A
  // child exit code of 2 means that locale could not be loaded.
  wxtest::Run("localedef -c -i de_DE -f UTF-8 '" + (locales.path() / comma).string() + "' >/dev/null 2>&1");
  ASSERT_TRUE(fs::exists(locales.path() / comma / "LC_NUMERIC")) << "localedef made no " << comma;
  // A child process, so that the first call is really the first.
  EXPECT_EXIT(
      {
        // glibc keeps the locale path it read for good: _exit, so that no leak check sees it.
        setenv("LOCPATH", locales.path().c_str(), 1);
        if (CWXUtility::DecPointCharOfLocale(comma) != ',') _exit(2);
        setenv("LC_ALL", comma, 1);
        char first = CWXUtility::GetLocalizedDecPointChar();
        setenv("LC_ALL", "C", 1);
        _exit(first == ',' && CWXUtility::GetLocalizedDecPointChar() == ',' ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The four Roman characters of "Caf\x8E" become four UniChars, which is 8 bytes, with é as U+00E9.
// The caller frees the array with delete[].
TEST_F(WXText, UnicodeNameAndRename) {
  Str255 p;
  ToP("Caf\x8E", p);  // Mac Roman
  long bytes = 0;
  UniChar* units = CWXUtility::ConvertFromPStringToUnicode(LStr255(p), bytes);
  ASSERT_EQ(bytes, 8);
  EXPECT_EQ(units[3], 0x00E9);
  delete[] units;

  Touch(mDir / "Caf\xC3\xA9.tif");
  FSSpec spec = SpecOf(mDir / "Caf\xC3\xA9.tif");
  // Renaming an existing file returns 1 and leaves the file under its UTF-8 name; a file that does
  // not exist returns 0.
  EXPECT_EQ(CWXUtility::RenameFSSpecFile2UniFile(&spec), 1);
  EXPECT_TRUE(fs::exists(mDir / "Caf\xC3\xA9.tif"));
  FSSpec missing = SpecOf(mDir / "gone.tif");
  EXPECT_EQ(CWXUtility::RenameFSSpecFile2UniFile(&missing), 0);
}

TEST_F(WXText, MoveButtonMarksAndSlots) {
  // Tags 2000 to 2003 have icons; 2002 has one only for k4; tags outside that range give 0 for
  // every product.
  const long k4 = 0x1240, k7 = 0x1200, kOther = 0x1100;
  struct Case {
    long tag;
    long icon7, icon4, iconOther;
  } icons[] = {{2000, 400, 400, 400}, {2001, 430, 430, 430}, {2002, 0, 420, 0}, {2003, 410, 410, 410}, {1999, 0, 0, 0},
               {2004, 0, 0, 0}};
  for (const Case& c : icons) {
    EXPECT_EQ(CWXUtility::GetMoveIconNo(c.tag, k7), c.icon7) << c.tag;
    EXPECT_EQ(CWXUtility::GetMoveIconNo(c.tag, k4), c.icon4) << c.tag;
    EXPECT_EQ(CWXUtility::GetMoveIconNo(c.tag, kOther), c.iconOther) << c.tag;
  }

  struct Slot {
    long tag, product;
    long changedOffset;  // -1: nothing stored
  } slots[] = {{2000, k7, 54888}, {2001, k7, 54892}, {2002, k7, -1}, {2002, k4, 54896},
               {2003, k7, 54900}, {2004, k4, -1},    {1000, k4, -1}};
  // A successful store writes 7 as a big-endian 32-bit value at 54888 + 4 × (tag − 2000): for
  // example, tag 2003 writes at 54900. Every other byte of the 0xAB-filled record must stay the
  // same, which is checked by restoring those four bytes and comparing the whole record. Tag 2002
  // is stored only for k4.
  for (const Slot& s : slots) {
    std::vector<uint8_t> before(PREF_ALL::kSize, 0xAB), after = before;
    CWXUtility::SetMove_Button_Popup_Value(RecordBytes(after.data(), after.size()), s.tag, s.product, 7);
    if (s.changedOffset < 0) {
      EXPECT_EQ(after, before) << s.tag;
      continue;
    }
    EXPECT_EQ(BEGetU32(after.data() + s.changedOffset), 7u) << s.tag;
    std::memcpy(after.data() + s.changedOffset, before.data(), 4);
    EXPECT_EQ(after, before) << s.tag;
  }
}

// Built from an FSSpec, the converter provides the file's FSRef and its parent's FSRef. Built from
// an FSRef, it provides an FSSpec with the same name and parID.
TEST_F(WXText, ConverterFillsAllThreeOrThrows) {
  fs::create_directories(mDir / "folder");
  Touch(mDir / "folder" / "a.jpg");
  CFSConverter fromSpec(SpecOf(mDir / "folder" / "a.jpg"));
  UInt8 path[1024];
  ASSERT_EQ(FSRefMakePath(&fromSpec.GetFSRef(), path, sizeof path), noErr);
  EXPECT_EQ(fs::path(reinterpret_cast<char*>(path)), mDir / "folder" / "a.jpg");
  ASSERT_EQ(FSRefMakePath(&fromSpec.GetParentFSRef(), path, sizeof path), noErr);
  EXPECT_EQ(fs::path(reinterpret_cast<char*>(path)), mDir / "folder");

  CFSConverter fromRef(fromSpec.GetFSRef());
  EXPECT_EQ(FromP(fromRef.GetFSSpec().name), "a.jpg");
  EXPECT_EQ(fromRef.GetFSSpec().parID, fromSpec.GetFSSpec().parID);

  try {
    // A missing file throws fnfErr before fromSpec changes, so it keeps the a.jpg it held before.
    fromSpec = SpecOf(mDir / "folder" / "none.jpg");
    FAIL() << "no exception";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), fnfErr);
  }
  EXPECT_EQ(FromP(fromSpec.GetFSSpec().name), "a.jpg");  // unchanged after the failure
}

class UpdateProcTest : public wxtest::DialogTest {};

// UpdateProc deactivates the selected movable modal and the document window alike. A second call,
// with nothing active, leaves both inactive.
TEST_F(UpdateProcTest, DeactivatesTheApplicationsWindows) {
  Rect mainBounds = {60, 60, 200, 400}, dialogBounds = {120, 120, 300, 360};
  auto* mainWindow = new LWindow(mainBounds, reinterpret_cast<ConstStr255Param>("\x04Main"), kDocumentWindowClass, 0, mApp);
  auto* dialog = new LWindow(dialogBounds, reinterpret_cast<ConstStr255Param>("\x04Scan"), kMovableModalWindowClass, 0, mApp);
  mainWindow->Show();
  dialog->Show();
  dialog->Select();
  ASSERT_TRUE(dialog->IsActive());
  CWXUtility::UpdateProc();
  EXPECT_FALSE(dialog->IsActive());
  EXPECT_FALSE(mainWindow->IsActive());
  CWXUtility::UpdateProc();  // again while nothing is active: nothing happens
  EXPECT_FALSE(dialog->IsActive());
  delete dialog;
  delete mainWindow;
}

}  // namespace

// For every test of this binary: fontconfig keeps its configuration, and libdbus (opened by
// SDL on a real screen) its session-bus state, for the life of the process; neither is ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libdbus-1.so\n"; }
