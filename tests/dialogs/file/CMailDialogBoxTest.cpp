// The Mail dialog built from its layout over a preferences file in a scratch root: what its
// controls show for a stored record, what each control does to the working record, what
// reaches the file when the dialog goes, and the checks that stop a start before it scans.
#include <gtest/gtest.h>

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
#include "prefs/MailApplications.h"
#include "wendrix/DialogClasses.h"
#include "dialogs/file/CMailDialogBox.h"
#include "display/Display.h"
#include "framework/FrameworkDriver.h"
#include "framework/LEditText.h"
#include "framework/TRegistrar.h"
#include "framework/URegistrar.h"
#include "output/export/CMailerSelectDialog.h"
#include "output/export/CPreferenceApplTable.h"
#include "output/hub/WXDialogFlags.h"
#include "output/hubdialogs/CFileNameAddPopup.h"
#include "support/TestEnv.h"
#include "support/WindowScreenshot.h"
#include "support/Xvfb.h"
#include "tests/output/DialogTestEnv.h"
#include "tests/dialogs/file/FunctionDialogTest.h"
#include "toolbox/Files.h"
#include "toolbox/Resources.h"
#include "toolbox/TextConvert.h"
#include "toolbox/TextUtils.h"

namespace {

namespace fs = std::filesystem;
using namespace wxframework;

// Byte offset of the mail record inside the whole preferences record. ExpectOnlyTheRecordChanged
// uses it with R::kSize to check that a run touched nothing outside that span.
constexpr size_t kMailOffset = PREF_ALL::kMail.off;

// The custom-size item is the last item of the SIZE popup: 13 items when IS_J holds, 8 otherwise.
// The popup-count check in the JPEG test depends on this.
SInt32 CustomItem() { return IS_J ? 13 : 8; }

// Each test seeds the file's mail record through Edit, then calls Open. Open builds the dialog
// over a working copy of that record. Checks read either the popups, the working record
// (mDialog->Working()) or the file after the dialog has gone.
class MailDialog : public wxtest::FunctionDialogTest<CMailDialogBox> {
 protected:
  using R = PREF_MAIL;
  // The layout number given to FunctionDialogTest::Open. The same number selects the dialog's text
  // list in the ListItem(2000, n) calls below.
  static constexpr SInt16 kLayout = 2000;

  // The base SetUp runs first because mRoot is used right after it. mApp1 must be set before the
  // Edit lambda, which captures it by reference. Together these seed a record whose application
  // exists on disk and whose scan choices are enabled.
  void SetUp() override {
    FunctionDialogTest::SetUp();
    mApp1 = Application("Post");
    fs::create_directories(mRoot.path() / "docs");
    mPDF = mRoot.path() / "docs" / "Report.pdf";
    // A one-line PDF header is enough to give Report.pdf a real file on disk for the append-to-PDF
    // test.
    std::ofstream(mPDF) << "%PDF-1.4\n";
    // Edit hands the lambda the whole preferences record. PREF_ALL::kMail.in narrows it to the
    // mail record, so the offsets used below are relative to that record.
    Edit([&](RecordBytes all) {
      RecordBytes mail = PREF_ALL::kMail.in(all);
      R::kSetting0.set(mail, 3);
      R::kSetting4.set(mail, 1);
      R::kPaperSize.set(mail, 1);
      R::kSetting12.set(mail, 4);
      R::kSetting16.set(mail, 1);
      // With 0 here the scan popups stay enabled. The "driver's window" row below sets 1 and
      // expects IMAG and RESL to be disabled.
      R::kCheckUION.set(mail, 0);
      R::kMailApp.set(mail, Spec(mApp1));
    });
  }
  // The pane classes named in the layout and its sub-dialogs are registered so the framework can
  // build them by class.
  void RegisterClasses() override {
    RegisterClass_(CMailDialogBox);
    RegisterClass_(CPopupButton);
    RegisterClass_(CEditText);
    RegisterClass_(CCicnButton);
    RegisterClass_(CFileNameAddPopup);
    RegisterClass_(CMailerSelectDialog);
    RegisterClass_(CPreferenceApplTable);
  }

  CMailDialogBox* Open() { return FunctionDialogTest::Open(kLayout); }
  // The message closes the dialog, so mDialog is cleared. This keeps later fixture code from using
  // or closing it again.
  void CloseWith(MessageT message) {
    Send(message);
    mDialog = nullptr;
  }

  // Reads a Pascal-string field from the dialog's working record, not from the file, so it shows
  // values that no Apply has stored yet.
  std::string Stored(const PrefStr255& field) {
    Str255 text;
    field.get(mDialog->Working(), text);
    return PStrToString(text);
  }
  // The enabled items of the resolution popup, as a string of their numbers.
  std::string EnabledResolutions() {
    // Walks items 1 to CountMenuItems and appends the digit '0'+i for each enabled item. For
    // example, items 1, 2 and 3 enabled gives "123". One character per item is only readable for
    // up to nine items.
    std::string out;
    for (SInt16 i = 1; i <= Popup('RESL')->CountMenuItems(); ++i)
      if (Popup('RESL')->ItemIsEnabled(i)) out += char('0' + i);
    return out;
  }

  fs::path mApp1;
  fs::path mPDF;
};

TEST_F(MailDialog, ExecutableRegistersTheDialogUnderItsClass) {
  bool found = false;
  // The dialog can only be built from its layout if DialogClasses lists the 'Mdlg' class ID.
  for (const SAppClassEntry& entry : DialogClasses()) found |= entry.classID == 'Mdlg';
  EXPECT_TRUE(found);
}

// Each row writes raw values into the file and opens the dialog. It then checks that each popup
// shows a valid item and that the working record was rewritten to match.
TEST_F(MailDialog, ShowsTheStoredRecordWithItsValuesBroughtIntoTheirMenus) {
  struct StoredRow {
    const char* what;
    UInt32 code, resolution, size, limit, type;
    UInt8 driverWindow;
    // What shows, and what the record holds afterwards.
    SInt32 shownMode;
    // The mode code kSetting0 holds after opening. It can differ from the stored code: both 0 and
    // 99 become 5, which shows as item 6.
    UInt32 storedCode;
    SInt32 shownResolution, shownSize, shownLimit, shownType;
    // limitEnabled covers FMAX, sizeEnabled covers SIZE, and scanChoicesEnabled covers both IMAG
    // and RESL.
    bool limitEnabled, sizeEnabled, scanChoicesEnabled;
  };
  // Each resolution is brought into what the row allows. In "PDF stops at 400 dpi", a stored
  // resolution of 9 shows as item 6, and the record word becomes 6. In "colour PDF keeps 400 dpi",
  // a stored 6 is left as it is.
  const StoredRow rows[] = {
      {"grey JPEG at 75 dpi", 2, 1, 1, 4, 1, 0, 2, 2, 1, 1, 4, 1, true, true, true},
      {"colour PDF keeps 400 dpi", 3, 6, 1, 1, 2, 0, 4, 3, 6, 1, 1, 2, false, true, true},
      {"PDF stops at 400 dpi", 3, 9, 1, 1, 3, 0, 4, 3, 6, 1, 1, 3, false, true, true},
      {"black-and-white text mode (code 7) is item 3", 7, 1, 1, 4, 2, 0, 3, 7, 1, 1, 4, 2, false, true, true},
      {"codes 5 and 6 have no size choice", 5, 4, 1, 4, 2, 0, 6, 5, 3, 1, 4, 2, false, false, true},
      {"the driver's window", 3, 2, 1, 1, 1, 1, 4, 3, 2, 1, 1, 1, false, false, false},
      // A stored value no menu has is the factory's by the time the dialog reads it.
      {"values past their menus", 99, 12, 99, 7, 9, 0, 6, 5, 1, 1, 1, 1, true, false, true},
      {"values of zero", 0, 0, 0, 0, 0, 0, 6, 5, 1, 1, 1, 1, true, false, true},
  };
  for (const StoredRow& row : rows) {
    SCOPED_TRACE(row.what);
    Edit([&](RecordBytes all) {
      RecordBytes mail = PREF_ALL::kMail.in(all);
      R::kSetting0.set(mail, row.code);
      R::kSetting4.set(mail, row.resolution);
      R::kPaperSize.set(mail, row.size);
      R::kSetting12.set(mail, row.limit);
      R::kSetting16.set(mail, row.type);
      R::kCheckUION.set(mail, row.driverWindow);
      // The count is set through its field and then overwritten with raw words. This puts 300
      // application entries and 99 history entries in the file, both counts past their arrays, and
      // the checks at the end of the loop look at how they are read.
      R::kMailAppCount.set(mail, 0);
      mail.setU32(R::kMailAppCount.off, 300);
      mail.setU32(R::kHistory.off, 99);
    });
    // Opening reads the record just edited into the working copy. The corrections checked below
    // happen during this open.
    Open();
    EXPECT_EQ(Popup('IMAG')->GetValue(), row.shownMode);
    EXPECT_EQ(Word(R::kSetting0.off), row.storedCode);
    EXPECT_EQ(Popup('RESL')->GetValue(), row.shownResolution);
    EXPECT_EQ(Popup('SIZE')->GetValue(), row.shownSize);
    EXPECT_EQ(Popup('FMAX')->GetValue(), row.shownLimit);
    EXPECT_EQ(Popup('FTYP')->GetValue(), row.shownType);
    EXPECT_EQ(Word(R::kSetting4.off), UInt32(row.shownResolution));
    EXPECT_EQ(Word(R::kPaperSize.off), UInt32(row.shownSize));
    EXPECT_EQ(Word(R::kSetting12.off), UInt32(row.shownLimit));
    EXPECT_EQ(Word(R::kSetting16.off), UInt32(row.shownType));
    EXPECT_EQ(Popup('FMAX')->IsEnabled(), row.limitEnabled);
    EXPECT_EQ(Popup('SIZE')->IsEnabled(), row.sizeEnabled);
    EXPECT_EQ(Popup('IMAG')->IsEnabled(), row.scanChoicesEnabled);
    EXPECT_EQ(Popup('RESL')->IsEnabled(), row.scanChoicesEnabled);
    // Counts past their arrays are read as their factory values.
    EXPECT_EQ(R::kMailAppCount.get(mDialog->Working()), 0u);
    EXPECT_EQ(R::kHistory.count(mDialog->Working()), 1u);
    // Closing before the next row means the next Edit and Open start from that row's record.
    Close();
  }
}

// The row's choices are made in the order file type, size, limit, mode, then resolution. The limit
// message is then sent again, so the offered resolutions are recomputed after the resolution was
// picked. In "A4 colour within 150 KB", resolution 5 is chosen, only "1" stays enabled, and item 1
// is shown and stored.
TEST_F(MailDialog, ResolutionsOfferedFollowTheEstimatedSizeTheFileTypeAndTheMode) {
  struct ResolutionRow {
    const char* what;
    SInt32 mode, size, limit, type, resolution;
    const char* enabled;  // resolution items left enabled
    SInt32 shown;
  };
  // PDF rows enable more items than their limit row would, because the file type, not the limit,
  // caps them. In "PDF ignores the limit", a chosen 9 is cut to 6.
  const ResolutionRow rows[] = {
      {"A4 colour within 150 KB: 75 dpi alone", 4, 1, 1, 1, 5, "1", 1},
      {"A4 grey within 300 KB", 2, 1, 2, 1, 9, "12", 2},
      {"A4 colour within 900 KB", 4, 1, 4, 1, 9, "123", 3},
      {"a business card within 900 KB", 4, Paper_Size_BusinessCard, 4, 1, 9, "1234567", 7},
      {"PDF ignores the limit but stops at 400 dpi", 4, 1, 1, 2, 9, "123456", 6},
      {"codes 5 and 6 take 75, 150, 300 and 600 dpi", 6, 1, 1, 2, 4, "135", 3},
      {"codes 5 and 6 in JPEG get no size limit", 7, 1, 1, 1, 8, "1357", 7},
  };
  for (const ResolutionRow& row : rows) {
    SCOPED_TRACE(row.what);
    Open();
    Choose('FTYP', row.type);
    Choose('SIZE', row.size);
    Choose('FMAX', row.limit);
    Choose('IMAG', row.mode);
    Choose('RESL', row.resolution);
    // Send takes a non-const pointer, so the const table's limit is cast for the call.
    Send('FMAX', &const_cast<SInt32&>(row.limit));
    EXPECT_EQ(EnabledResolutions(), row.enabled);
    EXPECT_EQ(Popup('RESL')->GetValue(), row.shown);
    EXPECT_EQ(Word(R::kSetting4.off), UInt32(row.shown));
    Close();
  }
}

TEST_F(MailDialog, BlackAndWhiteWithdrawsJPEGAndOnlyAJPEGItWithdrewComesBack) {
  Open();
  // The custom-size item is the last one, so the menu length equals CustomItem().
  EXPECT_EQ(Popup('SIZE')->CountMenuItems(), CustomItem());
  // Black and white (mode 1) forces the file type to PDF (item 2), disables JPEG, and sets the PDF
  // sub-record's compression to 1.
  Choose('IMAG', 1);
  EXPECT_EQ(Popup('FTYP')->GetValue(), 2);
  EXPECT_FALSE(Popup('FTYP')->ItemIsEnabled(1));
  EXPECT_EQ(Word(R::kSetting16.off), 2u);
  EXPECT_EQ(StPDFDialog::kCompression.get(R::kPDF.in(mDialog->Working())), 1u);
  // Leaving black and white brings JPEG back only because the dialog itself withdrew it. The
  // second half of the test shows the other case.
  Choose('IMAG', 2);
  EXPECT_EQ(Popup('FTYP')->GetValue(), 1);
  EXPECT_EQ(Word(R::kSetting16.off), 1u);
  // A PDF the user chose stays PDF.
  Choose('FTYP', 2);
  // Going to black and white and then to colour after the user picked PDF leaves PDF in place.
  // JPEG is re-enabled but not selected.
  Choose('IMAG', 1);
  Choose('IMAG', 4);
  EXPECT_EQ(Popup('FTYP')->GetValue(), 2);
  EXPECT_TRUE(Popup('FTYP')->ItemIsEnabled(1));
}

// Changes made after Apply reach neither the file nor the record on Cancel. Only the state from
// the last Apply does, and only inside the mail record's bytes.
TEST_F(MailDialog, ControlsWriteTheirFieldsAndCloseGoesBackToTheLastApply) {
  const std::vector<uint8_t> before = FileBytes();
  Open();
  Choose('RESL', 1);
  Choose('DYIN', 1);
  Choose('EZFN', 1);
  // File type 3 is the multi-page PDF item (see EnglishTexts). With it, the maximum-size popup is
  // disabled.
  Choose('FTYP', 3);
  RecordBytes r = mDialog->Working();
  EXPECT_EQ(r.u8(R::kCheckDYIN.off), 1);
  EXPECT_EQ(r.u8(R::kCheckEZFN.off), 1);
  EXPECT_EQ(r.u8(R::kFlag21601.off), 1);
  EXPECT_EQ(StPDFDialog::kUnused4.get(R::kPDF.in(r)), 1u);
  EXPECT_EQ(StPDFDialog::kUnused8.get(R::kPDF.in(r)), 0u);
  EXPECT_FALSE(Popup('FMAX')->IsEnabled());
  // SetName fills the name field. Apply stores the name both as the default file name and as the
  // newest history entry, as checked at the end.
  SetName("Trip");
  Send('APLY');
  Choose('RESL', 2);
  Choose('FTYP', 1);
  CloseWith(msg_Cancel);
  // Any byte that differs from the start lies within the mail record, from kMailOffset for
  // R::kSize bytes.
  ExpectOnlyTheRecordChanged(before, kMailOffset, R::kSize);
  // Here the lambda only reads the file's mail record.
  Edit([](RecordBytes all) {
    RecordBytes mail = PREF_ALL::kMail.in(all);
    EXPECT_EQ(R::kSetting4.get(mail), 1u);
    EXPECT_EQ(R::kSetting16.get(mail), 3u);
    Str255 name;
    R::kDefaultFileName.get(mail, name);
    EXPECT_EQ(PStrToString(name), "Trip");
    R::kHistory.entry(mail, R::kHistory.count(mail) - 1, name);
    EXPECT_EQ(PStrToString(name), "Trip");
  });
}

// The append-to-PDF type (item 4) relabels the destination text, disables DYIN and EZFN, and keeps
// its own file name in kFileName. The base name in kDefaultFileName is left alone.
TEST_F(MailDialog, AddingToAPDFNamesTheCopyAndKeepsTheBaseNameApart) {
  Edit([&](RecordBytes all) {
    RecordBytes mail = PREF_ALL::kMail.in(all);
    StPDFDialog::kAppendTo.set(R::kPDF.in(mail), Spec(mPDF));
    // A Pascal string: the first byte holds the length, 4, for "Base".
    R::kDefaultFileName.set(mail, reinterpret_cast<ConstStr255Param>("\x04" "Base"));
  });
  Open();
  EXPECT_EQ(Text('TOTX'), ListItem(2000, 2));
  Choose('FTYP', 4);
  EXPECT_EQ(Text('TOTX'), ListItem(2000, 3));
  EXPECT_FALSE(Pane('DYIN')->IsEnabled());
  EXPECT_FALSE(Pane('EZFN')->IsEnabled());
  // The stored append name is empty until a PDF is chosen anew; the base name shows meanwhile.
  EXPECT_EQ(Text('FNAM'), "");
  SetName("Report_New");
  Send('APLY');
  EXPECT_EQ(Stored(R::kFileName), "Report_New");
  EXPECT_EQ(Stored(R::kDefaultFileName), "Base");
  // Switching back to plain PDF shows the base name again. The append name stays stored for the
  // next time item 4 is chosen.
  Choose('FTYP', 2);
  EXPECT_EQ(Text('FNAM'), "Base");
  EXPECT_EQ(Stored(R::kFileName), "Report_New");
  EXPECT_EQ(StPDFDialog::kUnused8.get(R::kPDF.in(mDialog->Working())), 0u);

  // A PDF chosen names the copy after it, cut so "_New" fits the field.
  const SInt16 room = SInt16(Pane<LEditText>('FNAM')->GetMaxChars() - 4);
  const std::string longName = std::string(60, 'a') + ".pdf";
  for (const auto& [pdf, copy] : {std::pair<std::string, std::string>{"Report.pdf", "Report_New"},
                                  {longName, std::string(size_t(room), 'a') + "_New"}}) {
    // Only the spec's name is filled in. SetFileNamePdfAdd builds kFileName from it: "Report.pdf"
    // gives "Report_New".
    FSSpec spec{};
    PStrFromString(pdf, spec.name, 64);
    StPDFDialog::kAppendTo.set(R::kPDF.in(mDialog->Working()), spec);
    mDialog->SetFileNamePdfAdd();
    EXPECT_EQ(Stored(R::kFileName), copy);
  }
}

// Defaults reset the working record but keep kTag. The history is left with a single factory
// entry. Cancel after Defaults leaves the file byte for byte as it was.
TEST_F(MailDialog, DefaultsKeepTheButtonTagAndCloseAfterDefaultsRestoresTheStart) {
  Edit([](RecordBytes all) {
    RecordBytes mail = PREF_ALL::kMail.in(all);
    // A tag value that differs from any factory one, so keeping it shows up.
    R::kTag.set(mail, 2003);
    R::kSetting16.set(mail, 3);
    R::kHistory.setCount(mail, 3);
  });
  const std::vector<uint8_t> before = FileBytes();
  Open();
  Send('DFLT');
  RecordBytes r = mDialog->Working();
  EXPECT_EQ(R::kTag.get(r), 2003u);
  EXPECT_EQ(R::kSetting16.get(r), 1u);
  EXPECT_EQ(Popup('FTYP')->GetValue(), 1);
  EXPECT_EQ(R::kHistory.count(r), 1u);
  Str255 name;
  R::kHistory.entry(r, 0, name);
  EXPECT_EQ(PStrToString(name), ListItem(2000, 1));
  EXPECT_EQ(Text('FNAM'), ListItem(2000, 1));
  CloseWith(msg_Cancel);
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(MailDialog, ACustomSizeIsStoredRoundedAndACancelledSizeDialogKeepsIt) {
  // The width is stored in hundredths: 829 shows as "8.29" in the size dialog.
  Edit([](RecordBytes all) { R::kCustomSize.set(PREF_ALL::kMail.in(all), 829, 1000, PrefDocSize::kCentimetre); });
  Open();
  // The queued action runs inside the next modal dialog, which is the custom-size dialog opened by
  // choosing the last SIZE item. AnswerNextDialog then dismisses it.
  QueueDialogAction([](LWindow* d) { EXPECT_EQ(PaneText(d, 'EDWD'), "8.29"); });
  AnswerNextDialog(msg_Cancel);
  Choose('SIZE', CustomItem());
  // No action left over means the size dialog really opened and consumed it.
  EXPECT_FALSE(HasDialogActions());
  EXPECT_EQ(R::kCustomSize.width(mDialog->Working()), 829);
  // Moving off the custom item lets the next Choose pick it again.
  Choose('SIZE', 1);
  QueueDialogAction([](LWindow* d) {
    Str255 text;
    PStrFromString("21.0", text);
    FindPaneAs<LEditText>(d, 'EDWD')->SetDescriptor(text);
    PStrFromString("29.7", text);
    FindPaneAs<LEditText>(d, 'EDHG')->SetDescriptor(text);
  });
  // "21.0" by "29.7" is stored in hundredths as 2100 by 2970.
  AnswerNextDialog(msg_OK);
  Choose('SIZE', CustomItem());
  EXPECT_EQ(R::kCustomSize.width(mDialog->Working()), 2100);
  EXPECT_EQ(R::kCustomSize.height(mDialog->Working()), 2970);
}

TEST_F(MailDialog, ALostApplicationIsLabelledAsLostAndANeverChosenOneNotAtAll) {
  // With the application file removed, the label shows the dialog's lost-application text. The
  // lost state is still reported after closing, from the file's record.
  fs::remove(mApp1);
  Open();
  EXPECT_EQ(Text('SCNA'), ListItem(2100, 1));
  EXPECT_TRUE(MailApplicationLost(mDialog->Working()));
  Close();
  Edit([](RecordBytes all) { EXPECT_TRUE(MailApplicationLost(PREF_ALL::kMail.in(all))); });
  // A cleared application counts as never chosen, so the label is left empty instead of saying it
  // is lost.
  Edit([](RecordBytes all) { R::kMailApp.clear(PREF_ALL::kMail.in(all)); });
  Open();
  EXPECT_EQ(Text('SCNA'), "");
}

TEST_F(MailDialog, ADroppedApplicationIsListedUntilTheListIsFullAndCloseKeepsTheList) {
  // 255 of the list's slots are filled, leaving index 255 as the only free slot.
  Edit([&](RecordBytes all) {
    RecordBytes mail = PREF_ALL::kMail.in(all);
    for (UInt32 i = 0; i < 255; ++i) R::kMailApps.set(mail, i, Spec(mApp1));
    R::kMailAppCount.set(mail, 255);
  });
  Open();
  const FSSpec first = Spec(mRoot.path() / "apps" / "Letters.app");
  const FSSpec second = Spec(mRoot.path() / "apps" / "Notes.app");
  // Each drop makes the dropped application current, and the label shows the name without ".app".
  // The first drop takes the last free slot (count 256). The second finds the list full and is not
  // added, though it still becomes current.
  Send('DiET', const_cast<FSSpec*>(&first));
  EXPECT_EQ(Text('SCNA'), "Letters");
  Send('DiET', const_cast<FSSpec*>(&second));
  EXPECT_EQ(Text('SCNA'), "Notes");
  RecordBytes r = mDialog->Working();
  EXPECT_EQ(PStrToString(R::kMailApp.get(r).name), "Notes.app");
  EXPECT_EQ(R::kMailAppCount.get(r), 256u);
  EXPECT_EQ(PStrToString(R::kMailApps.get(r, 255).name), "Letters.app");
  // The list and count survive Cancel, as the file's record shows afterwards.
  CloseWith(msg_Cancel);
  Edit([](RecordBytes all) {
    RecordBytes mail = PREF_ALL::kMail.in(all);
    EXPECT_EQ(mail.u32(R::kMailAppCount.off), 256u);
    EXPECT_EQ(PStrToString(R::kMailApps.get(mail, 255).name), "Letters.app");
    // Nothing was written past the list.
    EXPECT_EQ(R::kCheckEZFN.get(mail), 0);
  });
}

TEST_F(MailDialog, HistoryShowsTheNewestFirstAndANameAsTyped) {
  Edit([](RecordBytes all) {
    RecordBytes mail = PREF_ALL::kMail.in(all);
    // Pascal strings of length 1, stored oldest first, so the menu lists C, B, A.
    const char* names[] = {"\x01" "A", "\x01" "B", "\x01" "C"};
    for (UInt32 i = 0; i < 3; ++i) R::kHistory.setEntry(mail, i, reinterpret_cast<ConstStr255Param>(names[i]));
    R::kHistory.setCount(mail, 3);
  });
  Open();
  LPopupButton* history = Popup('PuFN');
  // Characters that the classic Menu Manager treats as item markup. The check shows the typed name
  // appears in the menu letter for letter.
  const std::string odd = "x;(^!</y";
  SetName(odd);
  // 'FACB' puts the typed name on top as item 1, with the history below it. 'FACA' takes it off
  // again, leaving the three stored names.
  Send('FACB');
  ASSERT_EQ(history->CountMenuItems(), 4);
  Str255 text;
  EXPECT_EQ(PStrToString(history->GetMenuItemText(1, text)), odd);
  EXPECT_EQ(PStrToString(history->GetMenuItemText(2, text)), "C");
  Send('FACA');
  EXPECT_EQ(history->CountMenuItems(), 3);
  // Item 3 is the oldest entry, "A", and choosing it fills the name field.
  Choose('PuFN', 3);
  EXPECT_EQ(Text('FNAM'), "A");
}

TEST_F(MailDialog, ABadNameStopsTheStartWithItsAlertAndStoresNothing) {
  // The shared check is handed the way to open this dialog.
  ExpectBadNamesStopTheStart([this] { Open(); });
}

TEST_F(MailDialog, WithoutAnApplicationTheStartAsksAndACancelledChooserScansNothing) {
  Edit([](RecordBytes all) { R::kMailApp.clear(PREF_ALL::kMail.in(all)); });
  Open();
  std::vector<std::string> alerts;
  // The alert is answered and recorded, then the application chooser that follows is cancelled.
  // The start must end there: no scan opens and the dialog stays enabled.
  AnswerAlert(&alerts);
  AnswerNextDialog(msg_Cancel);  // the chooser
  Send(msg_OK);
  EXPECT_FALSE(HasDialogActions());
  EXPECT_EQ(alerts, std::vector<std::string>{ListItem(400, 17)});
  EXPECT_EQ(CWXUtility::sIsQuellaneOpened, 0);
  EXPECT_TRUE(mDialog->IsEnabled());
}

TEST_F(MailDialog, AddingToAPDFWithoutOneAsksForItAndACancelledChooserScansNothing) {
  Open();
  // Append-to-PDF with no PDF chosen in the record.
  Choose('FTYP', 4);
  std::vector<std::string> alerts;
  AnswerAlert(&alerts);
  AnswerNextDialog(msg_Cancel);  // the PDF chooser
  Send(msg_OK);
  EXPECT_FALSE(HasDialogActions());
  EXPECT_EQ(alerts, std::vector<std::string>{ListItem(400, 32)});
  EXPECT_EQ(CWXUtility::sIsQuellaneOpened, 0);
}

TEST_F(MailDialog, OptionsOpenByFileTypeAndTheirSkipBoxBecomesTheScanOption) {
  // The options button 'PDFS' opens a different options dialog for each file type, each with its
  // own skip box. Ticking it and pressing OK sets kSetting21604.
  const struct {
    SInt32 type;
    PaneIDT skipBox;
  } rows[] = {{1, 'PRBJ'}, {2, 'CBXP'}, {4, 'CBXP'}};
  Open();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type);
    Choose('FTYP', row.type);
    bool found = false;
    QueueDialogAction([&](LWindow* d) {
      found = FindPane(d, row.skipBox) != nullptr;
      FindPaneAs<LControl>(d, row.skipBox)->SetValue(1);
    });
    AnswerNextDialog(msg_OK);
    Send('PDFS');
    EXPECT_FALSE(HasDialogActions());
    EXPECT_TRUE(found);
    EXPECT_EQ(Word(R::kSetting21604.off), 1u);
    // Reset with a raw write so that the next row starts from 0 and its own dialog has to set the
    // 1 again.
    mDialog->Working().setU32(R::kSetting21604.off, 0);
  }
}

TEST_F(MailDialog, CommandsAreOffWhileAScanRuns) {
  Open();
  bool enabled = true, usesMark = false;
  UInt16 mark = 0;
  Str255 name{};
  // sIsQuellaneOpened is a static and outlives this test, so it is put back to 0 after the check.
  // Other tests expect 0 after a start that did not scan.
  CWXUtility::sIsQuellaneOpened = 1;
  mDialog->FindCommandStatus(10, enabled, usesMark, mark, name);
  EXPECT_FALSE(enabled);
  CWXUtility::sIsQuellaneOpened = 0;
  mDialog->FindCommandStatus(10, enabled, usesMark, mark, name);
  EXPECT_TRUE(enabled);
}

TEST_F(MailDialog, EnglishTexts) {
  // Only an English build has these exact strings. Other languages are covered by the on-screen
  // shots.
  if (wxtest::BuildLanguage() != 'E') GTEST_SKIP() << "exact texts are English";
  Edit([](RecordBytes all) { R::kMailApp.clear(PREF_ALL::kMail.in(all)); });
  Open();
  Str255 title;
  mDialog->GetDescriptor(title);
  EXPECT_EQ(PStrToString(title), "Mail");
  EXPECT_EQ(Text('LAPP'), "Mail application:");
  EXPECT_EQ(Text('LMAX'), "Maximum file size:");
  EXPECT_EQ(Text('TOTX'), "Save to:");
  EXPECT_EQ(Text('FNAM'), "Mail");
  Str255 item;
  EXPECT_EQ(PStrToString(Popup('IMAG')->GetMenuItemText(4, item)), "Colour");
  EXPECT_EQ(PStrToString(Popup('FMAX')->GetMenuItemText(1, item)), "150 KB");
  EXPECT_EQ(PStrToString(Popup('FTYP')->GetMenuItemText(3, item)), "Multi-page PDF");
}

class MailOnScreen : public MailDialog {
 protected:
  // The tools and the virtual display are checked before anything else, so a missing one skips the
  // test instead of failing it. The script is set to the build language before drawing.
  void SetUp() override {
    WX_REQUIRE_TOOL("xdpyinfo");
    WX_REQUIRE_TOOL("convert");
    WX_REQUIRE_XVFB();
    MailDialog::SetUp();
    SetSystemScriptForLanguage(wxtest::BuildLanguage());
    ASSERT_TRUE(DpyUseScreen());
  }
  // Undone in reverse order: the dialog is torn down while still on screen, then the script and
  // the headless display come back for any later test.
  void TearDown() override {
    MailDialog::TearDown();
    SetSystemScriptForLanguage('E');
    DpyUseHeadless();
  }
};

TEST_F(MailOnScreen, TheDialogAsItOpens) {
  Open()->Show();
  // ShootWindow returns 0 when the screen matches what the dialog drew.
  EXPECT_EQ(wxtest::ShootWindow(mDialog, "mail-2000.png"), 0) << "the screen does not show what the dialog drew";
}

TEST_F(MailOnScreen, WithoutAnApplicationTheIconIsTheMailIcon) {
  Edit([](RecordBytes all) { R::kMailApp.clear(PREF_ALL::kMail.in(all)); });
  Open()->Show();
  ASSERT_EQ(wxtest::ShootWindow(mDialog, "mail-2000-no-application.png"), 0);
  Rect icon;
  Pane('AICN')->CalcPortFrameRect(icon);
  // The shot just saved by ShootWindow, read back from the output folder.
  const std::string shot = (wxtest::OutputDir("dialogs") / "mail-2000-no-application.png").string();
  const std::string artwork = std::string(WX_SOURCE_DIR_DEFAULT) + "/resources/artwork/mail.png";
  // The artwork on the dialog's own background, beside the icon.
  const std::string background = "$(convert '" + shot + "' -format '%[pixel:p{" + std::to_string(icon.left - 2) + "," +
                                 std::to_string(icon.top) + "}]' info:)";
  std::string differing;
  // ImageMagick flattens the artwork onto that background colour and crops the 32×32 icon from the
  // shot. +repage drops the crop offset so both images line up. AE counts pixels differing by more
  // than 2%, and 128 of 1024 is the allowance.
  wxtest::Run("convert \\( '" + artwork + "' -background \"" + background + "\" -flatten \\) \\( '" + shot +
                  "' -crop 32x32+" + std::to_string(icon.left) + "+" + std::to_string(icon.top) +
                  " +repage \\) -fuzz 2% -metric AE -compare -format '%[distortion]' info:",
              &differing);
  // A colour icon's mask is one bit deep, so the artwork's soft edge differs; another icon
  // differs in most of its pixels.
  EXPECT_LT(std::atoi(differing.c_str()), 128) << "the icon shown is not the mail artwork";
}

}  // namespace
