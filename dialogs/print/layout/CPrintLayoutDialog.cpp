/*
 * Shows a print-layout dialog for a finished scan. PrintLayoutSetting writes the scan's pages to
 * temporary TIFF files and builds a page list from them. It then shows the dialog and starts a
 * cooperative thread that fills the thumbnail strip and picture area, and loops on dialog messages
 * until Finish or a confirmed Back. The dialog links the thumbnail view and picture view to each
 * other and routes popup, button and thumbnail messages to page setup, print-job, print, text,
 * font and size handlers. Printing lends the picture area to a printout placeholder sized to the
 * page for each checked thumbnail, then puts it back. A retained printer is kept across jobs in
 * mSavedPrinter, and saving goes through a replaceable preview procedure whose settings are copied
 * back after each call.
 */
#include "dialogs/print/layout/CPrintLayoutDialog.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/FunctionDialogRun.h"
#include "app/CAppearanceApp.h"
#include "app/CMainWindow.h"
#include "dialogs/print/layout/CEditableTextBox.h"
#include "dialogs/print/layout/CPicturePane.h"
#include "dialogs/print/layout/CPictureView.h"
#include "dialogs/print/layout/CThumbnailPane.h"
#include "dialogs/print/layout/CThumbnailView.h"
#include "dialogs/print/layout/PageGeometry.h"
#include "dialogs/print/layout/ScanRunCleanup.h"
#include "display/Keys.h"
#include "framework/LPlaceHolder.h"
#include "framework/LPopupButton.h"
#include "framework/LPrintout.h"
#include "framework/LSimpleThread.h"
#include "framework/StDialogHandler.h"
#include "framework/StPrintSession.h"
#include "framework/UPrinting.h"
#include "framework/UReanimator.h"
#include "output/export/WXExport.h"
#include "output/export/WXPrintScan.h"
#include "output/formats/tiffRecognition.h"
#include "output/hub/WXDialogFlags.h"
#include "output/hub/WXFolders.h"
#include "output/hub/WXLaunch.h"
#include "output/hubdialogs/WXAlert.h"
#include "output/hubdialogs/WXFontDialog.h"
#include "scanner/CThreadChecker.h"
#include "scanner/CTWAIN.h"
#include "scanner/Scanner.h"
#include "toolbox/Gestalt.h"
#include "toolbox/TextUtils.h"
#include "toolbox/Resources.h"
#include "prefs/CPreferences.h"
#include "prefs/LanguageTables.h"
#include "prefs/LanguageTables.h"
#include "prefs/WXDefaultDir.h"

namespace {

// Resource of the printout that PrintImage creates; kPlaceHolder is the pane in it that receives
// the picture area.
constexpr ResIDT kPrintoutLayout = 1101;
constexpr PaneIDT kPlaceHolder = 'PHLD';
constexpr ResIDT kUnitTexts = 1100;
constexpr SInt32 kFontLayout = 1200;
constexpr SInt16 kAlertLayout = 400;
constexpr SInt16 kAlertList = 400;
// Item numbers in alert list kAlertList, passed to Show_Error to pick the message shown.
enum : SInt32 { kItemFailed = 3, kItemBack = 9, kItemNoPrinterOld = 26, kItemNoPrinter = 34 };
// Commands that FindCommandStatus keeps enabled while this dialog is frontmost.
enum : CommandT { kCommandAbout = 1, kCommandSynthetic = -8388608 };
// Compared with SystemVersion(): only systems above these values take the newer alert item in
// OnPrint or the print-to-file follow-up in OnPrintJob.
constexpr SInt32 kNewPrinterAlertSystem = 0x102F;
constexpr SInt32 kDestinationSystem = 0x101F;
constexpr OSType kPreviewCreator = 'prvw';
constexpr UInt32 kJPEGCompression = 2;

// The function SaveThroughPreview calls; SetPreviewProc swaps it, and a null argument restores the
// default.
CPrintLayoutDialog::PreviewProc sPreviewProc = &CPreviewDialog::ShowPreviewDialog;

// If Gestalt fails the result stays 0, so every version comparison treats the system as older.
SInt32 SystemVersion() {
  SInt32 version = 0;
  Gestalt(gestaltSystemVersion, &version);
  return version;
}

void ShowAlert(LCommander* owner, SInt32 item) {
  CWXUtility::Show_Error(kAlertLayout, owner, kAlertList, item, 0, 1, nullptr, 0);
}

// The sizes a unit popup offers for one side: inches, centimetres, pixels.
void SetSizeItems(LPopupButton* popup, long pixels, double resolution, long placed) {
  // Unit names come from string list kUnitTexts, items 1 to 3, in the same order as the popup
  // items.
  std::array<std::string, 3> units;
  for (SInt16 unit = 1; unit <= 3; ++unit) {
    Str255 name;
    GetIndString(name, kUnitTexts, unit);
    units[unit - 1] = PStrToString(name);
  }
  // The resolution is rounded to the nearest whole value before formatting, e.g. 299.6 becomes
  // 300.
  const std::array<std::string, 3> texts =
      pagegeom::SideTexts(SInt32(pixels), SInt32(std::lround(resolution)), SInt32(placed), units);
  // Retitles the three blank items that FinishCreateSelf appended to each popup.
  for (SInt16 item = 1; item <= 3; ++item) {
    Str255 text;
    PStrFromString(texts[item - 1], text);
    popup->SetMenuItemText(item, text);
  }
}

// A written page's own size, from its TIFF header; false when it cannot be read.
bool ReadPageSize(const FSSpec& file, ScanData* page) {
  // The whole file is read into memory, because the TIFF recogniser works on a byte buffer.
  SInt16 ref = 0;
  if (FSpOpenDF(&file, fsRdPerm, &ref) != noErr) return false;
  long length = 0;
  std::vector<unsigned char> bytes;
  // A file of length zero, or one whose length cannot be read, yields false.
  bool ok = GetEOF(ref, &length) == noErr && length > 0;
  if (ok) {
    bytes.resize(size_t(length));
    // A short read counts as failure, so a truncated file never reaches the parser.
    ok = FSRead(ref, &length, bytes.data()) == noErr && size_t(length) == bytes.size();
  }
  // The file is closed on every path before the header is examined.
  FSClose(ref);
  tagIMAGEINFO info{};
  // Rejects a zero denominator, so the division below cannot divide by zero.
  if (!ok || Recognition_TIFF(bytes.data(), bytes.size(), &info) != 1 || info.XResolutionDenominator == 0) return false;
  double dpi = double(info.XResolutionNumerator) / info.XResolutionDenominator;
  // Per-centimetre values become per inch, e.g. 118.11 × 2.54 = 299.9994, which long() then
  // truncates to 299.
  if (info.ResolutionUnit == 3) dpi *= 2.54;  // per centimetre
  page->width = SInt32(info.ImageWidth);
  page->height = SInt32(info.ImageLength);
  // The whole dots per inch go into the high 16 bits of a Fixed, e.g. 300 becomes 300 << 16.
  page->resolution = Fixed(long(dpi)) << 16;
  return true;
}

// Every page file the entry wrote, deleted.
void DeleteFiles(TArray<FSSpec>* files) {
  // A null array deletes nothing; TArray indexes from 1.
  for (ArrayIndexT i = 1; files && i <= files->GetCount(); ++i) CWXUtility::DeleteFileWithRetry((*files)[i]);
}

// The scan's pages, each with its file: the session's (or plug-in's) records in step with
// the written files when every page was written, else each file's own header.
TArray<ScanData> PageList(const TArray<FSSpec>& files, CThreadChecker* watcher) {
  TArray<ScanData> pages;
  CTWAIN* twain = watcher->GetTWAIN();
  Scanner* plugIn = watcher->GetScanner();
  // The number of images the session or plug-in reports, or 0 when neither exists.
  const long scanned = twain ? twain->GetImageCount() : plugIn ? plugIn->GetImageCount() : 0;
  // A plug-in's pages carry the configured model's name, as a session's carry its source's.
  Str255 source{};
  if (twain) {
    LString::CopyPStr(twain->GetModelString(), source);
  } else {
    CPreferences stored(PREFS_FILE_NAME, 0);
    PREF_SETTING::kModelName.get(PREF_ALL::kSetting.in(stored.PrefAll()), source);
  }
  // Records are matched by index only when the counts agree. With 5 scanned and 4 files, one page
  // failed, so each file's own header is read instead.
  for (ArrayIndexT i = 1; i <= files.GetCount(); ++i) {
    ScanData page;
    page.imageFile = files[i];
    LString::CopyPStr(source, page.sourceName);
    if (files.GetCount() == scanned && twain) {
      TW_IMAGEINFO info{};
      twain->GetImageInfoArray()->FetchItemAt(i, info);
      page.width = info.ImageWidth;
      page.height = info.ImageLength;
      // Only the whole part of the horizontal resolution is kept.
      page.resolution = Fixed(info.XResolution.Whole) << 16;
    } else if (files.GetCount() == scanned && plugIn) {
      OstrelScannerRecord record{};
      plugIn->GetAcquireOstrelArray()->FetchItemAt(i, record);
      RecordBytes r = record.view();
      page.width = r.i16(OstrelField::kImageColumns);
      page.height = r.i16(OstrelField::kImageRows);
      // Masking the low 16 bits keeps only the whole part of the record's fixed-point resolution.
      page.resolution = Fixed(r.i32(OstrelField::kHResolution) & ~0xFFFF);
    } else {
      // The result is ignored: a page whose header cannot be read is still listed, with ScanData's
      // default size.
      ReadPageSize(files[i], &page);
    }
    pages.AddItem(page);
  }
  return pages;
}

}  // namespace

// Saving starts in the default folder, with JPEG compression preset to kJPEGCompression.
CPrintLayoutDialog::CPrintLayoutDialog(LStream* stream) : LDialogBox(stream) {
  CWXUtility::Get_Default_Dir(&mSaveFolder);
  StJPEGDialog::kCompression.set(mJPEG.view(), kJPEGCompression);
}

// The thread is cancelled first so it stops touching panes; then the retained printer goes, and
// each preview page's image and raw files are deleted.
CPrintLayoutDialog::~CPrintLayoutDialog() {
  CancelLayoutThread();
  ReleasePrinter();
  for (ArrayIndexT i = 1; i <= mPreviewPages.GetCount(); ++i) {
    CWXUtility::DeleteFileWithRetry(mPreviewPages[i].imageFile);
    CWXUtility::DeleteFileWithRetry(mPreviewPages[i].rawFile);
  }
}

// Returns the previous procedure so a caller can put it back.
CPrintLayoutDialog::PreviewProc CPrintLayoutDialog::SetPreviewProc(PreviewProc proc) {
  PreviewProc before = sPreviewProc;
  sPreviewProc = proc ? proc : &CPreviewDialog::ShowPreviewDialog;
  return before;
}

// Erases only the dialog area outside the picture area and thumbnail strip, so those panes are not
// painted over.
void CPrintLayoutDialog::DrawSelf() {
  Rect bounds;
  CalcLocalFrameRect(bounds);
  RgnHandle outside = NewRgn();
  RectRgn(outside, &bounds);
  for (LPane* own : {static_cast<LPane*>(mArea), static_cast<LPane*>(mStrip)}) {
    Rect frame;
    // A missing pane, or one with no frame in the port, is left out of the subtraction.
    if (!own || !own->CalcPortFrameRect(frame)) continue;
    RgnHandle inside = NewRgn();
    RectRgn(inside, &frame);
    DiffRgn(outside, inside, outside);
    DisposeRgn(inside);
  }
  RgnHandle clip = NewRgn();
  GetClip(clip);
  SectRgn(outside, clip, outside);
  SetClip(outside);
  ApplyForeAndBackColors();
  EraseRect(&bounds);
  SetClip(clip);
  DisposeRgn(clip);
  DisposeRgn(outside);
  DrawGrowIcon(GetMacWindow());
}

void CPrintLayoutDialog::FinishCreateSelf() {
  LDialogBox::FinishCreateSelf();
  mAddText = CWXUtility::FindPaneAs<LPane>(this, 'ADDT');
  mStrip = CWXUtility::FindPaneAs<CThumbnailView>(this, 'THUV');
  mArea = CWXUtility::FindPaneAs<CPictureView>(this, 'PICV');
  // Makes the dialog listen to the controls listed in RidL 1100.
  UReanimator::LinkListenerToControls(this, this, 1100);
  // The dialog hears the picture area's msg_PrintRecord, the area hears the strip, and each view
  // is told of the other.
  mArea->AddListener(this);
  mStrip->AddListener(mArea);
  mStrip->SetPictureView(mArea);
  mArea->SetThumbnailView(mStrip);
  // Opening a session can throw when there is no printer, which is swallowed here.
  try {
    StPrintSession session(UPrinting::sAppPrintSpec);
    UPrinting::sAppPrintSpec.SetPrintJobParams(1, 1, 1);
  } catch (...) {
    // Without a printer the job values wait for the first print-job dialog.
  }
  // The sizes start in inches in English, in centimetres in every other language.
  const SInt32 unit = IS_E ? 1 : 2;
  Str255 blank;
  PStrFromString("-", blank);
  // Quiet from the first item on: a popup's first item sets it to 1, and the dialog would
  // set the other popup to that.
  CWXUtility::StStopListening quiet(this);
  for (PaneIDT id : {PaneIDT('PBWD'), PaneIDT('PBHI')}) {
    auto* popup = CWXUtility::FindPaneAs<LPopupButton>(this, id);
    // Three blank items per popup that SetSizeItems later retitles with sizes.
    for (SInt16 item = 1; item <= 3; ++item) popup->AppendMenuItem(blank);
    popup->SetValue(unit);
  }
}

// ---- The entry ---------------------------------------------------------------------------

MessageT CPrintLayoutDialog::PrintLayoutSetting(ResIDT layout, LCommander* super, UInt8 fit, UInt8 isTWAIN,
                                                CThreadChecker* watcher, LPrintSpec* spec, RecordBytes print) {
  StPDFDialog pdf{};
  StJPEGDialog jpeg{};
  StOtherDialog other{};
  const FSSpec temp = CWXUtility::TempFolderSpec();
  Str255 base;
  PStrFromString("tempcopy", base);
  // Writes the scan's pages as TIFF files into the temporary folder and returns an array owned
  // here.
  std::unique_ptr<TArray<FSSpec>> files(
      CWXUtility::ExportToFileRawFileNoDelete(isTWAIN, watcher, 'TIFF', base, temp, 0, pdf, jpeg, other, 0));
  // Whatever happens, the scan's files and objects go.
  struct Cleanup {
    CThreadChecker* watcher;
    TArray<FSSpec>* files;
    ~Cleanup() {
      DeleteScanRun(watcher);
      DeleteFiles(files);
    }
  } cleanup{watcher, files.get()};
  // A scan whose every page failed is no layout.
  if (!files || files->GetCount() == 0) return msg_Back;
  TArray<ScanData> pages = PageList(*files, watcher);
  StDialogHandler handler(layout, super);
  auto* dialog = dynamic_cast<CPrintLayoutDialog*>(handler.GetDialog());
  if (!dialog) throw LException('nilP', "layout 1100 made no page-layout dialog");
  dialog->mPrint = print;
  // The argument, including its copy of the page list, is owned by the dialog, so it lives as long
  // as the thread can read it.
  dialog->mThreadArg.reset(new ThreadArg{dialog, spec, pages, fit});
  auto* thread = new LSimpleThread(&Layout_Thread, dialog->mThreadArg.get());
  // Set before it can run: the dialog cancels a thread that is still at work when it goes.
  dialog->mThread = thread;
  dialog->Show();
  thread->Resume();
  // Save runs the preview and keeps looping; Back returns only when the confirmation alert answers
  // OK; any other message keeps the dialog up.
  for (;;) {
    const MessageT message = handler.DoDialog();
    if (message == msg_Finish) return msg_Finish;
    if (message == msg_Save) dialog->SaveThroughPreview(isTWAIN, watcher);
    if (message == msg_Back &&
        CWXUtility::Show_Error(kAlertLayout, dialog, kAlertList, kItemBack, 1, 1, nullptr, 0) == msg_OK)
      return msg_Back;
  }
}

// The checked pages go to the preview: the first save takes them from the scan, later ones
// reuse the preview's own pages. The preview's settings carry over to the next save.
void CPrintLayoutDialog::SaveThroughPreview(UInt8 isTWAIN, CThreadChecker* watcher) {
  // One flag per thumbnail, 1 when checked, in strip order.
  TArray<unsigned char> include;
  // GetThumbnail returns null past the last thumbnail, which ends the loop.
  for (SInt32 n = 1; CThumbnailPane* thumbnail = mStrip->GetThumbnail(n); ++n)
    include.AddItem(thumbnail->IsChecked() ? 1 : 0);
  Str255 base;
  PStrFromString("Print", base);
  TArray<FSSpec>* written = nullptr;
  const MessageT answer =
      sPreviewProc(isTWAIN, mSaveCount == 0 ? watcher : nullptr, &mPreviewPages, &mPreviewExifs, this, mSaveFolder,
                   mUseDaySubFolder, base, &mPDF, &mJPEG, &mPICT, &mTIFF, mFileTypePopup,
                   CPreviewDialog::type_PrintLayout, kPreviewCreator, &written, 0, 0, &include, &mPreviewRotations,
                   nullptr, 0, 0, 0);
  // Takes ownership of the array of written files the preview hands back.
  std::unique_ptr<TArray<FSSpec>> files(written);
  // The preview's static settings become this dialog's, so the next save opens with them.
  mSaveFolder = CPreviewDialog::sFolderSpec;
  mUseDaySubFolder = CPreviewDialog::sUseDaySubFolder;
  mPDF = CPreviewDialog::sPDFSetting;
  mJPEG = CPreviewDialog::sJPEGSetting;
  mPICT = CPreviewDialog::sPICTSetting;
  mTIFF = CPreviewDialog::sTIFFSetting;
  mFileTypePopup = CPreviewDialog::sFileTypePopup;
  // Opens the folder of the first written file, and only when the preview answered Send.
  if (files && files->GetCount() > 0 && answer == CPreviewDialog::msg_Send)
    CWXUtility::OpenFolderWithFSSpec((*files)[1]);
  ++mSaveCount;
}

// ---- The layout thread -------------------------------------------------------------------

void CPrintLayoutDialog::Layout_Thread(LThread& thread, void* param) {
  auto* arg = static_cast<ThreadArg*>(param);
  CPrintLayoutDialog* dialog = arg->dialog;
  // Also when the dialog cancels the thread: the flag goes as the stack unwinds.
  struct Done {
    CPrintLayoutDialog* dialog;
    ~Done() { dialog->mThread = nullptr; }
  } done{dialog};
  dialog->Thread(*arg, thread);
}

void CPrintLayoutDialog::Thread(ThreadArg& arg, LThread& thread) {
  // Yields between steps so the dialog can draw and handle events while the layout is built.
  LThread::Yield();
  mArea->SetFitOnShow(arg.fit);
  SetPrintSizePane(arg.spec);
  LThread::Yield();
  SetThumbnailView(arg.pages, &thread);
  // Until the first thumbnail has tried to load, loaded or not.
  for (CThumbnailPane* first = mStrip->GetThumbnail(1); first && !first->HasTriedToLoad();) LThread::Yield();
  SetPictureView();
  ResizePicture(arg.fit);
  Refresh();
}

void CPrintLayoutDialog::CancelLayoutThread() {
  if (mThread) mThread->Cancel();
  mThread = nullptr;
}

// If the spec throws, the pane is set again with null: a paper pane with no paper and nothing
// placed.
void CPrintLayoutDialog::SetPrintSizePane(LPrintSpec* spec) {
  try {
    mArea->SetPrintSizePane(spec);
  } catch (...) {
    // No printer, so no page format: a paper pane without paper, and nothing placed.
    mArea->SetPrintSizePane(nullptr);
  }
}

// The strip keeps a pointer to mPages, so the copy must stay alive as long as the strip uses it.
void CPrintLayoutDialog::SetThumbnailView(const TArray<ScanData>& pages, LThread* thread) {
  mPages = pages;
  mStrip->SetImageArray(&mPages);
  mStrip->SetViewSize();
  mStrip->CreateThumbnailPanes(thread);
}

void CPrintLayoutDialog::SetPictureView() {
  // With no pages the picture area stays empty.
  if (mPages.GetCount() == 0) return;
  mArea->SetPicturePane(mPages[1]);
}

// Fit mode scales to the page; otherwise the shown picture keeps its current scale rate, when
// there is one.
void CPrintLayoutDialog::ResizePicture(UInt8 fit) {
  if (fit) {
    mArea->ResizePicturePane(CPictureView::kFit);
  } else if (CPicturePane* picture = mArea->GetPicture()) {
    picture->ResizeSameRate();
  }
  mArea->Refresh();
}

void CPrintLayoutDialog::SetPrintButton() {
  bool any = false;
  // The Print button is enabled when at least one thumbnail is checked.
  for (SInt32 n = 1; CThumbnailPane* thumbnail = mStrip->GetThumbnail(n); ++n) any |= thumbnail->IsChecked();
  LPane* print = CWXUtility::FindPaneAs<LPane>(this, 'BTPR');
  EnableIf(print, any);
  print->Refresh();
}

// ---- Messages ----------------------------------------------------------------------------

void CPrintLayoutDialog::ListenToMessage(MessageT message, void* param) {
  switch (message) {
    case 'MSET': OnPageSetup(); break;
    case 'PSET': OnPrintJob(); break;
    case 'BTPR': OnPrint(); break;
    // Finish only ends text editing here; the base class does not see it.
    case msg_Finish: mArea->CancelEditField(); break;
    case 'ADDT': OnAddText(); break;
    case 'FSET': OnFont(); break;
    case 'APL1': mArea->CenteringPicture(); break;
    case 'APL2':
    case 'APL3': mArea->ResizePicturePane(message); break;
    case CPicturePane::msg_PrintRecord: ShowSize(*static_cast<const AcqRecord*>(param)); break;
    // Keeps both popups in the same unit: choosing one sets the other to its value, and silencing
    // the dialog stops that change from echoing back.
    case 'PBWD':
    case 'PBHI': {
      auto* other = CWXUtility::FindPaneAs<LPopupButton>(this, message == 'PBWD' ? 'PBHI' : 'PBWD');
      CWXUtility::StStopListening quiet(this);
      // A null parameter sets the other popup to item 1.
      other->SetValue(param ? *static_cast<SInt32*>(param) : 1);
      other->Refresh();
      break;
    }
    case CThumbnailPane::msg_Checked: SetPrintButton(); break;
    default: LDialogBox::ListenToMessage(message, param); break;
  }
}

void CPrintLayoutDialog::OnAddText() {
  // A box is added only below kMaxTextBoxes, and the button is disabled once the limit is reached.
  if (mArea->GetTextBoxes().size() < CPictureView::kMaxTextBoxes) {
    mArea->AddTextBox();
    mArea->CheckTextBoxSize();
    mArea->SetInputTextState();
  }
  EnableIf(mAddText, mArea->GetTextBoxes().size() < CPictureView::kMaxTextBoxes);
}

void CPrintLayoutDialog::OnFont() {
  auto* box = dynamic_cast<CEditableTextBox*>(mArea->FindPaneByID(mArea->GetCurrentTextBoxID()));
  // Throws when no current text box is found.
  if (!box) throw LException('nilP', "no text box is chosen");
  // Repeating is stopped around the modal font dialog and restarted after it.
  box->StopRepeating();
  // The box's own record: the next dialog opens on it, and Cancel applies it unchanged.
  StFontDialog& font = box->FontSettings();
  CWXUtility::FontSetting(kFontLayout, this, font);
  box->SetTextFotrmatValue(font);
  box->StartRepeating();
}

void CPrintLayoutDialog::ShowSize(const AcqRecord& placed) {
  const ScanData& page = mArea->GetScanData();
  // Fixed to double, e.g. 300 << 16 divided by 65536 gives 300.0.
  const double resolution = page.resolution / 65536.0;
  Str255 text;
  // The placed resolution is shown rounded to a whole number.
  PStrFromString(std::to_string(long(std::lround(placed.resolution / 65536.0))), text);
  CWXUtility::FindPaneAs<LPane>(this, 'CRES')->SetDescriptor(text);
  auto* width = CWXUtility::FindPaneAs<LPopupButton>(this, 'PBWD');
  auto* height = CWXUtility::FindPaneAs<LPopupButton>(this, 'PBHI');
  // Silenced so the SetValue calls below do not start the popup syncing in ListenToMessage.
  CWXUtility::StStopListening quiet(this);
  // The chosen unit is remembered and set again after each popup's items are retitled.
  const SInt32 unit = width->GetValue();
  SetSizeItems(width, page.width, resolution, placed.width);
  width->SetValue(unit);
  SetSizeItems(height, page.height, resolution, placed.height);
  height->SetValue(unit);
  width->Refresh();
  height->Refresh();
}

bool CPrintLayoutDialog::HandleKeyPress(const EventRecord& event) {
  // Backspace deletes the current text box only when that box was the last pane clicked; the key
  // still goes on to the base class.
  if ((event.message & charCodeMask) == kBackspaceCharCode && LPane::sLastPaneClicked &&
      LPane::sLastPaneClicked->GetPaneID() == mArea->GetCurrentTextBoxID())
    mArea->DeleteTextBox();
  return LDialogBox::HandleKeyPress(event);
}

void CPrintLayoutDialog::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                                           Str255 outName) {
  // While sIsQuellaneOpened is 1, every command is disabled.
  if (CWXUtility::sIsQuellaneOpened == 1) {
    outEnabled = false;
    return;
  }
  if (command == kCommandAbout || command == kCommandSynthetic) {
    outEnabled = true;
    return;
  }
  LDialogBox::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}

// ---- Printing ----------------------------------------------------------------------------

void CPrintLayoutDialog::OnPageSetup() {
  LPrintSpec* spec = mArea->GetPrintSpec();
  if (!spec) return;
  bool accepted = false;
  {
    // The session is scoped to the page setup dialog alone.
    StPrintSession session(*spec);
    accepted = UPrinting::AskPageSetup(*spec, this);
  }
  // The paper pane is updated whether or not the dialog was accepted.
  SetPrintSizePane(spec);
  if (accepted) {
    // Each thumbnail is shown in turn without messages, so each picture is rescaled and its text
    // boxes checked against the new page; then the page that was on show is selected again.
    CThumbnailPane* shown = mStrip->GetCurrentThumbnail();
    for (SInt32 n = 1; CThumbnailPane* thumbnail = mStrip->GetThumbnail(n); ++n) {
      {
        CWXUtility::StStopListening quiet(this);
        thumbnail->VirtualClick();
      }
      if (CPicturePane* picture = mArea->GetPicture()) picture->ResizeSameRate();
      mArea->CheckTextBoxSize();
    }
    if (shown) shown->VirtualClick();
  }
  Refresh();
  if (CAppearanceApp::sMainWindow) CAppearanceApp::sMainWindow->Refresh();
}

void CPrintLayoutDialog::OnPrintJob() {
  LPrintSpec* spec = mArea->GetPrintSpec();
  if (!spec) return;
  bool accepted = false;
  PMDestinationType destination = kPMDestinationPrinter;
  {
    StPrintSession session(*spec);
    // The job dialog opens with the first page, last page, copies and collation stored in mPrint,
    // and with the kept printer.
    spec->SetPrintJobParams(PREF_PRINT::kJob312.get(mPrint), PREF_PRINT::kJob316.get(mPrint),
                            PREF_PRINT::kCopies.get(mPrint));
    PMSetCollate(spec->GetPrintSettings(), PREF_PRINT::kJobFlag.get(mPrint) != 0);
    CWXUtility::SetCurrentPrinter(spec->GetPrintSession(), mSavedPrinter);
    accepted = UPrinting::AskPrintJob(*spec, this);
    // Accepted values are written back to mPrint, and the chosen printer is retained for later
    // jobs.
    if (accepted) {
      UInt32 first = 0, last = 0, copies = 0;
      spec->GetPrintJobParams(first, last, copies);
      Boolean collate = true;
      PMGetCollate(spec->GetPrintSettings(), &collate);
      PREF_PRINT::kJob312.set(mPrint, first);
      PREF_PRINT::kJob316.set(mPrint, last);
      PREF_PRINT::kCopies.set(mPrint, copies);
      PREF_PRINT::kJobFlag.set(mPrint, collate ? 1 : 0);
      KeepPrinter(spec->GetPrintSession());
    }
    PMSessionGetDestinationType(spec->GetPrintSession(), spec->GetPrintSettings(), &destination);
  }
  SetPrintSizePane(spec);
  // On newer systems, an accepted job whose destination is a file prints at once.
  if (accepted && SystemVersion() > kDestinationSystem && destination == kPMDestinationFile) OnPrint();
  Refresh();
  if (CAppearanceApp::sMainWindow) CAppearanceApp::sMainWindow->Refresh();
}

void CPrintLayoutDialog::OnPrint() {
  // The printer the start found may have gone meanwhile.
  const SInt32 noPrinter = SystemVersion() > kNewPrinterAlertSystem ? kItemNoPrinter : kItemNoPrinterOld;
  // A nonzero item means the printer is missing; its alert is shown and nothing prints.
  if (const SInt32 missing = CWXUtility::MissingPrinterItem(UPrinting::sAppPrintSpec, noPrinter)) {
    ShowAlert(this, missing);
    return;
  }
  mArea->CancelEditField();
  LPrintSpec* spec = mArea->GetPrintSpec();
  if (!spec) return;
  { StPrintSession session(*spec); }
  try {
    // Any exception from the job shows the failure alert instead of leaving the dialog.
    PrintImage(*spec);
  } catch (...) {
    // A job that fails ends the printing; the dialog stays usable.
    ShowAlert(this, CWXUtility::PrintFailureItem(kItemFailed));
  }
  SetPrintSizePane(spec);
}

void CPrintLayoutDialog::KeepPrinter(PMPrintSession session) {
  PMPrinter printer = nullptr;
  if (PMSessionGetCurrentPrinter(session, &printer) != noErr || !printer) return;
  // The new printer is retained before the old one is released, so the same printer object stays
  // valid when both are one.
  PMRetain(printer);
  ReleasePrinter();
  mSavedPrinter = printer;
}

void CPrintLayoutDialog::ReleasePrinter() {
  if (mSavedPrinter) PMRelease(mSavedPrinter);
  mSavedPrinter = nullptr;
}

void CPrintLayoutDialog::PrintImage(LPrintSpec& spec) {
  // Owned by a unique_ptr; the Restore below is declared later, so it runs before the printout is
  // deleted.
  std::unique_ptr<LPrintout> printout(LPrintout::CreatePrintout(kPrintoutLayout));
  if (!printout) throw LException('nilP', "printout layout 1101 is missing");
  printout->SetPrintSpec(spec);
  auto* place = dynamic_cast<LPlaceHolder*>(printout->FindPaneByID(kPlaceHolder));
  if (!place) throw LException('nilP', "the printout has no place holder");
  CThumbnailPane* shown = mStrip->GetCurrentThumbnail();
  // The page area goes back into the dialog with its size, its attachment and the page on
  // show, whatever a job does.
  struct Restore {
    CPrintLayoutDialog* dialog;
    LPlaceHolder* place;
    CThumbnailPane* shown;
    SDimension16 size{};
    LAttachment* attachment = nullptr;
    bool occupied = false;
    // Safe to call twice: the flags are cleared, so a second call does nothing.
    void PutBack() {
      if (occupied) {
        place->RemoveOccupant();
        dialog->mArea->ResizeFrameTo(size.width, size.height, false);
      }
      occupied = false;
      if (attachment) dialog->mArea->AddAttachment(attachment);
      attachment = nullptr;
    }
    ~Restore() {
      PutBack();
      if (shown) {
        CWXUtility::StStopListening quiet(dialog);
        shown->VirtualClick();
      }
      dialog->Refresh();
    }
  } restore{this, place, shown};
  // One print job per checked thumbnail, each in its own session.
  for (SInt32 n = 1; CThumbnailPane* thumbnail = mStrip->GetThumbnail(n); ++n) {
    if (!thumbnail->IsChecked()) continue;
    StPrintSession session(spec);
    {
      CWXUtility::StStopListening quiet(this);
      thumbnail->VirtualClick();
    }
    CWXUtility::SetCurrentPrinter(spec.GetPrintSession(), mSavedPrinter);
    TArray<LAttachment*>* attachments = mArea->GetAttachmentsList();
    // The area's first attachment is removed during the job and re-added by PutBack.
    if (attachments->GetCount() > 0) {
      restore.attachment = (*attachments)[1];
      mArea->RemoveAttachment(restore.attachment);
    }
    Rect pageRect, paperRect;
    spec.GetPageFormat();
    spec.GetPageRect(pageRect);
    spec.GetPaperRect(paperRect);
    // The dialog-side size is saved before the area moves, so PutBack can restore it.
    mArea->GetFrameSize(restore.size);
    place->InstallOccupant(mArea, kAlignNone);
    restore.occupied = true;
    // Offsets the placeholder by the page's position on the paper, e.g. page left 0 and paper left
    // −18 give 18.
    place->PlaceInSuperFrameAt(pageRect.left - paperRect.left, pageRect.top - paperRect.top, false);
    const SInt16 width = SInt16(pageRect.right - pageRect.left), height = SInt16(pageRect.bottom - pageRect.top);
    place->ResizeFrameTo(width, height, false);
    // The area takes the page's exact size, e.g. a page rect 0,0 to 734,576 gives 576 by 734.
    mArea->ResizeFrameTo(width, height, false);
    printout->DoPrintJob();
    // Put back after each job, so the next iteration measures the dialog-side size again.
    restore.PutBack();
    KeepPrinter(spec.GetPrintSession());
  }
}
