// Mail runs against the scriptable fake source, where a fault must be provoked: noisy pages
// whose JPEG is far larger than the estimate, a disk that fills in the middle of a multi-page
// run, and a run PDF that can no longer be appended to. Pages already written are never lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "FakeScript.h"
#include "tests/scanner/TestPlugIn.h"
#include "app/CCicnButton.h"
#include "app/CEditText.h"
#include "app/CPopupButton.h"
#include "app/CTextTable.h"
#include "preview/CExifDialog.h"
#include "preview/CPrevPrevView.h"
#include "preview/CPrevPrevWindow.h"
#include "preview/CPreviewDialog.h"
#include "preview/CPreviewView.h"
#include "prefs/CPreferences.h"
#include "prefs/LanguageTables.h"
#include "dialogs/file/CMailDialogBox.h"
#include "framework/FrameworkDriver.h"
#include "framework/LControl.h"
#include "framework/LThread.h"
#include "framework/TRegistrar.h"
#include "framework/URegistrar.h"
#include "output/hub/WXDialogFlags.h"
#include "output/hubdialogs/CFileNameAddPopup.h"
#include "scanner/CTWAIN.h"
#include "scanner/ScanTestSupport.h"
#include "support/TestEnv.h"
#include "tests/output/DialogTestEnv.h"
#include "tests/support/HeadlessApp.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/Files.h"
#include "toolbox/MacMemory.h"
#include "toolbox/Resources.h"
#include "toolbox/TextUtils.h"
#include "windows/MacWindows.h"

namespace fs = std::filesystem;

namespace {

using wxtest::Quote;

// A colour picture of random pixels, which JPEG cannot make small.
void WriteNoise(const fs::path& path, int width, int height) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  // A fixed seed gives the same picture on every run, so how far the resolution has to drop to fit
  // the limit is repeatable.
  std::mt19937 random(7);
  // One row holds three bytes (red, green, blue) per pixel; the size_t cast makes the
  // multiplication happen in size_t rather than int.
  std::vector<char> row(size_t(width) * 3);
  for (int y = 0; y < height; ++y) {
    // Each byte of the row takes the low eight bits of the next random number, so every sample is
    // anywhere in 0 to 255.
    for (char& byte : row) byte = char(random() & 0xFF);
    out.write(row.data(), std::streamsize(row.size()));
  }
}

// Each test builds the mail dialog from its resources, sets a fake scanner script and mail
// preferences, starts a scan and then checks the files and the program logs it leaves behind.
class MailRunFakeSource : public wxtest::HeadlessApp {
 protected:
  using R = PREF_MAIL;

  // Runs once for the whole suite, before any test, so every scan in it reaches the scriptable
  // fake source.
  static void SetUpTestSuite() { wxfake::UseFakeSource(); }
  void SetUp() override {
    // The scratch root is exported before the base set-up runs, and it is unset only after the
    // base tear-down.
    setenv("WENDRIX_ROOT", mRoot.path().c_str(), 1);
    fs::create_directories(mOut);
    for (const char* name : {"post", "opener"}) {
      const fs::path program = mRoot / name;
      // Each program is a shell script that appends its arguments as one line to "<name>.log"
      // beside it; that log is how the tests see what was handed on.
      std::ofstream(program) << "#!/bin/sh\necho \"$@\" >> '" << program.string() << ".log'\n";
      // owner_all includes execute permission, so the script can be launched as a program.
      fs::permissions(program, fs::perms::owner_all);
    }
    setenv("WX_OPENER", (mRoot / "opener").c_str(), 1);
    wxtest::HeadlessApp::SetUp();
    SelectLanguageFromResources();
    // The TWAIN host is set only after the base set-up has run.
    CTWAIN::SetApplicationHost(mApp);
  }
  void TearDown() override {
    // A dialog left open by a failed or still-open test is deleted here, so it does not leak into
    // the next test.
    if (Dialog()) delete Dialog();
    // Queued actions can hold pointers to a test's local vectors, so none may outlive that test.
    wxframework::ClearDialogActions();
    // -1 lifts the write limit that a test may have set.
    FSTestSetWriteLimit(-1);
    CTWAIN::SetApplicationHost(nullptr);
    // A run that never ended would leave this flag at 1, and the next test's event loop would see
    // a scan as still running.
    CWXUtility::sIsQuellaneOpened = 0;
    wxtest::HeadlessApp::TearDown();
    unsetenv("WX_OPENER");
    unsetenv("WENDRIX_ROOT");
  }
  // Registers every pane and window class that the mail dialog, the preview and the EXIF windows
  // are built from, so CreateWindow can build them from resources.
  void RegisterClasses() override {
    RegisterClass_(CMailDialogBox);
    RegisterClass_(CPopupButton);
    RegisterClass_(CEditText);
    RegisterClass_(CCicnButton);
    RegisterClass_(CFileNameAddPopup);
    RegisterClass_(CPreviewDialog);
    RegisterClass_(CPreviewView);
    RegisterClass_(CTextTable);
    RegisterClass_(CExifDialog);
    RegisterClass_(CPrevPrevWindow);
    RegisterClass_(CPrevPrevView);
  }

  // The fake source's whole page, written as `type` within size-limit item `limit`.
  void Configure(UInt32 type, UInt32 limit = 4) {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    RecordBytes all = prefs.PrefAll();
    RecordBytes setting = PREF_ALL::kSetting.in(all);
    Str255 text;
    PStrFromString("Dremlo Model A", text);
    PREF_SETTING::kModelName.set(setting, text);
    PREF_SETTING::kTWAIN.set(setting, 1);
    RecordBytes mail = PREF_ALL::kMail.in(all);
    // Only the fields named here change; the rest of the stored record stays as it was.
    R::kSetting0.set(mail, 3);
    R::kSetting4.set(mail, 1);
    R::kPaperSize.set(mail, UInt32(IS_J ? 13 : 8));
    R::kCustomSize.set(mail, 200, 150, PrefDocSize::kCentimetre);
    R::kSetting12.set(mail, limit);
    R::kSetting16.set(mail, type);
    // All three checks start off; a test turns on the driver window (kCheckUION) or the preview
    // (kCheckAIRE) itself, after calling Configure.
    R::kCheckUION.set(mail, 0);
    R::kCheckDYIN.set(mail, 0);
    R::kCheckAIRE.set(mail, 0);
    PStrFromString("Trip", text);
    // The run PDF takes this name, which is why tests look for "Trip.PDF" in the output folder.
    R::kDefaultFileName.set(mail, text);
    R::kFolder.set(mail, wxscan::FolderSpec(mOut));
    // The mail application is the "post" script, so post.log records every file handed on.
    R::kMailApp.set(mail, wxscan::FolderSpec(mRoot / "post"));
    RecordBytes pdf = R::kPDF.in(mail);
    StPDFDialog::kLanguageOption.set(pdf, 0);
    StPDFDialog::kOptionCBCR.set(pdf, 0);
    StPDFDialog::kOptionCBXT.set(pdf, 0);
    // Both flags follow the type: types 1 and 2 give 0 and 0, type 3 gives 1 and 0, and type 4
    // gives 1 and 1.
    StPDFDialog::kUnused4.set(pdf, type >= 3 ? 1 : 0);
    StPDFDialog::kUnused8.set(pdf, type == 4 ? 1 : 0);
  }

  // Walks the whole window list and returns the first mail dialog it finds, or nullptr; tests use
  // it to learn whether a run closed the dialog.
  static CMailDialogBox* Dialog() {
    for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w))
      if (auto* dialog = dynamic_cast<CMailDialogBox*>(LWindow::FetchWindowObject(w))) return dialog;
    return nullptr;
  }
  void Run() {
    // Window resource 2000 is the mail dialog; the ASSERT catches a resource that builds some
    // other window or none.
    auto* dialog = dynamic_cast<CMailDialogBox*>(LWindow::CreateWindow(2000, mApp));
    ASSERT_NE(dialog, nullptr);
    dialog->Show();
    // Sending msg_OK acts as a press of the OK button and starts the scan.
    dialog->ListenToMessage(msg_OK, nullptr);
    // The flag must already be 1 when ListenToMessage returns, so the scan has to start
    // synchronously.
    ASSERT_EQ(CWXUtility::sIsQuellaneOpened, 1) << "the scan did not start";
    // Pumps events and yields to the scan thread until the flag drops to 0, giving up after 1200
    // rounds.
    for (int i = 0; i < 1200 && CWXUtility::sIsQuellaneOpened == 1; ++i) {
      mApp->ProcessNextEvent();
      LThread::Yield();
    }
    ASSERT_EQ(CWXUtility::sIsQuellaneOpened, 0) << "the scan never ended";
  }
  // Every dialog that shows notes its message; `answers` answer them in order.
  void Answer(const std::vector<MessageT>& answers, std::vector<std::string>* texts) {
    for (MessageT answer : answers) {
      // Each recording action is queued before its answer, so every text is taken from the dialog
      // that answer closes; a dialog without a 'TXMS' pane records "".
      wxframework::QueueDialogAction([texts](LWindow* d) {
        texts->push_back(wxframework::FindPane(d, 'TXMS') ? wxframework::PaneText(d, 'TXMS') : "");
      });
      wxframework::AnswerNextDialog(answer);
    }
  }
  fs::path TempFolder() {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    return wxscan::PathOf(PREF_SETTING::kTempFolder.get(PREF_ALL::kSetting.in(prefs.PrefAll())));
  }
  // Lists a folder without recursion, and a missing folder gives an empty list. The extension must
  // match exactly: ".PDF" does not match "report.pdf".
  std::vector<fs::path> In(const fs::path& folder, const std::string& extension = "") {
    std::vector<fs::path> files;
    if (!fs::exists(folder)) return files;
    for (const auto& e : fs::directory_iterator(folder))
      if (extension.empty() || e.path().extension() == extension) files.push_back(e.path());
    return files;
  }
  std::string Log(const char* program) {
    // Waits until the script has created its log, then returns the whole file, one line per
    // launch.
    wxtest::WaitUntil([&] { return fs::exists(mRoot / (std::string(program) + ".log")); });
    std::ifstream in(mRoot / (std::string(program) + ".log"));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  wxtest::ScratchDir mRoot, mScript;
  // mRoot is declared before mOut, so it is already built when mOut is computed from it.
  fs::path mOut = mRoot / "out";
};

TEST_F(MailRunFakeSource, ANoisyPageIsWrittenAgainAtALowerResolutionUntilItFits) {
  WX_REQUIRE_TOOL("djpeg");
  WX_REQUIRE_TOOL("exiftool");
  const fs::path noise = mScript.path() / "noise.ppm";
  WriteNoise(noise, 900, 1200);
  wxfake::WriteFakeScript(mScript.path(), "name=Dremlo Model A\ndepth=24\nres=300\nimage=" + noise.string());
  // File type 1 with size-limit item 2; the noise is scanned at 300 dpi.
  Configure(1, 2);
  Run();
  const std::vector<fs::path> written = In(mOut);
  ASSERT_EQ(written.size(), 1u);
  // 307200 is 300 × 1024 bytes.
  EXPECT_LE(fs::file_size(written[0]), 307200u);
  // djpeg must decode the whole file, so the shrunken JPEG is still complete.
  EXPECT_EQ(wxtest::Run("djpeg -fast -outfile /dev/null " + Quote(written[0]) + " >/dev/null 2>&1"), 0);
  std::string resolution;
  wxtest::Run("exiftool -s3 -XResolution " + Quote(written[0]), &resolution);
  const int dpi = std::atoi(resolution.c_str());
  // The resolution stored in the file must have dropped below the 300 it was scanned at, but not
  // below 75.
  EXPECT_GE(dpi, 75) << resolution;
  EXPECT_LT(dpi, 300) << resolution;
  EXPECT_NE(Log("post").find(written[0].string()), std::string::npos);
  // Kept in the test output folder so the picture can be inspected by eye.
  fs::copy_file(written[0], wxtest::OutputDir("dialogs/mail") / "noisy-within-limit.jpg",
                fs::copy_options::overwrite_existing);
}

TEST_F(MailRunFakeSource, APageThatCannotFitAt75DpiIsNotWrittenAndNothingIsHandedOn) {
  const fs::path noise = mScript.path() / "noise.ppm";
  WriteNoise(noise, 900, 1200);
  // The scan is already at 75 dpi and the limit item is 1, so no lower resolution remains to try.
  wxfake::WriteFakeScript(mScript.path(), "name=Dremlo Model A\ndepth=24\nres=75\nimage=" + noise.string());
  Configure(1, 1);
  std::vector<std::string> texts;
  Answer({msg_OK, msg_OK}, &texts);
  Run();
  // The leftover actions capture a pointer to texts, so they are cleared before texts goes out of
  // scope.
  wxframework::ClearDialogActions();
  EXPECT_NE(std::find(texts.begin(), texts.end(), wxtest::ResourceText(400, 3)), texts.end());
  EXPECT_TRUE(In(mOut).empty());
  EXPECT_EQ(In(TempFolder()).size(), 1u) << "the raw page stays";
  // An absence cannot be waited for, so the test gives a late launch of "post" a tenth of a second
  // to show up.
  usleep(100000);
  EXPECT_FALSE(fs::exists(mRoot / "post.log")) << "nothing handed on";
  ASSERT_NE(Dialog(), nullptr);
}

TEST_F(MailRunFakeSource, ADiskThatFillsInTheSecondPassKeepsTheFirstPassInTheRunPDF) {
  WX_REQUIRE_TOOL("qpdf");
  WX_REQUIRE_TOOL("pdfinfo");
  wxfake::WriteFakeScript(mScript.path(), "name=Dremlo Model A\nwidth=400\nheight=300\ndepth=24");
  // Type 3, with the default size-limit item 4.
  Configure(3);
  std::vector<std::string> texts;
  wxframework::AnswerNextDialog(msg_OK);  // a second page
  // The disk fills once the second page is scanned.
  wxframework::QueueDialogAction([](LWindow*) { FSTestSetWriteLimit(1000); });
  Answer({msg_Cancel, msg_OK, msg_OK}, &texts);
  Run();
  // The limit is lifted before the checks, so any file access they make is not cut short.
  FSTestSetWriteLimit(-1);
  wxframework::ClearDialogActions();
  EXPECT_NE(std::find(texts.begin(), texts.end(), wxtest::ResourceText(400, 3)), texts.end());
  const std::vector<fs::path> written = In(mOut);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(wxtest::Run("qpdf --check " + Quote(written[0]) + " >/dev/null 2>&1"), 0);
  // The single page is the first pass, still intact after the failed second pass.
  EXPECT_EQ(wxtest::PdfPages(written[0]), 1);
  EXPECT_FALSE(In(TempFolder()).empty()) << "the second pass stays in the temporary folder";
  EXPECT_NE(Log("post").find(written[0].string()), std::string::npos) << "the run PDF is handed on";
}

TEST_F(MailRunFakeSource, AnAppendThatFailsKeepsTheRunPDFAndThePassesPDF) {
  WX_REQUIRE_TOOL("pdfinfo");
  wxfake::WriteFakeScript(mScript.path(), "name=Dremlo Model A\nwidth=400\nheight=300\ndepth=24");
  Configure(3);
  std::vector<std::string> texts;
  wxframework::AnswerNextDialog(msg_OK);  // a second page
  // The run PDF is damaged before the second pass is appended to it.
  const fs::path run = mOut / "Trip.PDF";
  // Runs when the next dialog appears, replacing the run PDF with text that is not a PDF, so
  // appending the second pass fails.
  wxframework::QueueDialogAction([run](LWindow*) { std::ofstream(run, std::ios::trunc) << "not a PDF"; });
  Answer({msg_Cancel, msg_OK, msg_OK}, &texts);
  Run();
  wxframework::ClearDialogActions();
  EXPECT_NE(std::find(texts.begin(), texts.end(), wxtest::ResourceText(400, 3)), texts.end());
  ASSERT_TRUE(fs::exists(run)) << "the run PDF is never deleted";
  std::ifstream in(run);
  // The damaged file must be unchanged: it is neither rewritten nor removed.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "not a PDF");
  const std::vector<fs::path> parts = In(TempFolder(), ".PDF");
  ASSERT_EQ(parts.size(), 1u) << "the pass's PDF stays";
  EXPECT_EQ(wxtest::PdfPages(parts[0]), 1);
}

// What the source refuses is said once, after it is down; nothing is written or handed on and
// the dialog stays usable.
TEST_F(MailRunFakeSource, RefusalsAreShownOnceAndNothingIsHandedOn) {
  const struct {
    const char* what;
    const char* script;
    // Copied into kCheckUION, which turns the driver's window on for the oversized page.
    UInt8 driverWindow;
    SInt16 alert;  // item of string list 400
  } rows[] = {
      {"16 bits per sample", "depth=16", 0, 38},
      {"too large for the driver's window", "width=30000\nheight=30000\ndepth=24", 1, 37},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    wxfake::WriteFakeScript(mScript.path(), std::string("name=Dremlo Model A\n") + row.script);
    // Configure turns kCheckUION off, so the row's value must be set after it.
    Configure(1);
    {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      R::kCheckUION.set(PREF_ALL::kMail.in(prefs.PrefAll()), row.driverWindow);
    }
    std::vector<std::string> texts;
    // Two answers are queued but only one text may be recorded; the spare answer is cleared after
    // the run.
    Answer({msg_OK, msg_OK}, &texts);
    Run();
    wxframework::ClearDialogActions();
    EXPECT_EQ(std::vector<std::string>{wxtest::ResourceText(400, row.alert)}, texts);
    EXPECT_TRUE(In(mOut).empty()) << "nothing written";
    EXPECT_FALSE(fs::exists(mRoot / "post.log")) << "nothing handed on";
    CMailDialogBox* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_TRUE(dialog->IsEnabled());
    // Deleted so the next row creates a fresh dialog and Dialog() cannot find the old one.
    delete dialog;
  }
}

TEST_F(MailRunFakeSource, ACancelMidRunWritesThePagesBeforeItAndAButtonRunThenClosesWithoutQuitting) {
  for (UInt8 buttonRun : {0, 1}) {
    SCOPED_TRACE(int(buttonRun));
    // Files and the log left by the previous iteration are removed, so the counts and log lookups
    // see only this run.
    for (const auto& e : fs::directory_iterator(mOut)) fs::remove(e.path());
    fs::remove(mRoot / "post.log");
    // The fake source delivers one page and then reports a cancel at page 2.
    wxfake::WriteFakeScript(mScript.path(), "name=Dremlo Model A\npages=2\ncancel_page=2\ndepth=24");
    Configure(1);
    {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      // The quit option is turned on so the test can show that a cancelled transfer still does not
      // quit.
      PREF_SETTING::kQuitOption.set(PREF_ALL::kSetting.in(prefs.PrefAll()), 1);
    }
    auto* dialog = dynamic_cast<CMailDialogBox*>(LWindow::CreateWindow(2000, mApp));
    ASSERT_NE(dialog, nullptr);
    dialog->Show();
    dialog->SetStartFlag(buttonRun);
    dialog->ListenToMessage(msg_OK, nullptr);
    for (int i = 0; i < 1200 && CWXUtility::sIsQuellaneOpened == 1; ++i) {
      mApp->ProcessNextEvent();
      LThread::Yield();
    }
    // Unlike Run, this loop does not check that the scan started; it only requires that the scan
    // has ended.
    ASSERT_EQ(CWXUtility::sIsQuellaneOpened, 0);
    const std::vector<fs::path> written = In(mOut);
    ASSERT_EQ(written.size(), 1u) << "the page before the cancel";
    EXPECT_NE(Log("post").find(written[0].string()), std::string::npos);
    // Both values of the start flag must close the dialog.
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_NE(mApp->GetState(), programState_Quitting) << "a cancelled transfer never quits";
  }
}

TEST_F(MailRunFakeSource, PlugInPagesAreAddedToTheCopyOfTheChosenPDFLikeTWAINPages) {
  WX_REQUIRE_TOOL("qpdf");
  WX_REQUIRE_TOOL("pdfinfo");
  const fs::path appDir = mScript.path() / "app";
  InstallPlugIn(appDir);
  FolderSetApplicationDir(appDir.string());
  setenv("WX_TEST_PLUGIN", (appDir / "plugin.txt").c_str(), 1);
  // The plug-in reads this file through WX_TEST_PLUGIN and delivers two pages.
  std::ofstream(appDir / "plugin.txt") << "pages=2\nheight=90\nbandrows=8\nmode=3\nwidth=120\n";
  // A chosen PDF of one page, from a first run.
  wxfake::WriteFakeScript(mScript.path(), "name=Dremlo Model A\ndepth=24");
  Configure(2);
  Run();
  fs::create_directories(mRoot / "docs");
  const fs::path chosen = mRoot / "docs" / "Report.pdf";
  // The first run's PDF becomes the chosen PDF, and post.log is removed so the later check sees
  // only the second run.
  fs::rename(mOut / "Trip.PDF", chosen);
  const int chosenPages = wxtest::PdfPages(chosen);
  fs::remove(mRoot / "post.log");
  if (Dialog()) delete Dialog();

  // Configure sets TWAIN and the model name again, so both are overridden afterwards to pick the
  // plug-in named "Test".
  Configure(4);
  {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    RecordBytes all = prefs.PrefAll();
    RecordBytes setting = PREF_ALL::kSetting.in(all);
    PREF_SETTING::kTWAIN.set(setting, 0);
    Str255 name;
    PStrFromString("Test", name);
    PREF_SETTING::kModelName.set(setting, name);
    RecordBytes mail = PREF_ALL::kMail.in(all);
    StPDFDialog::kAppendTo.set(R::kPDF.in(mail), wxscan::FolderSpec(chosen));
    PStrFromString("Report_New", name);
    R::kFileName.set(mail, name);
  }
  wxframework::AnswerNextDialog(msg_OK);      // add to this PDF?
  wxframework::AnswerNextDialog(msg_Cancel);  // no more pages
  Run();
  FolderSetApplicationDir("");
  unsetenv("WX_TEST_PLUGIN");
  // No queued answer may be left over, so both questions were asked.
  EXPECT_FALSE(wxframework::HasDialogActions());
  const fs::path copy = mRoot / "docs" / "Report_New.PDF";
  ASSERT_TRUE(fs::exists(copy)) << "the plug-in's pages were written";
  EXPECT_EQ(wxtest::Run("qpdf --check " + Quote(copy) + " >/dev/null 2>&1"), 0);
  // The chosen PDF's pages plus the plug-in's two; the chosen file itself is left as it was and
  // the result goes to the copy.
  EXPECT_EQ(wxtest::PdfPages(copy), chosenPages + 2);
  EXPECT_NE(Log("post").find(copy.string()), std::string::npos);
}

TEST_F(MailRunFakeSource, ThePreviewsAnswerDecidesWhatIsWrittenAndPendingPagesAreNeverLostUnasked) {
  const struct {
    const char* what;
    MessageT answer;
    UInt8 button;
    bool written, open, pending;
  } rows[] = {
      {"sent", CPreviewDialog::msg_Send, 0, true, false, false},
      {"cancelled", CPreviewDialog::msg_Cancel, 0, false, true, false},
      {"back to scanning after a button start keeps the pages", CPreviewDialog::msg_Return, 1, false, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    for (const auto& e : fs::directory_iterator(mOut)) fs::remove(e.path());
    fs::remove(mRoot / "post.log");
    wxfake::WriteFakeScript(mScript.path(), "name=Dremlo Model A\ndepth=24");
    Configure(1);
    {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      // kCheckAIRE turns the preview on, and the run stops at it.
      R::kCheckAIRE.set(PREF_ALL::kMail.in(prefs.PrefAll()), 1);
    }
    auto* dialog = dynamic_cast<CMailDialogBox*>(LWindow::CreateWindow(2000, mApp));
    ASSERT_NE(dialog, nullptr);
    dialog->Show();
    dialog->SetStartFlag(row.button);
    wxframework::AnswerNextDialog(row.answer);
    // Cancelling the preview asks whether to discard the page, and that question is answered OK.
    if (row.answer == CPreviewDialog::msg_Cancel) wxframework::AnswerNextDialog(msg_OK);  // discard the page
    dialog->ListenToMessage(msg_OK, nullptr);
    for (int i = 0; i < 1200 && CWXUtility::sIsQuellaneOpened == 1; ++i) {
      mApp->ProcessNextEvent();
      LThread::Yield();
    }
    // A few more events let the dialog's closing or re-enabling finish after the scan ends.
    for (int i = 0; i < 20; ++i) mApp->ProcessNextEvent();
    EXPECT_FALSE(wxframework::HasDialogActions()) << "the preview was shown";
    EXPECT_EQ(In(mOut).size(), row.written ? 1u : 0u);
    if (row.written) {
      // Only the folder is matched, because the written file's name is not fixed by the test.
      EXPECT_NE(Log("post").find(mOut.string()), std::string::npos);
    }
    ASSERT_EQ(Dialog() != nullptr, row.open);
    if (!row.open) continue;
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_TRUE(dialog->IsEnabled());
    EXPECT_EQ(dialog->PendingPages().GetCount() > 0, row.pending);
    if (!row.pending) {
      delete dialog;
      continue;
    }
    // Closing asks first: not back to the preview, and not discarded, keeps everything.
    wxframework::AnswerNextDialog(msg_Cancel);
    wxframework::AnswerNextDialog(msg_Cancel);
    dialog->ListenToMessage(msg_Cancel, nullptr);
    ASSERT_EQ(Dialog(), dialog);
    EXPECT_GT(dialog->PendingPages().GetCount(), 0);
    // Turning the preview off discards them after asking, and every control shows the
    // record of the last start again.
    auto* fileType = dynamic_cast<LControl*>(dialog->FindPaneByID('FTYP'));
    auto* preview = dynamic_cast<LControl*>(dialog->FindPaneByID('SPRE'));
    // The file type is changed first so the test can see it put back.
    fileType->SetValue(2);
    wxframework::AnswerNextDialog(msg_OK);
    preview->SetValue(0);
    EXPECT_FALSE(wxframework::HasDialogActions());
    EXPECT_EQ(dialog->PendingPages().GetCount(), 0);
    EXPECT_TRUE(In(TempFolder()).empty());
    // File type 1 is the value Configure stored, and the working record agrees with the control.
    EXPECT_EQ(fileType->GetValue(), 1);
    EXPECT_EQ(R::kSetting16.get(dialog->Working()), 1u);
    EXPECT_EQ(R::kCheckAIRE.get(dialog->Working()), 0);
    EXPECT_EQ(preview->GetValue(), 0);
    // With no pages pending, Cancel closes the dialog without asking anything.
    dialog->ListenToMessage(msg_Cancel, nullptr);
    EXPECT_EQ(Dialog(), nullptr);
  }
}

}  // namespace
