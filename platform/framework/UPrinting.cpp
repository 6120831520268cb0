/*
 * Runs the Page Setup and Print dialogs over the printing manager. Each Ask function opens a print
 * session for the spec, builds a modal dialog, fills the printer popup (and the paper popup)
 * through PrinterChoice and runs it with RunDialog. Only on OK are the choices written into the
 * spec, its session, page format or print settings. A failing printing-manager call throws its
 * status. Popup values are 1-based indexes into PrinterChoice's arrays, and 0 means nothing
 * chosen.
 */
#include "framework/UPrinting.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "framework/LCheckBox.h"
#include "framework/LEditText.h"
#include "framework/LException.h"
#include "framework/LPopupButton.h"
#include "framework/LRadioButton.h"
#include "framework/LWindow.h"
#include "framework/StDialogHandler.h"
#include "framework/StPrintSession.h"

LPrintSpec UPrinting::sAppPrintSpec;

namespace {

constexpr PaneIDT kPrinterPopup = 'PRTR';
constexpr PaneIDT kPaperPopup = 'PAPR';
constexpr PaneIDT kPortrait = 'PORT';
constexpr PaneIDT kLandscape = 'LAND';
constexpr PaneIDT kCopies = 'COPY';
constexpr PaneIDT kCollate = 'COLL';
constexpr PaneIDT kAllPages = 'ALLP';
constexpr PaneIDT kFromPage = 'FROM';
constexpr PaneIDT kToPage = 'TO  ';
// Upper limit for copies and page numbers typed in the fields.
constexpr UInt32 kMaxCount = 9999;

void ThrowIfPMError(OSStatus status) {
  if (status != noErr) Throw_(ExceptionCode(status));
}

std::string Utf8(CFStringRef string) {
  const char* text = string ? CFStringGetCStringPtr(string, kCFStringEncodingUTF8) : nullptr;
  return text ? std::string(text) : std::string();
}

// Releases a CoreFoundation object on every way out.
struct CFHolder {
  // Owns one reference. Assigning a new object does not release the old one, so FillPapers
  // releases it first.
  CFTypeRef object = nullptr;
  ~CFHolder() {
    if (object) CFRelease(object);
  }
};

template <class T>
T* Pane(LWindow* dialog, PaneIDT id) {
  // A pane that is missing or of another class gives null from the cast and throws.
  T* pane = dynamic_cast<T*>(dialog->FindPaneByID(id));
  ThrowIfNil_(pane);
  return pane;
}

// The popup's items become `names` (shown by their display names when they are the papers
// of `printer`); `chosen` (0-based, -1 none) is selected.
void FillPopup(LPopupButton* popup, CFArrayRef names, CFIndex chosen, PMPrinter printer) {
  popup->DeleteAllMenuItems();
  for (CFIndex i = 0; i < CFArrayGetCount(names); ++i) {
    auto name = static_cast<CFStringRef>(CFArrayGetValueAtIndex(names, i));
    // With a printer the display name is newly created, and without one the name is retained, so
    // the holder's release balances either case.
    CFHolder shown{printer ? PMPaperCreateDisplayName(printer, name) : CFRetain(name)};
    Str255 text;
    if (!CFStringGetPascalString(static_cast<CFStringRef>(shown.object), text, sizeof text,
                                 CFStringGetSystemEncoding()))
      text[0] = 0;
    popup->AppendMenuItem(text);
  }
  // Example: chosen -1 selects item 0 (none); chosen 2 selects item 3.
  popup->SetValue(chosen < 0 ? 0 : chosen + 1);
}

// The printer list and the chosen printer's papers, kept in step in the dialog.
class PrinterChoice {
 public:
  PrinterChoice(LPrintSpec& spec, LWindow* dialog, bool withPaper) : mSpec(spec), mDialog(dialog) {
    CFIndex current = -1;
    // `current` stays -1 unless the session reports its current printer's index.
    ThrowIfPMError(PMSessionCreatePrinterList(spec.GetPrintSession(), &mPrinters, &current, nullptr));
    FillPopup(Pane<LPopupButton>(dialog, kPrinterPopup), mPrinters, current, nullptr);
    if (withPaper) FillPapers(PMPageFormatGetPaperName(spec.GetPageFormat()));
  }
  ~PrinterChoice() {
    if (mPrinters) CFRelease(mPrinters);
  }
  PrinterChoice(const PrinterChoice&) = delete;
  PrinterChoice& operator=(const PrinterChoice&) = delete;

  CFStringRef ChosenPrinter() const {
    const SInt32 item = Pane<LPopupButton>(mDialog, kPrinterPopup)->GetValue();
    // A popup value of 0 gives null, so callers leave the printer as it was.
    return item < 1 ? nullptr : static_cast<CFStringRef>(CFArrayGetValueAtIndex(mPrinters, item - 1));
  }
  CFStringRef ChosenPaper() const {
    const SInt32 item = Pane<LPopupButton>(mDialog, kPaperPopup)->GetValue();
    return item < 1 || !mPapers.object ? nullptr
                                       : static_cast<CFStringRef>(CFArrayGetValueAtIndex(
                                             static_cast<CFArrayRef>(mPapers.object), item - 1));
  }
  // The papers of the printer now chosen, `keep` selected where it has it, else its default.
  void FillPapers(CFStringRef keep) {
    PMPrintSession session = mSpec.GetPrintSession();
    PMPrinter printer = nullptr;
    // Makes the popup's printer current before asking for papers, so the list belongs to it; with
    // none chosen, the session's current printer is used.
    if (CFStringRef name = ChosenPrinter()) PMSessionSetCurrentPrinter(session, name);
    PMSessionGetCurrentPrinter(session, &printer);
    CFArrayRef papers = nullptr;
    ThrowIfPMError(PMPrinterCreatePaperList(printer, &papers));
    const std::string kept = Utf8(keep);
    CFIndex chosen = 0;
    // Falls back to the first paper when `keep` is null or not in the list; if a name appears
    // twice, the last match wins.
    for (CFIndex i = 0; i < CFArrayGetCount(papers); ++i)
      if (Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(papers, i))) == kept) chosen = i;
    if (mPapers.object) CFRelease(mPapers.object);
    // The holder now owns the new list, which ChosenPaper indexes into until the next refill.
    mPapers.object = papers;
    FillPopup(Pane<LPopupButton>(mDialog, kPaperPopup), papers, chosen, printer);
  }

 private:
  LPrintSpec& mSpec;
  LWindow* mDialog;
  CFArrayRef mPrinters = nullptr;
  CFHolder mPapers;
};

// A whole number from 1 to kMaxCount in the field, else `fallback`.
UInt32 FieldCount(LWindow* dialog, PaneIDT id, UInt32 fallback) {
  const std::string& text = Pane<LEditText>(dialog, id)->GetText();
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Examples: "12" gives 12; "12a" stops at 'a' and gives the fallback, as do "", "0" and "10000".
  return text.empty() || *end || value < 1 || value > long(kMaxCount) ? fallback : UInt32(value);
}

// Runs the dialog until OK or Cancel; `changed` hears every other message.
template <class OnMessage>
bool RunDialog(StDialogHandler& handler, OnMessage changed) {
  handler.GetDialog()->Show();
  for (;;) {
    const MessageT message = handler.DoDialog();
    if (message == msg_OK) return true;
    if (message == msg_Cancel) return false;
    // Idle passes return msg_Nothing and are not passed to `changed`.
    if (message != msg_Nothing) changed(message);
  }
}

}  // namespace

bool UPrinting::AskPageSetup(LPrintSpec& spec, LCommander* super) {
  // Declared first, so it is destroyed last, after the handler has deleted the dialog and the
  // choice has released its lists.
  StPrintSession session(spec);
  PMPageFormat format = spec.GetPageFormat();
  StDialogHandler handler(kPageSetupLayout, super);
  LWindow* dialog = handler.GetDialog();
  ThrowIfNil_(dialog);
  PrinterChoice choice(spec, dialog, true);
  PMOrientation orientation = kPMPortrait;
  PMGetOrientation(format, &orientation);
  Pane<LRadioButton>(dialog, orientation == kPMLandscape ? kLandscape : kPortrait)->SetValue(1);

  // Another printer offers its own default paper.
  const bool accepted = RunDialog(handler, [&](MessageT message) {
    // The printer popup broadcasts its pane ID. Passing null selects the first paper of the new
    // printer's list.
    if (message == kPrinterPopup) choice.FillPapers(nullptr);
  });
  if (!accepted) return false;

  CFStringRef printer = choice.ChosenPrinter();
  if (printer) {
    // Compared before SetPrinterName overwrites the name. When the printer changed, the format is
    // reset to defaults before paper and orientation are applied on top.
    const bool other = Utf8(printer) != spec.GetPrinterName();
    spec.SetPrinterName(Utf8(printer));
    ThrowIfPMError(PMSessionSetCurrentPrinter(spec.GetPrintSession(), printer));
    if (other) ThrowIfPMError(PMSessionDefaultPageFormat(spec.GetPrintSession(), format));
  }
  // Applied after any reset, so the chosen paper survives it.
  if (CFStringRef paper = choice.ChosenPaper()) ThrowIfPMError(PMSessionSetPaper(spec.GetPrintSession(), format, paper));
  const bool landscape = Pane<LRadioButton>(dialog, kLandscape)->GetValue() != 0;
  ThrowIfPMError(PMSetOrientation(format, landscape ? kPMLandscape : kPMPortrait, false));
  return true;
}

bool UPrinting::AskPrintJob(LPrintSpec& spec, LCommander* super) {
  StPrintSession session(spec);
  PMPrintSettings settings = spec.GetPrintSettings();
  StDialogHandler handler(kPrintJobLayout, super);
  LWindow* dialog = handler.GetDialog();
  ThrowIfNil_(dialog);
  PrinterChoice choice(spec, dialog, false);
  UInt32 first = 1, last = kPMPrintAllPages, copies = 1;
  // The spec's current job values seed the copies field; first and last are recomputed after OK.
  spec.GetPrintJobParams(first, last, copies);
  Boolean collate = true;
  PMGetCollate(settings, &collate);
  Pane<LEditText>(dialog, kCopies)->SetValue(SInt32(copies));
  Pane<LCheckBox>(dialog, kCollate)->SetValue(collate ? 1 : 0);

  if (!RunDialog(handler, [](MessageT) {})) return false;

  if (CFStringRef printer = choice.ChosenPrinter()) {
    spec.SetPrinterName(Utf8(printer));
    ThrowIfPMError(PMSessionSetCurrentPrinter(spec.GetPrintSession(), printer));
  }
  copies = FieldCount(dialog, kCopies, 1);
  // When All Pages is off, From defaults to 1 and To defaults to From and is raised to at least
  // From: From 5, To 3 gives pages 5 to 5.
  if (Pane<LRadioButton>(dialog, kAllPages)->GetValue()) {
    first = 1;
    last = kPMPrintAllPages;
  } else {
    first = FieldCount(dialog, kFromPage, 1);
    last = std::max(first, FieldCount(dialog, kToPage, first));
  }
  spec.SetPrintJobParams(first, last, copies);
  ThrowIfPMError(PMSetCollate(settings, Pane<LCheckBox>(dialog, kCollate)->GetValue() != 0));
  return true;
}
