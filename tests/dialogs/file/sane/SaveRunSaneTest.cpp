// Save runs from the dialog's start button to files: the SANE test device scans, the export
// pipeline writes, outside tools check what was written, and the desktop's folder opener
// (a recorder here) is shown the destination.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/CEditText.h"
#include "app/CPopupButton.h"
#include "prefs/CPreferences.h"
#include "prefs/LanguageTables.h"
#include "dialogs/file/CSaveDialogBox.h"
#include "framework/FrameworkDriver.h"
#include "framework/LThread.h"
#include "framework/TRegistrar.h"
#include "framework/URegistrar.h"
#include "output/hubdialogs/CFileNameAddPopup.h"
#include "output/hub/WXDialogFlags.h"
#include "scanner/CTWAIN.h"
#include "scanner/ScanTestSupport.h"
#include "support/TestEnv.h"
#include "tests/platform/twain/sane/SaneTestConfig.h"
#include "tests/support/HeadlessApp.h"
#include "toolbox/TextUtils.h"

namespace {

namespace fs = std::filesystem;

// Drives the Save dialog (layout 4000) from its start message to files on disk in a headless app.
// SetUp points WENDRIX_ROOT at a scratch root, makes the output folder and installs a shell script
// as WX_OPENER that appends whatever it is shown to opened.log. Each test writes the preferences
// with Configure before the dialog exists. RunToTheEnd then creates the dialog, sends msg_OK and
// pumps events until sIsQuellaneOpened is back to 0 and opened.log appears. The tests count and
// check what landed in mOut and read the log through Opened(). TearDown deletes whatever mDialog
// still holds, so a test that deletes the dialog itself must set mDialog to null.
class SaveRun : public wxtest::HeadlessApp {
 protected:
  void SetUp() override {
    // Both variables are set before HeadlessApp::SetUp, so the app starts with the scratch root
    // and the recording opener already in place.
    setenv("WENDRIX_ROOT", mRoot.path().c_str(), 1);
    fs::create_directories(mOut);
    // The folder opener records what it is shown.
    const fs::path recorder = mRoot / "opener";
    // Each call of the script adds one line with its arguments, so the log's first appearance
    // marks the opener's first call and its text holds every path shown.
    std::ofstream(recorder) << "#!/bin/sh\necho \"$@\" >> '" << (mRoot / "opened.log").string() << "'\n";
    // owner_all gives the owner read, write and execute, which the script needs to be run directly
    // as WX_OPENER.
    fs::permissions(recorder, fs::perms::owner_all);
    setenv("WX_OPENER", recorder.c_str(), 1);
    wxtest::HeadlessApp::SetUp();
    SelectLanguageFromResources();
    CTWAIN::SetApplicationHost(mApp);
  }
  void TearDown() override {
    // Runs before the app is torn down, so the dialog is destroyed while its super-commander still
    // exists; deleting a null mDialog does nothing.
    delete mDialog;
    CTWAIN::SetApplicationHost(nullptr);
    // sIsQuellaneOpened is a static that outlives the test; resetting it keeps a run stopped by a
    // failed assertion from looking like a scan in progress to the next test.
    CWXUtility::sIsQuellaneOpened = 0;
    wxtest::HeadlessApp::TearDown();
    unsetenv("WX_OPENER");
    unsetenv("WENDRIX_ROOT");
  }
  // LWindow::CreateWindow can only build classes registered here, so the dialog and every pane
  // class its layout uses must appear in this list.
  void RegisterClasses() override {
    RegisterClass_(CSaveDialogBox);
    RegisterClass_(CPopupButton);
    RegisterClass_(CFileNameAddPopup);
    RegisterClass_(CEditText);
  }

  // A 20 x 15 mm colour area at 75 dpi from the test device, written as `type` into mOut.
  void Configure(UInt32 type) {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    RecordBytes all = prefs.PrefAll();
    RecordBytes setting = PREF_ALL::kSetting.in(all);
    Str255 text;
    PStrFromString("Dremlo Model A", text);
    PREF_SETTING::kModelName.set(setting, text);
    PREF_SETTING::kTWAIN.set(setting, 1);
    RecordBytes save = PREF_ALL::kSave.in(all);
    PREF_SAVE::kSource.set(save, 1);
    PREF_SAVE::kImageMode.set(save, 3);
    PREF_SAVE::kResolution.set(save, 1);
    PREF_SAVE::kPaperSize.set(save, UInt32(Paper_Size_custom));
    PREF_SAVE::kCustomSize.set(save, 200, 150, PrefDocSize::kCentimetre);
    PREF_SAVE::kFileType.set(save, type);
    PREF_SAVE::kCheckFORE.set(save, 0);
    PREF_SAVE::kCheckUION.set(save, 0);
    PREF_SAVE::kCheckDYIN.set(save, 0);
    PStrFromString("Page", text);
    PREF_SAVE::kDefaultFileName.set(save, text);
    // The destination every test inspects; rows clear and recreate mOut before each run so counts
    // start from zero.
    PREF_SAVE::kFolder.set(save, wxscan::FolderSpec(mOut));
    // No text recognition: its language data is not part of these tests.
    RecordBytes pdf = PREF_SAVE::kPDF.in(save);
    StPDFDialog::kLanguageOption.set(pdf, 0);
    StPDFDialog::kOptionCBCR.set(pdf, 0);
    StPDFDialog::kOptionCBXT.set(pdf, 0);
    // As the file-type popup leaves it.
    StPDFDialog::kUnused4.set(pdf, type >= 5 ? 1 : 0);
  }

  // Presses the start button and runs the main loop until the run has written its files.
  void RunToTheEnd() {
    // dynamic_cast gives null if layout 4000 built some other window class, which the next
    // assertion reports instead of crashing.
    mDialog = dynamic_cast<CSaveDialogBox*>(LWindow::CreateWindow(4000, mApp));
    ASSERT_NE(mDialog, nullptr);
    mDialog->Show();
    // Sending msg_OK straight to the dialog starts the run just as the start button's broadcast
    // would.
    mDialog->ListenToMessage(msg_OK, nullptr);
    // The flag reads 1 only once the scan has actually started, so a run that failed at its entry
    // stops the test here.
    ASSERT_EQ(CWXUtility::sIsQuellaneOpened, 1) << "the scan did not start";
    // Up to 400 rounds of one event plus a thread yield; the yield gives the scan's threads their
    // turn, and the loop stops as soon as the flag drops back to 0.
    for (int i = 0; i < 400 && CWXUtility::sIsQuellaneOpened == 1; ++i) {
      mApp->ProcessNextEvent();
      LThread::Yield();
    }
    ASSERT_EQ(CWXUtility::sIsQuellaneOpened, 0) << "the scan never ended";
    // The opener runs detached.
    wxtest::WaitUntil([&] {
      // Yielding on every poll keeps framework threads running while waiting, in case the opener's
      // launch depends on them.
      LThread::Yield();
      return fs::exists(mRoot / "opened.log");
    });
  }

  std::string Opened() {
    // If the log does not exist the stream fails, both iterators compare equal at once and the
    // result is an empty string, so find() then reports npos.
    std::ifstream in(mRoot / "opened.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Declared before mOut because members are initialised in declaration order and mOut's
  // initialiser reads mRoot.
  wxtest::ScratchDir mRoot;
  fs::path mOut = mRoot / "out";
  CSaveDialogBox* mDialog = nullptr;
};

TEST_F(SaveRun, EachSingleFileOutputIsWrittenCheckedAndItsFolderShown) {
  struct OutputRow {
    UInt32 type;
    const char* file;
    const char* check;  // an outside tool's command, the file's path appended
  };
  // Type codes with the name the run must write and the checker command that must accept it.
  const OutputRow rows[] = {
      {2, "Page.JPG", "djpeg -fast -outfile /dev/null"},
      {3, "Page.TIF", "tiffinfo"},
      {4, "Page.PDF", "qpdf --check"},
      {1, "Page.PIC", "identify"},
  };
  for (const OutputRow& row : rows) {
    SCOPED_TRACE(row.file);
    // The tool's name is the command up to its first space: "djpeg -fast -outfile /dev/null" gives
    // "djpeg", and "tiffinfo", with no space, is taken whole.
    const std::string tool(row.check, std::string(row.check).find(' ') == std::string::npos
                                          ? std::string(row.check).size()
                                          : std::string(row.check).find(' '));
    // A missing checker skips only its own row; the remaining formats still run.
    if (!wxtest::HaveTool(tool)) continue;
    fs::remove_all(mOut);
    fs::create_directories(mOut);
    // Clearing the output folder and the opener log makes the one-file count and the folder check
    // see only this row's run.
    fs::remove(mRoot / "opened.log");
    Configure(row.type);
    RunToTheEnd();
    // ASSERT rather than EXPECT, because the next line dereferences the first directory entry and
    // needs one to exist.
    ASSERT_EQ(wxscan::FilesIn(mOut), 1u);
    fs::path written = fs::directory_iterator(mOut)->path();
    EXPECT_EQ(written.filename().string(), row.file);
    // Only the tool's exit status counts; its output is discarded, and the path is single-quoted
    // for the shell.
    EXPECT_EQ(wxtest::Run(std::string(row.check) + " '" + written.string() + "' >/dev/null 2>&1"), 0);
    // Only the JPEG row (type 2) gets the extra metadata pass, and only when exiftool is
    // installed; any "Error" in its report fails the row.
    if (row.type == 2 && wxtest::HaveTool("exiftool")) {
      std::string out;
      wxtest::Run("exiftool -validate -warning -a '" + written.string() + "'", &out);
      EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    }
    // Keeps each written file in the shared output folder for inspection, replacing one from an
    // earlier run.
    fs::copy_file(written, wxtest::OutputDir("dialogs/save") / written.filename(), fs::copy_options::overwrite_existing);
    EXPECT_NE(Opened().find(mOut.string()), std::string::npos) << Opened();
    // Deleting and nulling here lets the next row's RunToTheEnd create a fresh dialog and keeps
    // TearDown from deleting this one twice.
    delete mDialog;
    mDialog = nullptr;
  }
}

TEST_F(SaveRun, AScanThatDoesNotStartGivesTheDialogAndTheMenusBack) {
  // Configure writes a working model first; the block below then swaps in an unknown name in a
  // CPreferences of its own that is gone before the dialog opens.
  Configure(2);
  {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    Str255 model;
    PStrFromString("No Such Model", model);
    PREF_SETTING::kModelName.set(PREF_ALL::kSetting.in(prefs.PrefAll()), model);
  }
  mDialog = dynamic_cast<CSaveDialogBox*>(LWindow::CreateWindow(4000, mApp));
  ASSERT_NE(mDialog, nullptr);
  mDialog->Show();
  // Queued before the start because the alert comes up inside ListenToMessage; the
  // HasDialogActions check afterwards shows the answer was used.
  wxframework::AnswerNextDialog(msg_OK);  // the scan entry's alert
  mDialog->ListenToMessage(msg_OK, nullptr);
  EXPECT_FALSE(wxframework::HasDialogActions());
  // A flag still at 0 shows no scan is running after the failed entry.
  EXPECT_EQ(CWXUtility::sIsQuellaneOpened, 0);
  EXPECT_TRUE(mDialog->IsEnabled());
  EXPECT_TRUE(mDialog->IsVisible());
  bool enabled = false, usesMark = false;
  UInt16 mark = 0;
  Str255 name{};
  // Command 10 being enabled shows the menus were handed back after the failure.
  mDialog->FindCommandStatus(10, enabled, usesMark, mark, name);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(wxscan::FilesIn(mOut), 0u);
}

TEST_F(SaveRun, AMultiPagePDFGrowsOverThreePassesIntoOneFile) {
  if (!wxtest::HaveTool("qpdf") || !wxtest::HaveTool("pdfinfo")) GTEST_SKIP() << "qpdf or pdfinfo missing";
  // Type 5 is the multi-page PDF output.
  Configure(5);
  // The next-page question: two more pages, then no more.
  wxframework::AnswerNextDialog(msg_OK);
  wxframework::AnswerNextDialog(msg_OK);
  wxframework::AnswerNextDialog(msg_Cancel);
  RunToTheEnd();
  ASSERT_EQ(wxscan::FilesIn(mOut), 1u);
  const fs::path written = fs::directory_iterator(mOut)->path();
  EXPECT_EQ(wxtest::Run("qpdf --check '" + written.string() + "' >/dev/null 2>&1"), 0);
  std::string info;
  wxtest::Run("pdfinfo '" + written.string() + "'", &info);
  // pdfinfo pads its labels, so the exact spacing before 3 is part of the match.
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
  EXPECT_FALSE(wxframework::HasDialogActions());
  EXPECT_NE(Opened().find(mOut.string()), std::string::npos) << Opened();
  CPreferences prefs(PREFS_FILE_NAME, 0);
  // The temporary folder is read from the settings record; any raw page still in it after the run
  // fails this check.
  EXPECT_EQ(wxscan::RawPagesLeft(PREF_SETTING::kTempFolder.get(PREF_ALL::kSetting.in(prefs.PrefAll()))), 0u)
      << "each pass's raw page goes once its page is in the PDF";
  fs::copy_file(written, wxtest::OutputDir("dialogs/save") / "multi-page.pdf", fs::copy_options::overwrite_existing);
}

TEST_F(SaveRun, PagesAddedToAChosenPDFGoIntoANewCopyBesideIt) {
  if (!wxtest::HaveTool("qpdf") || !wxtest::HaveTool("pdfinfo")) GTEST_SKIP() << "qpdf or pdfinfo missing";
  // A single-page PDF (type 4) is made first to serve as the existing file pages are added to.
  Configure(4);
  RunToTheEnd();
  delete mDialog;
  mDialog = nullptr;
  const fs::path chosen = mRoot / "Chosen.pdf";
  // Moved out of mOut into the root, so the chosen file and its copy end up beside each other
  // outside the output folder.
  fs::rename(mOut / "Page.PDF", chosen);
  // Its bytes are kept so the test can show the run leaves the chosen file untouched.
  const std::vector<uint8_t> before = wxtest::ReadBytes(chosen);

  // Type 6 with the chosen PDF set as the append target and "Chosen_New" as the file name for the
  // result.
  Configure(6);
  {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    RecordBytes save = PREF_ALL::kSave.in(prefs.PrefAll());
    StPDFDialog::kAppendTo.set(PREF_SAVE::kPDF.in(save), wxscan::FolderSpec(chosen));
    StPDFDialog::kUnused8.set(PREF_SAVE::kPDF.in(save), 1);
    Str255 name;
    PStrFromString("Chosen_New", name);
    PREF_SAVE::kFileName.set(save, name);
  }
  // The log still holds the first run's line, so it is removed before this run is judged.
  fs::remove(mRoot / "opened.log");
  wxframework::AnswerNextDialog(msg_OK);      // add to this PDF?
  wxframework::AnswerNextDialog(msg_OK);      // a second page
  wxframework::AnswerNextDialog(msg_Cancel);  // no more
  RunToTheEnd();
  EXPECT_FALSE(wxframework::HasDialogActions());
  // Byte for byte the same: the added pages went elsewhere.
  EXPECT_EQ(wxtest::ReadBytes(chosen), before);
  // The new copy is named from kFileName with the .PDF extension and sits in the chosen file's
  // folder, not in mOut.
  const fs::path copy = mRoot / "Chosen_New.PDF";
  ASSERT_TRUE(fs::exists(copy));
  // One page from the chosen PDF plus the two passes answered with OK gives the three pages
  // checked below.
  EXPECT_EQ(wxtest::Run("qpdf --check '" + copy.string() + "' >/dev/null 2>&1"), 0);
  std::string info;
  wxtest::Run("pdfinfo '" + copy.string() + "'", &info);
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
  // The opener is shown the root, where the copy was written.
  EXPECT_NE(Opened().find(mRoot.path().string()), std::string::npos) << Opened();
}

// A stitch wizard that reports its close before it returns ends a scanner-button run: the
// dialog closes once the wizard's entry is back.
TEST_F(SaveRun, AWizardThatClosesAtOnceEndsAScannerButtonRun) {
  Configure(2);
  {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    // A stitch paper size sends the start to the wizard instead of a plain scan.
    PREF_SAVE::kPaperSize.set(PREF_ALL::kSave.in(prefs.PrefAll()), UInt32(Paper_Size_A3_Stitch));
  }
  // Held in a local rather than mDialog, so TearDown never deletes this dialog; the test expects
  // it to close itself.
  auto* dialog = dynamic_cast<CSaveDialogBox*>(LWindow::CreateWindow(4000, mApp));
  ASSERT_NE(dialog, nullptr);
  dialog->Show();
  // Marks the run as one started by a scanner button before the start message is sent.
  dialog->SetStartFlag(1);
  dialog->ListenToMessage(msg_OK, nullptr);
  // No CSaveDialogBox left among the app's sub-commanders shows the dialog closed itself.
  for (LCommander* sub : mApp->GetSubCommanders()) EXPECT_EQ(nullptr, dynamic_cast<CSaveDialogBox*>(sub));
  EXPECT_EQ(wxscan::FilesIn(mOut), 0u);
}

}  // namespace
