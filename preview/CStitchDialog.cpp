/*
 * Runs a wizard that scans one document in two halves and stitches them into a single page. Step
 * 1's Next starts the device import and later scans continue it; each finished scan ends in
 * ScanEnded, which shows the half as the left (step 2) or right (step 3) picture. Step 3's Next
 * turns the left half and opens the crop frame (step 4), and step 4's Next merges, saves and
 * appends the result to the connection's temp-file and image-info lists. mMerged counts the merged
 * pages that lead those lists; everything after them is raw scan data that DropScanEntries
 * removes. HandOver ends the wizard, passing the connection to the caller with 'TEnd' or tearing
 * it down with 'StCl'.
 */
#include "preview/CStitchDialog.h"

#include <cstdio>
#include <cstring>

#include "app/CAppearanceApp.h"
#include "app/CMainWindow.h"
#include "app/CPicture.h"
#include "app/FunctionDialogRun.h"
#include "display/Keys.h"
#include "framework/LControl.h"
#include "framework/LException.h"
#include "framework/LStr255.h"
#include "framework/UReanimator.h"
#include "output/color/AdobeRGBPages.h"
#include "output/export/WXExport.h"
#include "output/hub/WXChecks.h"
#include "output/hub/WXDialogFlags.h"
#include "output/hub/WXFolders.h"
#include "output/hub/WXText.h"
#include "output/hubdialogs/WXAlert.h"
#include "output/hubdialogs/WXScan.h"
#include "preview/CStitchCheckImage.h"
#include "preview/CStitchCheckStitch.h"
#include "preview/CStitchCropPane.h"
#include "preview/CStitchPicturePane.h"
#include "preview/CStitchPictureView.h"
#include "preview/StitchMergeFrame.h"
#include "scanner/CTWAIN.h"
#include "scanner/CThreadChecker.h"
#include "toolbox/MacErrors.h"
#include "toolbox/TextUtils.h"
#include "toolbox/Resources.h"

namespace {

// Alerts come from this list through the utility's alert layout; the items below are its entries.
constexpr SInt16 kAlertList = 400;
enum : SInt32 {
  kItemFailed = 3,
  kItemNextDocument = 7,
  kItemCancelStitch = 8,
  kItemBack = 36,
  kItemOutOfMemory = 39,
  kItemNextDocumentButton = 41,
};
// String list 11000 past the four step texts: the Next labels.
enum : SInt16 { kLabelNext = 5, kLabelSave = 6, kLabelCopy = 7, kLabelContinue = 8, kLabelSend = 9 };
// Picture IDs run per step from these bases: step 3 shows guide 11002 and step number 11007.
enum : ResIDT { kGuidePicture = 11000, kDocumentPicture = 11004, kStepPicture = 11005 };
// The caller value that shows the scan-information window and the file-tab alert layout.
constexpr long kCallerFile = 6;
constexpr long kProductWithoutButtonPrompt = 0x1240;
constexpr long kLastMergedNumber = 9999;

// An empty name means no file; the spec is cleared afterwards, so a second call for the same spec
// deletes nothing.
void DeleteFile(FSSpec& spec) {
  if (spec.name[0] != 0) FSpDelete(&spec);
  spec = FSSpec{};
}

SInt32 Alert(LCommander* owner, SInt32 item, UInt8 cancel, UInt8 icon) {
  return CWXUtility::Show_Error(CWXUtility::kAlertLayout, owner, kAlertList, item, cancel, icon, nullptr, 0);
}

// memFullErr gets the out-of-memory text and every other error the general failure text, both
// without a cancel button.
void ShowError(OSErr err) { Alert(nullptr, err == memFullErr ? kItemOutOfMemory : kItemFailed, 0, 1); }

// Passed to the disk-space checks so that they report a shortage through this wizard's alert list.
void ShowDiskAlert(long item) { Alert(nullptr, SInt32(item), 0, 1); }

// The model turned as its half shows on screen; a turn without memory is told (or left to
// the caller) and changes nothing.
OSErr Turn(CStitchCheckImage& model, UInt16 angle, bool tell = true) {
  // A zero angle leaves the model untouched. Any other angle turns it by 180, so a second Turn
  // with the same angle restores it, which Back relies on at step 4.
  if (angle == 0) return noErr;
  try {
    model.RotateImage(180);
  } catch (...) {
    if (tell) ShowError(memFullErr);
    return memFullErr;
  }
  return noErr;
}

// Step 4's Next label: what the caller does with the merged page.
SInt16 FinishingLabel(long finishing, bool continues) {
  // Example: finishing 4 gives Send, but if more documents or the preview follow, the label is
  // Continue whatever the finishing value.
  if (continues) return kLabelContinue;
  switch (finishing) {
    case 1: return kLabelCopy;
    case 2: return kLabelContinue;
    case 4:
    case 6:
    case 7: return kLabelSend;
    default: return kLabelSave;
  }
}

}  // namespace

// Fills the scan-information window's fields; while it is unset, no such window is shown.
CStitchDialog::ScanInfoFiller CStitchDialog::sScanInfoFiller = nullptr;

void CStitchDialog::SetScanInfoFiller(ScanInfoFiller filler) { sScanInfoFiller = filler; }

CStitchDialog* CStitchDialog::ShowStitchDialog(long function, unsigned char isTWAIN, unsigned char* modelName,
                                               SDimension16 customSize, long source, long imageMode,
                                               long showDriverUI, long paperIndex, long resolution, LCommander* super,
                                               long level, unsigned char flag1, long value1, LDialogBox* caller,
                                               unsigned char flag2, unsigned char flag3, FSSpec spec1, FSSpec spec2,
                                               StPDFDialog* pdf, StJPEGDialog* jpeg, StOtherDialog* pict,
                                               StOtherDialog* tiff, unsigned char flag4, long value2,
                                               unsigned long fileType, PREF_FILE* file) {
  // The arguments are copied into a Request the wizard keeps; null settings pointers leave that
  // part at its default.
  Request r;
  r.caller = function;
  r.isTWAIN = isTWAIN;
  // Copies the whole driver field, so modelName must point to at least that many bytes.
  if (modelName) std::memcpy(r.driver, modelName, sizeof(r.driver));
  r.customSize = customSize;
  r.source = source;
  r.imageMode = imageMode;
  r.driverUI = showDriverUI;
  r.paperIndex = paperIndex;
  r.resolution = resolution;
  r.commander = super;
  r.level = level;
  r.flag = flag1;
  r.finishing = value1;
  r.dialog = caller;
  r.adobeRGB = flag2;
  r.moreDocuments = flag3;
  r.destination = spec1;
  r.temp = spec2;
  if (pdf) r.pdf = *pdf;
  if (jpeg) r.jpeg = *jpeg;
  if (pict) r.pict = *pict;
  if (tiff) r.tiff = *tiff;
  r.preview = flag4;
  r.fileTab = value2;
  r.fileType = fileType;
  if (file) r.file = *file;

  // A wizard that cannot be made closed without a result.
  CStitchDialog* wizard = nullptr;
  try {
    // Creation throws when a required pane is missing (see FinishCreateSelf), and the catch turns
    // that into the null case below.
    wizard = dynamic_cast<CStitchDialog*>(LWindow::CreateWindow(kLayout, super));
  } catch (...) {
    wizard = nullptr;
  }
  if (!wizard) {
    // The caller hears 'StCl', just as it does when a running wizard is cancelled, so it has one
    // path for both.
    if (caller) caller->ListenToMessage(msg_StitchClosed, nullptr);
    return nullptr;
  }
  // The Request must be in place before the connection is made, because NewConnection reads its
  // temp folder and colour switch.
  wizard->SetParameter(r);
  wizard->Show();
  wizard->Select();
  return wizard;
}

CStitchDialog::CStitchDialog(LStream* stream) : LDialogBox(stream) {}

CStitchDialog::~CStitchDialog() {
  // Any connection still held is deleted here with its temp files; after a 'TEnd' hand-over the
  // pointers are null, so the caller's connection is left alone.
  DeleteScanInfoDialog();
  ReleaseHalves();
  DeleteConnection();
  // The shared scan flag is cleared only if this wizard's scan was still running.
  if (mScanning) CWXUtility::sIsQuellaneOpened = 0;
  CWXUtility::sIsStitchDialogOpened = 0;
}

void CStitchDialog::FinishCreateSelf() {
  LDialogBox::FinishCreateSelf();
  UReanimator::LinkListenerToControls(this, this, kLayout);
  mNext = dynamic_cast<LControl*>(FindPaneByID('NxBt'));
  mBack = dynamic_cast<LControl*>(FindPaneByID(msg_Back));
  mRotate = dynamic_cast<LControl*>(FindPaneByID(msg_Rotate));
  mMessage = FindPaneByID('MsTx');
  mView = dynamic_cast<CStitchPictureView*>(FindPaneByID('StVw'));
  mGuide = dynamic_cast<CPicture*>(FindPaneByID('StGd'));
  mPicture = dynamic_cast<CPicture*>(FindPaneByID(CStitchPictureView::kPicturePaneID));
  mStepNumber = dynamic_cast<CPicture*>(FindPaneByID('StNm'));
  for (const LPane* pane : {static_cast<LPane*>(mNext), static_cast<LPane*>(mBack), static_cast<LPane*>(mRotate),
                            mMessage, static_cast<LPane*>(mView), mGuide, mPicture, mStepNumber})
    ThrowIfNil_(pane);
  // Back and Rotate only make sense once a half has been scanned, so step 1 starts without them.
  mBack->Hide();
  mRotate->Hide();
  ShowTexts(1);
  ShowPictures(1);
  static_cast<CPicture*>(mPicture)->SetPicIDAndGWorld_Init(kDocumentPicture);
  mPicture->Show();
  // mView keeps its own copy of the step, so steps always change through SetStep.
  SetStep(1);
  mMerged = 0;
  // mFirstScan makes the first Next go through the full device import; later scans only continue
  // the open session.
  mFirstScan = 1;
  mScanning = 0;
  CWXUtility::sIsQuellaneOpened = 0;
  CWXUtility::sIsStitchDialogOpened = 1;
}

void CStitchDialog::SetParameter(const Request& request) {
  mRequest = request;
  NewConnection();
}

void CStitchDialog::NewConnection() {
  // The TWAIN object is made first because the checker is built around it and reports its scans to
  // this wizard.
  mTWAIN = new CTWAIN;
  mTWAIN->SetTempFolder(mRequest.temp);
  mTWAIN->SetIdleHook(&CWXUtility::UpdateProc);
  mChecker = new CThreadChecker(this, mTWAIN);
  // The source's own matching is turned off only when the pages can be converted instead.
  if (mRequest.adobeRGB == 1 && AdobeRGBPages::ProfileInstalled()) mTWAIN->EnableColorMatching(0);
}

void CStitchDialog::DeleteConnection() {
  // Temp files are only cleared while a connection is held.
  if (mTWAIN) CWXUtility::DeleteAllTempFile(mChecker);
  delete mChecker;
  mChecker = nullptr;
  delete mTWAIN;
  mTWAIN = nullptr;
}

// ---- Screens ------------------------------------------------------------------------------

void CStitchDialog::ShowTexts(long step) {
  Str255 text;
  // The step number picks both the message text (kStrings) and the window title (kTitles).
  GetIndString(text, kStrings, SInt16(step));
  mMessage->SetDescriptor(text);
  mMessage->Draw(nullptr);
  GetIndString(text, kTitles, SInt16(step));
  SetDescriptor(text);
}

void CStitchDialog::ShowPictures(long step) {
  static_cast<CPicture*>(mGuide)->SetPicIDAndGWorld(ResIDT(kGuidePicture + step - 1));
  static_cast<CPicture*>(mStepNumber)->SetPicIDAndGWorld(ResIDT(kStepPicture + step - 1));
  mGuide->Draw(nullptr);
  mStepNumber->Draw(nullptr);
}

void CStitchDialog::ShowScreen(long step) {
  ShowTexts(step);
  ShowPictures(step);
  // Steps 1 and 4 keep whatever Next label they were given: step 4 gets the finishing label from
  // GoToCropping.
  if (step == 2 || step == 3) SetNextLabel(kLabelNext);
}

void CStitchDialog::SetNextLabel(SInt16 item) {
  Str255 label;
  GetIndString(label, kStrings, item);
  mNext->SetDescriptor(label);
}

void CStitchDialog::SetStep(long step) {
  mStep = step;
  mView->SetStep(step);
}

void CStitchDialog::ShowPane(LPane* pane, bool shown) {
  if (shown)
    pane->Show();
  else
    pane->Hide();
}

// ---- Messages -----------------------------------------------------------------------------

void CStitchDialog::ListenToMessage(MessageT message, void* param) {
  switch (message) {
    case msg_OK: Next(); break;
    case msg_Cancel: Cancel(); break;
    case msg_Back: Back(); break;
    // The view turns the picture that belongs to the current step, left or right.
    case msg_Rotate: mView->RotatePicture(mStep); break;
    case msg_ScanEnded:
      // Only the end of this wizard's own scan is handled; notices from other checkers are
      // ignored.
      if (param == mChecker) ScanEnded(mChecker);
      break;
    default: break;
  }
}

bool CStitchDialog::HandleKeyPress(const EventRecord& event) {
  const auto c = static_cast<unsigned char>(event.message & charCodeMask);
  // Arrow keys nudge the right picture and are still passed to the dialog's own key handling.
  if (c >= kLeftArrowCharCode && c <= kDownArrowCharCode) mView->MoveRightPictureByKeyPress(c);
  return LDialogBox::HandleKeyPress(event);
}

void CStitchDialog::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                                      Str255 outName) {
  constexpr CommandT kAbout = 1, kQuit = 10, kAlwaysWhileIdle = -8388608;
  // While the scan window flag is 1 every command is disabled; About and Quit stay disabled as
  // long as the wizard is open.
  if (CWXUtility::sIsQuellaneOpened == 1 || command == kAbout || command == kQuit) {
    outEnabled = false;
    return;
  }
  if (command == kAlwaysWhileIdle) {
    outEnabled = true;
    return;
  }
  LDialogBox::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}

// Steps 1 and 2 both scan: step 1 the left half, step 2 the right one.
void CStitchDialog::Next() {
  switch (mStep) {
    case 1:
    case 2: ScanHalf(); break;
    case 3: GoToCropping(); break;
    case 4: Merge(); break;
    default: break;
  }
}

// ---- Scanning -----------------------------------------------------------------------------

void CStitchDialog::ScanHalf() {
  SetScanRunning(this, mScanning, 1);
  // The first scan opens the device through StartScan. If that does not start, the flags are reset
  // so the next Next tries the import again.
  if (mStep == 1 && mFirstScan) {
    mFirstScan = 0;
    if (StartScan() == 0) {
      SetScanRunning(this, mScanning, 0);
      mFirstScan = 1;
      return;
    }
    // Step 2 here means the left half is under way; ScanEnded fills it in.
    SetStep(2);
    return;
  }
  CoverForScan(this);
  if (mRequest.caller == kCallerFile) ShowScanInfoDialog();
  mChecker->StartRepeating();
  // A started scan moves the step on at once (1→2 or 2→3), and ScanEnded later fills in that half.
  if (mTWAIN->Scan_Next(mRequest.driver) == 0) {
    SetStep(mStep + 1);
    return;
  }
  // A source that does not start says so itself.
  mChecker->StopRepeating();
  SetScanRunning(this, mScanning, 0);
  if (mRequest.caller == kCallerFile) DeleteScanInfoDialog();
  UncoverAfterScan(this);
}

long CStitchDialog::StartScan() {
  Disable();
  CoverForScan(this);
  if (mRequest.caller == kCallerFile) ShowScanInfoDialog();
  const Request& r = mRequest;
  // A nonzero answer means the import started; from then on the checker's end-of-scan message
  // drives the wizard.
  const long started = CWXUtility::ImportFromDevice(r.caller, r.isTWAIN, mChecker, mRequest.driver, r.customSize,
                                                    r.fileType, r.source, r.imageMode, r.driverUI, r.paperIndex,
                                                    r.resolution, r.commander, r.level, r.flag);
  if (started != 0) return started;
  Enable();
  Refresh();
  // After a failed start the connection is rebuilt, so the next attempt begins with a fresh TWAIN
  // object and checker.
  DeleteConnection();
  if (CAppearanceApp::sMainWindow) CAppearanceApp::sMainWindow->Refresh();
  NewConnection();
  if (mRequest.caller == kCallerFile) DeleteScanInfoDialog();
  UncoverAfterScan(this);
  return 0;
}

void CStitchDialog::ScanEnded(CThreadChecker* checker) {
  SetScanRunning(this, mScanning, 0);
  // The session is closed after each half; later halves go through Scan_Next.
  CTWAIN::TerminateTWAIN();
  if (mRequest.caller == kCallerFile) DeleteScanInfoDialog();
  UncoverAfterScan(this);
  // Only the pages of the scan that just ended: the merged ones were converted before.
  if (mRequest.adobeRGB == 1) AdobeRGBPages::Convert(*mTWAIN, long(mMerged) + 1);
  // The picture is only loaded when the source reported success; a failed one goes to the else
  // branch without touching the halves.
  const bool scanned = checker->GetTWAIN()->GetResult() == 0 && ShowPicture();
  if (scanned) {
    if (mStep == 2) {
      // The first half takes the glass picture's place.
      mPicture->Hide();
      mBack->Show();
      mRotate->Show();
      ShowScreen(2);
    } else {
      ShowScreen(3);
      mPicture->Hide();
      mRotate->Show();
    }
  } else {
    // A failed half is removed from the lists and the step goes back one, so Next scans that half
    // again.
    DropScanEntries();
    if (mStep == 2) {
      ShowTexts(1);
      mBack->Hide();
    } else {
      ShowTexts(2);
    }
    SetStep(mStep - 1);
  }
  // Brings the wizard forward again after the scan covered it.
  if (IsVisible()) Activate();
}

bool CStitchDialog::ShowPicture() {
  // The newest raw scan sits right after the merged pages: with two pages merged it is entry 3.
  const long index = mMerged + 1;
  if (mTWAIN->GetImageCount() < index || mTWAIN->GetTempFileArray()->GetCount() < index) {
    ShowError(paramErr);
    return false;
  }
  TArray<ScanDataPlus> pages;
  TArray<EXIF_PREF> exifs;
  try {
    // The raw scan at that index is written as an ordinary file in the request's format, and the
    // returned page record points to it.
    CWXUtility::ExportToFileForStitch(mRequest.isTWAIN, mChecker, LStr255("tempcopy"), &pages, &exifs,
                                      &mRequest.pdf, &mRequest.jpeg, &mRequest.pict, &mRequest.tiff, 0,
                                      OSType(mRequest.fileType), 0, index);
  } catch (...) {
  }
  // The raw entries go whether or not writing succeeded; from now on the written file stands for
  // this half.
  DropScanEntries();
  // A half that could not be written has been reported by its writer.
  ScanDataPlus page;
  if (!pages.FetchItemAt(1, page)) return false;
  ScanData record;
  static_cast<AcqRecord&>(record) = page;
  record.imageFile = page.imageFile;
  std::memcpy(record.sourceName, page.sourceName, sizeof(record.sourceName));
  auto model = std::make_unique<CStitchCheckImage>();
  // The model must read the file; if it cannot, the file is deleted and the half counts as not
  // scanned.
  const OSErr err = model->SetImage(&record.imageFile);
  if (err != noErr) {
    DeleteFile(record.imageFile);
    ShowError(err);
    return false;
  }
  if (mStep == 2) {
    // A half scanned again replaces the old one, whose file is deleted first; mLeftFile then owns
    // the new file.
    DeleteFile(mLeftFile);
    mLeftFile = record.imageFile;
    mLeft = std::move(model);
    mView->SetPicturePane(record, CStitchPictureView::side_Left);
  } else {
    DeleteFile(mRightFile);
    mRightFile = record.imageFile;
    mRight = std::move(model);
    // The right half's record is kept because its resolution is used for the merged page.
    mRightRecord = record;
    mView->SetPicturePane(record, CStitchPictureView::side_Right);
  }
  return true;
}

// The lists again hold the merged pages alone; the raw files of the rest go.
void CStitchDialog::DropScanEntries() {
  TArray<FSSpec>& files = *mTWAIN->GetTempFileArray();
  TArray<TW_IMAGEINFO>& images = *mTWAIN->GetImageInfoArray();
  // Deletes the files of every entry past the merged pages, then cuts both lists back to mMerged
  // items.
  for (ArrayIndexT i = mMerged + 1; i <= files.GetCount(); ++i) FSpDelete(&files[i]);
  // RemoveItemsAt(count, start): with 3 files and 1 merged, 2 items go from entry 2.
  if (files.GetCount() > mMerged) files.RemoveItemsAt(files.GetCount() - mMerged, mMerged + 1);
  if (images.GetCount() > mMerged) images.RemoveItemsAt(images.GetCount() - mMerged, mMerged + 1);
}

// ---- Cropping and the merge -----------------------------------------------------------------

void CStitchDialog::GoToCropping() {
  // The left half is turned to its on-screen angle now, so the crop frame matches it; a failed
  // turn keeps the wizard at step 3.
  if (!mLeft || !mRight || Turn(*mLeft, mView->GetLeftAngle()) != noErr) return;
  SetNextLabel(FinishingLabel(mRequest.finishing, mRequest.moreDocuments != 0 || mRequest.preview != 0));
  ShowScreen(4);
  mView->SetCropPane();
  mRotate->Hide();
  Refresh();
  SetStep(4);
}

void CStitchDialog::Merge() {
  Rect leftPane{}, rightPane{}, crop{}, leftImage{}, rightImage{};
  // Every pane and both image sizes must be available, since the merge frame is worked out from
  // all of them.
  if (!mLeft || !mRight || !mView->GetLeftPane() || !mView->GetRightPane() || !mView->GetCropPane() ||
      !mLeft->GetImageRect(&leftImage) || !mRight->GetImageRect(&rightImage)) {
    MergeFailed(paramErr);
    return;
  }
  mView->GetLeftPane()->CalcLocalFrameRect(leftPane);
  mView->GetRightPane()->CalcLocalFrameRect(rightPane);
  mView->GetCropPane()->CalcLocalFrameRect(crop);

  CStitchCheckStitch stitch;
  // The stitch object works out the merge rectangle and where each image starts in it, from the
  // two image sizes.
  stitch.CreateStitchScreen(&leftImage, &rightImage);
  Rect merge{}, leftPart{}, rightPart{};
  Point mergePt{}, leftPt{}, rightPt{};
  stitch.CalcMergeRect(&merge, &mergePt, &leftPart, &rightPart);
  stitch.GetLeftImagePt(&leftPt);
  stitch.GetRightImagePt(&rightPt);
  StitchMergeFrame::Places places;
  // ImagePlaces converts the panes and crop frame on screen, at the view's display scale, into
  // positions in the images; when it fails nothing is merged.
  if (!StitchMergeFrame::ImagePlaces(leftPane, rightPane, crop, mView->GetDisplayScale(), leftImage, rightImage,
                                     leftPt, rightPt, mergePt, merge, &places)) {
    MergeFailed(paramErr);
    return;
  }
  stitch.SetMergeSaveFrameRect(&places.frame);
  stitch.SetMergeSaveFramePt(&places.framePt);
  stitch.SetLeftImagePt(&leftPt);
  stitch.SetRightImagePt(&places.rightPt);
  stitch.SetIsRightImageOver(mView->GetIsRightImageOver());

  // The right half is only turned now, and no alert is shown on failure, so MergeFailed reports
  // the error once.
  OSErr err = Turn(*mRight, mView->GetRightAngle(), false);
  if (err == noErr) err = mLeft->CreateMergeImage(&stitch, mRight.get());
  FSSpec merged{};
  // If all 9999 merged names are taken, this counts as a duplicate-name error.
  if (err == noErr && !MergedName(&merged)) err = dupFNErr;
  if (err == noErr) err = mLeft->SaveMergeImage(&merged);
  if (err != noErr) {
    MergeFailed(err);
    return;
  }

  TW_IMAGEINFO info{};
  // The merged page takes its resolution from the upper 16 bits of the right half's resolution, on
  // both axes.
  info.XResolution.Whole = TW_INT16(mRightRecord.resolution >> 16);
  info.YResolution.Whole = TW_INT16(mRightRecord.resolution >> 16);
  info.ImageWidth = TW_INT32(mLeft->GetMergeWidth());
  info.ImageLength = TW_INT32(mLeft->GetMergeHeight());
  info.BitsPerPixel = mLeft->GetDepth();
  // Added after the raw entries were dropped, so the merged page ends up right after the earlier
  // merged ones.
  mTWAIN->GetTempFileArray()->AddItem(merged);
  mTWAIN->GetImageInfoArray()->AddItem(info);
  // The halves' models and files go once the merged file is saved.
  ReleaseHalves();
  Hide();
  // With no more documents, the merged pages go straight to the caller; otherwise the count grows
  // and the user is asked about the next one.
  if (mRequest.moreDocuments == 0) {
    HandOver(msg_ScanEnded);
    return;
  }
  ++mMerged;
  AskForNextDocument(true);
}

// Nothing of this document stays: its halves, any part of its merged file and its models.
void CStitchDialog::MergeFailed(OSErr err) {
  ShowError(err);
  ReleaseHalves();
  // Pages already merged are still handed over as the scan's result; with none, the connection is
  // torn down and the caller hears 'StCl'.
  if (mMerged > 0) {
    Hide();
    HandOver(msg_ScanEnded);
    return;
  }
  DeleteConnection();
  Refresh();
  if (CAppearanceApp::sMainWindow) CAppearanceApp::sMainWindow->Refresh();
  HandOver(msg_StitchClosed);
}

// The first half's name less its extension, "STT" and the first free number.
bool CStitchDialog::MergedName(FSSpec* merged) const {
  // Example: a first half named "SCAN0001.TIF" gives "SCAN0001STT0001", or the first higher number
  // whose file does not exist in the first half's folder.
  const std::string first(reinterpret_cast<const char*>(mLeftFile.name + 1), mLeftFile.name[0]);
  // Names of up to four characters give an empty base, so the name is just "STT" and the number.
  const std::string base = first.substr(0, first.size() >= 4 ? first.size() - 4 : 0);
  for (long n = 1; n <= kLastMergedNumber; ++n) {
    char number[8];
    std::snprintf(number, sizeof(number), "%04ld", n);
    Str255 name;
    PStrFromString(base + "STT" + number, name);
    // fnfErr means that name is free; FSMakeFSSpec still fills in merged for it.
    if (FSMakeFSSpec(mLeftFile.vRefNum, mLeftFile.parID, name, merged) == fnfErr) return true;
  }
  return false;
}

SInt32 CStitchDialog::NextDocumentPrompt() {
  Str255 count;
  NumToString(mMerged, count);
  const long product = CWXUtility::GetDriverVersion(mRequest.isTWAIN, nullptr, nullptr, mRequest.driver);
  // For the file caller, every driver except the one listed product gets the layout with the file
  // tab's button.
  if (mRequest.caller == kCallerFile && product != kProductWithoutButtonPrompt)
    return CWXUtility::Show_Error(CWXUtility::kNextPageButtonLayout, this, kAlertList, kItemNextDocumentButton, 1, 0,
                                  count, UInt16(mRequest.fileTab));
  return CWXUtility::Show_Error(CWXUtility::kNextPageLayout, this, kAlertList, kItemNextDocument, 1, 0, count, 0);
}

// Another document, or the merged ones go to the caller.
void CStitchDialog::AskForNextDocument(bool checkSpace) {
  for (;;) {
    if (NextDocumentPrompt() != msg_OK) {
      HandOver(msg_ScanEnded);
      return;
    }
    // Disk space is only checked after a merge and when the driver's own dialog is not shown;
    // otherwise Yes starts over at once.
    if (!checkSpace || mRequest.driverUI != 0) break;
    const auto product =
        static_cast<unsigned short>(CWXUtility::GetDriverVersion(mRequest.isTWAIN, nullptr, nullptr, mRequest.driver));
    const Request& r = mRequest;
    // The temp folder is checked only once the destination has enough room; a shortage shows its
    // alert and asks about the next document again.
    if (CWXUtility::CheckHDSpace(r.destination, r.paperIndex, r.imageMode, r.source, r.resolution, r.customSize,
                                 product, 1, &ShowDiskAlert) == 1 &&
        CWXUtility::CheckHDSpace(r.temp, r.paperIndex, r.imageMode, r.source, r.resolution, r.customSize, product,
                                 1, &ShowDiskAlert) == 1)
      break;
  }
  StartOver(checkSpace);
}

void CStitchDialog::StartOver(bool fromMerge) {
  mView->SetLeftAngle(0);
  mView->SetRightAngle(0);
  mBack->Hide();
  ShowTexts(1);
  SetNextLabel(kLabelNext);
  ShowPictures(1);
  mPicture->Show();
  mView->ClearCropPane();
  mView->ClearLeftPicturePane();
  mView->ClearRightPicturePane();
  // After a merge the wizard was hidden, so it is shown again with Rotate hidden; after a cancel
  // Rotate is handled by Cancel itself.
  if (fromMerge) {
    mRotate->Hide();
    Show();
  } else if (!IsVisible()) {
    Show();
  }
  SetStep(1);
}

// ---- Back and Cancel ------------------------------------------------------------------------

void CStitchDialog::Back() {
  switch (mStep) {
    case 2:
      // Going back from step 2 drops the left half, its model and its file, after the user
      // confirms.
      if (Alert(this, kItemBack, 1, 1) != msg_OK) return;
      ShowScreen(1);
      mBack->Hide();
      mView->ClearLeftPicturePane();
      mPicture->Show();
      mView->SetLeftAngle(0);
      mRotate->Hide();
      mLeft.reset();
      DeleteFile(mLeftFile);
      Refresh();
      SetStep(1);
      break;
    case 3:
      if (Alert(this, kItemBack, 1, 1) != msg_OK) return;
      ShowScreen(2);
      mView->ClearRightPicturePane();
      mView->SetRightAngle(0);
      mRight.reset();
      DeleteFile(mRightFile);
      mRotate->Show();
      Refresh();
      SetStep(2);
      break;
    case 4:
      // Turns the left half by its angle again, which undoes the turn made by GoToCropping, before
      // the crop frame goes.
      if (Turn(*mLeft, mView->GetLeftAngle()) != noErr) return;
      SetNextLabel(kLabelNext);
      ShowScreen(3);
      mView->ClearCropPane();
      mRotate->Show();
      Refresh();
      SetStep(3);
      break;
    default: break;
  }
}

void CStitchDialog::Cancel() {
  // At step 1 nothing has been scanned yet, so Cancel does not ask.
  if (mStep >= 2 && Alert(this, kItemCancelStitch, 1, 1) != msg_OK) return;
  ReleaseHalves();
  CWXUtility::DeleteTempFiles();
  // With pages already merged, Cancel only drops this document: the user may start another or hand
  // over what was merged.
  if (mMerged > 0) {
    const bool rotateShown = mRotate->IsVisibleSelf();
    Hide();
    if (NextDocumentPrompt() != msg_OK) {
      HandOver(msg_ScanEnded);
      return;
    }
    StartOver(false);
    // Rotate gets back the visibility it had before the wizard was hidden.
    ShowPane(mRotate, rotateShown);
    return;
  }
  DeleteConnection();
  Refresh();
  if (CAppearanceApp::sMainWindow) CAppearanceApp::sMainWindow->Refresh();
  HandOver(msg_StitchClosed);
}

void CStitchDialog::ReleaseHalves() {
  mLeft.reset();
  mRight.reset();
  DeleteFile(mLeftFile);
  DeleteFile(mRightFile);
}

// The caller owns the connection and the watcher with 'TEnd'; with 'StCl' they are gone.
// Then the wizard closes, unless the caller took it with itself.
void CStitchDialog::HandOver(MessageT message) {
  // The checker is kept aside because the 'TEnd' notice passes it to the caller, while our
  // pointers are cleared so the destructor does not delete what the caller now owns.
  CThreadChecker* checker = mChecker;
  if (message == msg_ScanEnded) {
    mChecker->StopRepeating();
    mChecker->RemoveListener(this);
    mChecker = nullptr;
    mTWAIN = nullptr;
  }
  // The window reference is taken before the caller runs, since the caller may close this wizard;
  // looking it up afterwards shows whether this object still exists.
  const WindowRef window = GetMacWindow();
  if (mRequest.dialog) mRequest.dialog->ListenToMessage(message, message == msg_ScanEnded ? checker : nullptr);
  // A caller that closed itself took us with it.
  if (LWindow::FetchWindowObject(window) != this) return;
  DoClose();
}

// ---- The scan-information window --------------------------------------------------------------

void CStitchDialog::ShowScanInfoDialog() {
  // Only one info window exists at a time, and only while a scan is running and a filler is set.
  if (ScanCoversWindows() || !mScanning || mScanInfo || !sScanInfoFiller) return;
  // Indexed by the file tab: tab 0 uses 803 and tabs 1 to 3 use 800 to 802; any other tab shows no
  // window.
  static constexpr ResIDT kLayouts[] = {803, 800, 801, 802};
  if (mRequest.fileTab < 0 || mRequest.fileTab > 3) return;
  mScanInfo = LWindow::CreateWindow(kLayouts[mRequest.fileTab], this);
  if (!mScanInfo) return;
  sScanInfoFiller(mScanInfo, &mRequest.file);
  mScanInfo->Show();
  mScanInfo->UpdatePort();
}

void CStitchDialog::DeleteScanInfoDialog() {
  delete mScanInfo;
  mScanInfo = nullptr;
}
