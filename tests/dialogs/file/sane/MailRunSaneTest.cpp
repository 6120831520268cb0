// Mail runs from the dialog's start button to the mail application: the SANE test device
// scans, the export pipeline writes JPEG files within the size limit or PDF files, outside
// tools check them, and a recording program standing for the mail application (and one for
// the folder opener) shows what it was handed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CCicnButton.h"
#include "app/CEditText.h"
#include "app/CPopupButton.h"
#include "prefs/CPreferences.h"
#include "prefs/LanguageTables.h"
#include "appservices/Processes.h"
#include "dialogs/file/CMailDialogBox.h"
#include "framework/FrameworkDriver.h"
#include "framework/LThread.h"
#include "framework/TRegistrar.h"
#include "framework/URegistrar.h"
#include "output/hub/WXDialogFlags.h"
#include "output/hubdialogs/CFileNameAddDialog.h"
#include "output/hubdialogs/CFileNameAddPopup.h"
#include "scanner/CTWAIN.h"
#include "scanner/ScanTestSupport.h"
#include "support/TestEnv.h"
#include "tests/dialogs/file/sane/HandOnRun.h"
#include "tests/platform/twain/sane/SaneTestConfig.h"
#include "toolbox/Gestalt.h"
#include "toolbox/TextUtils.h"
#include "windows/MacWindows.h"

namespace {

namespace fs = std::filesystem;
using R = PREF_MAIL;

using wxtest::Quote;

// Runs the Mail dialog from its own start button rather than from the main window; the base is
// given the recording program's path relative to mRoot, the same "apps/Post" that the tests later
// read back through Lines.
class MailRun : public wxsane::HandOnRun<CMailDialogBox> {
 protected:
  MailRun() : HandOnRun("apps/Post", 1200) {}

  // Colour pages of `size` (a paper item) from the test device, written as `type` into mOut
  // within size-limit item `limit`, at the highest resolution the dialog offers.
  void Configure(UInt32 type, UInt32 size = 0, UInt32 limit = 4) {
    // The preferences stay open until Configure returns; later changes in the tests are made the
    // same way, in their own block, before Open builds the dialog.
    CPreferences prefs(PREFS_FILE_NAME, 0);
    RecordBytes all = prefs.PrefAll();
    RecordBytes setting = PREF_ALL::kSetting.in(all);
    Str255 text;
    PStrFromString("Dremlo Model A", text);
    PREF_SETTING::kModelName.set(setting, text);
    PREF_SETTING::kTWAIN.set(setting, 1);
    RecordBytes mail = PREF_ALL::kMail.in(all);
    R::kSetting0.set(mail, 3);
    // A paper item of 0 keeps the default paper with kSetting4 at 1; any other item is stored in
    // kPaperSize with kSetting4 at 9. The JPEG test passes Paper_Size_A4, so kSetting4 becomes 9
    // and kPaperSize Paper_Size_A4.
    R::kSetting4.set(mail, size == 0 ? 1 : 9);
    R::kPaperSize.set(mail, size == 0 ? UInt32(IS_J ? 13 : 8) : size);
    R::kCustomSize.set(mail, 200, 150, PrefDocSize::kCentimetre);
    // `limit` is the size-limit item; the JPEG test walks it from 1 to 4 and checks each against
    // its own byte ceiling.
    R::kSetting12.set(mail, limit);
    // `type` selects the output: 1 gives Trip.JPG, and 2 to 4 give Trip.PDF or, for 4, pages added
    // to a chosen PDF.
    R::kSetting16.set(mail, type);
    R::kCheckUION.set(mail, 0);
    R::kCheckDYIN.set(mail, 0);
    R::kCheckAIRE.set(mail, 0);
    PStrFromString("Trip", text);
    // "Trip" is the stem every written file name is checked against.
    R::kDefaultFileName.set(mail, text);
    R::kFolder.set(mail, wxscan::FolderSpec(mOut));
    FSSpec app{};
    FSpMakeFromPOSIXPath((mRoot / "apps" / "Post").string(), &app);
    // The spec names the recording program; a test that removes apps/Post leaves it naming a file
    // that is gone.
    R::kMailApp.set(mail, app);
    RecordBytes pdf = R::kPDF.in(mail);
    // No text recognition: its language data is not part of these tests.
    StPDFDialog::kLanguageOption.set(pdf, 0);
    StPDFDialog::kOptionCBCR.set(pdf, 0);
    StPDFDialog::kOptionCBXT.set(pdf, 0);
    // As the file-type popup leaves them.
    StPDFDialog::kUnused4.set(pdf, type >= 3 ? 1 : 0);
    StPDFDialog::kUnused8.set(pdf, type == 4 ? 1 : 0);
  }

  CMailDialogBox* Open() {
    // The dialog is made straight from layout 2000 with mApp as its superior. If that layout makes
    // another window class, dynamic_cast gives null and the throw fails the test instead of a null
    // call crashing it.
    auto* dialog = dynamic_cast<CMailDialogBox*>(LWindow::CreateWindow(2000, mApp));
    if (!dialog) throw std::runtime_error("layout 2000 made no Mail dialog");
    dialog->Show();
    return dialog;
  }
  // This resets state between loop rows. Emptying mOut means Written sees only this row's files,
  // and deleting both logs means Lines reads only this row's launches.
  void Clear() {
    fs::remove_all(mOut);
    fs::create_directories(mOut);
    fs::remove(mRoot / "apps" / "Post.log");
    fs::remove(mRoot / "opener.log");
  }
};

TEST_F(MailRun, EveryJPEGFileIsWithinTheChosenLimitCheckedAndHandedToTheMailApplication) {
  WX_REQUIRE_TOOL("djpeg");
  // These are byte ceilings for size-limit items 1 to 4, indexed by item - 1. Item 3 is checked
  // against limits[2], 614400 bytes, which is 600 × 1024.
  const long limits[] = {153600, 307200, 614400, 921600};
  for (UInt32 item = 1; item <= 4; ++item) {
    SCOPED_TRACE(item);
    Clear();
    Configure(1, UInt32(Paper_Size_A4), item);
    CMailDialogBox* dialog = Open();
    // The resolution is read before the run only to label a failed size check.
    const long dpi = dialog->Resolution_Value();
    dialog->ListenToMessage(msg_OK, nullptr);
    RunToTheEnd();
    const std::vector<fs::path> written = Written();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].filename().string(), "Trip.JPG");
    EXPECT_LE(long(fs::file_size(written[0])), limits[item - 1]) << "at " << dpi << " dpi";
    // djpeg decodes the whole file to /dev/null; exit status 0 means it decoded without error.
    EXPECT_EQ(wxtest::Run("djpeg -fast -outfile /dev/null " + Quote(written[0]) + " >/dev/null 2>&1"), 0);
    // exiftool is optional, and when present its validation output must contain no "Error".
    if (wxtest::HaveTool("exiftool")) {
      std::string out;
      wxtest::Run("exiftool -validate -warning -a " + Quote(written[0]), &out);
      EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    }
    // A copy of each item's file is kept as limit-<item>.jpg under dialogs/mail, replacing any
    // earlier copy.
    fs::copy_file(written[0], wxtest::OutputDir("dialogs/mail") / ("limit-" + std::to_string(item) + ".jpg"),
                  fs::copy_options::overwrite_existing);
    // The mail program logged exactly one run, whose only argument is the written file's full
    // path.
    EXPECT_EQ(Lines("apps/Post", 1), std::vector<std::string>{written[0].string()});
    EXPECT_EQ(Dialog(), nullptr) << "a run handed on closes the dialog";
  }
}

// A mail program that takes no files starts without them, and an alert names the folder that
// holds them; the dialog stays open.
TEST_F(MailRun, AMailProgramTakingNoAttachmentsStartsAndTheAlertNamesTheFolder) {
  // The desktop entry is named "Post Office" and its Exec runs the recording program with
  // --new-message and no file argument.
  const fs::path entry = mRoot / "apps" / "post.desktop";
  std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Post Office\nExec=" << (mRoot / "apps" / "Post").string()
                       << " --new-message\n";
  Configure(1);
  {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    FSSpec app{};
    // The mail application becomes the entry itself, so its Name is what the alert has to quote.
    ASSERT_EQ(FSpMakeFromPOSIXPath(entry.string(), &app), noErr);
    R::kMailApp.set(PREF_ALL::kMail.in(prefs.PrefAll()), app);
  }
  std::vector<std::string> alerts;
  // The queued action captures the alert's 'TXMS' pane text, and the queued OK answer then
  // dismisses that alert.
  wxframework::QueueDialogAction([&alerts](LWindow* d) { alerts.push_back(wxframework::PaneText(d, 'TXMS')); });
  wxframework::AnswerNextDialog(msg_OK);
  Open()->ListenToMessage(msg_OK, nullptr);
  RunToTheEnd();
  ASSERT_EQ(Written().size(), 1u);
  // The logged run holds --new-message alone, so no file path was appended to it.
  EXPECT_EQ(Lines("apps/Post", 1), std::vector<std::string>{"--new-message"});
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("Post Office"), std::string::npos) << alerts[0];
  // The alert has to name mOut by its last path component.
  EXPECT_NE(alerts[0].find(mOut.filename().string()), std::string::npos) << alerts[0];
  EXPECT_NE(Dialog(), nullptr) << "nothing was handed on";
}

// Each row holds the answers queued for the next-page prompt and the count of files and pages each
// must give. Type 3 answers OK, OK and then Cancel, which yields one file of three pages.
struct PDFRow {
  UInt32 type;
  std::vector<MessageT> nextPage;  // answers to the next-page prompt
  size_t files;
  int pages;  // of each file
};

TEST_F(MailRun, EachPDFTypeWritesCheckedFilesAndHandsThemOn) {
  WX_REQUIRE_TOOL("qpdf");
  WX_REQUIRE_TOOL("pdfinfo");
  const PDFRow rows[] = {
      {2, {}, 1, 1},
      {3, {msg_OK, msg_OK, msg_Cancel}, 1, 3},
  };
  for (const PDFRow& row : rows) {
    SCOPED_TRACE(row.type);
    Clear();
    Configure(row.type);
    // The answers are queued before the start; HasDialogActions returning false after the run
    // shows that every one was used.
    for (MessageT answer : row.nextPage) wxframework::AnswerNextDialog(answer);
    Open()->ListenToMessage(msg_OK, nullptr);
    RunToTheEnd();
    EXPECT_FALSE(wxframework::HasDialogActions());
    const std::vector<fs::path> written = Written();
    ASSERT_EQ(written.size(), row.files);
    EXPECT_EQ(written[0].filename().string(), "Trip.PDF");
    for (const fs::path& file : written) {
      // qpdf --check must exit 0 for every file, and pdfinfo's page count must match the row.
      EXPECT_EQ(wxtest::Run("qpdf --check " + Quote(file) + " >/dev/null 2>&1"), 0);
      EXPECT_EQ(wxtest::PdfPages(file), row.pages);
    }
    fs::copy_file(written[0], wxtest::OutputDir("dialogs/mail") / ("type-" + std::to_string(row.type) + ".pdf"),
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(Lines("apps/Post", 1), std::vector<std::string>{written[0].string()});
    EXPECT_EQ(Dialog(), nullptr);
  }
}

TEST_F(MailRun, PagesAddedToAChosenPDFGoIntoANewCopyAndTheChosenOneStaysAsItWas) {
  WX_REQUIRE_TOOL("qpdf");
  WX_REQUIRE_TOOL("pdfinfo");
  // A first type-2 run makes the PDF that is then moved out of mOut to become the chosen file, and
  // its bytes are kept to compare later.
  Configure(2);
  Open()->ListenToMessage(msg_OK, nullptr);
  RunToTheEnd();
  fs::create_directories(mRoot / "docs");
  const fs::path chosen = mRoot / "docs" / "Report.pdf";
  fs::rename(mOut / "Trip.PDF", chosen);
  const std::vector<uint8_t> before = wxtest::ReadBytes(chosen);
  // Clear empties mOut only, so the chosen file, now under docs, survives it.
  Clear();

  Configure(4);
  {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    RecordBytes mail = PREF_ALL::kMail.in(prefs.PrefAll());
    // kAppendTo points at the chosen PDF and kFileName names the new copy, which is written beside
    // the chosen file and not in mOut.
    StPDFDialog::kAppendTo.set(R::kPDF.in(mail), wxscan::FolderSpec(chosen));
    Str255 name;
    PStrFromString("Report_New", name);
    R::kFileName.set(mail, name);
  }
  wxframework::AnswerNextDialog(msg_OK);      // add to this PDF?
  wxframework::AnswerNextDialog(msg_OK);      // a second page
  wxframework::AnswerNextDialog(msg_Cancel);  // no more
  Open()->ListenToMessage(msg_OK, nullptr);
  RunToTheEnd();
  EXPECT_FALSE(wxframework::HasDialogActions());
  // The chosen file is byte-for-byte unchanged, so it was not rewritten.
  EXPECT_EQ(wxtest::ReadBytes(chosen), before);
  const fs::path copy = mRoot / "docs" / "Report_New.PDF";
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_EQ(wxtest::Run("qpdf --check " + Quote(copy) + " >/dev/null 2>&1"), 0);
  // Three pages: the chosen file's one page plus the two scanned pages that the two OK answers
  // allowed.
  EXPECT_EQ(wxtest::PdfPages(copy), 3);
  EXPECT_EQ(Lines("apps/Post", 1), std::vector<std::string>{copy.string()});
  EXPECT_TRUE(Written().empty()) << "nothing goes to the folder";
  fs::copy_file(copy, wxtest::OutputDir("dialogs/mail") / "added.pdf", fs::copy_options::overwrite_existing);
}

TEST_F(MailRun, ALostApplicationLeavesTheFilesToTheFolderOpenerAndTheDialogOpen) {
  Configure(2);
  // The recording program is removed before the dialog opens, so the mail spec names nothing.
  fs::remove(mRoot / "apps" / "Post");
  CMailDialogBox* dialog = Open();
  dialog->ListenToMessage(msg_OK, nullptr);
  RunToTheEnd();
  const std::vector<fs::path> written = Written();
  ASSERT_EQ(written.size(), 1u);
  // opener.log, which Clear also deletes, must hold one line containing mOut's path.
  const std::vector<std::string> opened = Lines("opener", 1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find(mOut.string()), std::string::npos) << opened[0];
  // The same dialog object is still the open one.
  EXPECT_EQ(Dialog(), dialog);
}

TEST_F(MailRun, AnApplicationRemovedAfterTheStartKeepsTheFilesAndTheDialog) {
  Configure(1);
  ExpectTheRunOutlivesItsApplication(Open());
}

TEST_F(MailRun, AScanThatDoesNotStartGivesTheDialogBack) {
  Configure(1);
  // The configured model is replaced with one the test device lacks, so the start is refused.
  SetModel("No Such Model");
  CMailDialogBox* dialog = Open();
  ExpectTheStartRefusedWithTheDialogBack(dialog);
  EXPECT_TRUE(Written().empty());
}

TEST_F(MailRun, AButtonRunClosesOrQuitsByTheQuitSetting) {
  for (UInt8 quit : {0, 1}) {
    SCOPED_TRACE(int(quit));
    Clear();
    Configure(1);
    {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      // kQuitOption decides how a button run ends: 1 makes the program quit, and 0 only closes the
      // dialog.
      PREF_SETTING::kQuitOption.set(PREF_ALL::kSetting.in(prefs.PrefAll()), quit);
    }
    CMailDialogBox* dialog = Open();
    // SetStartFlag(1) makes this a button run, the kind that ends by closing or quitting.
    dialog->SetStartFlag(1);
    dialog->ListenToMessage(msg_OK, nullptr);
    RunToTheEnd();
    EXPECT_EQ(mApp->GetState() == programState_Quitting, quit == 1);
    // The dialog is checked only when quit is 0, because with 1 the program itself is quitting.
    if (quit == 0) {
      EXPECT_EQ(Dialog(), nullptr);
    }
  }
}

TEST_F(MailRun, OldSystemsHideTheDialogDuringTheScanOrLaunchTheApplicationFirst) {
  Configure(1);
  // The system version is set before Open; the two values select the two behaviours this test
  // covers.
  GestaltSetValue(gestaltSystemVersion, 0x1020);
  CMailDialogBox* dialog = Open();
  dialog->ListenToMessage(msg_OK, nullptr);
  // This is checked before RunToTheEnd, while the scan is still running.
  EXPECT_FALSE(dialog->IsVisible()) << "hidden while the scan runs";
  RunToTheEnd();
  EXPECT_EQ(Dialog(), nullptr);

  Clear();
  Configure(1);
  GestaltSetValue(gestaltSystemVersion, 0x1015);
  Open()->ListenToMessage(msg_OK, nullptr);
  // The application is known as a process before the scan has ended.
  bool launched = false;
  // The loop walks the process table from kNoProcess, looking for an application spec named Post
  // before the scan has been run to its end.
  ProcessSerialNumber psn{0, kNoProcess};
  while (GetNextProcess(&psn) == noErr) {
    FSSpec app{};
    ProcessInfoRec info{};
    info.processInfoLength = kProcessInfoRecLength;
    info.processAppSpec = &app;
    if (GetProcessInformation(&psn, &info) == noErr && PStrToString(app.name) == "Post") launched = true;
  }
  EXPECT_TRUE(launched);
  RunToTheEnd();
}

}  // namespace
