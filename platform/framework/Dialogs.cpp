/*
 * Shows classic alerts built from 'ALRT' and 'DITL' resources as framework dialogs. ParamText
 * stores four strings that later replace ^0..^3 in the alert's static texts. BuildAlert reads the
 * alert's bounds and item list into push buttons, static texts and an optional icon pane. RunAlert
 * runs the built dialog modally until a button answers, and the three public entry points differ
 * only in the icon.
 */
#include "framework/Dialogs.h"

#include <algorithm>
#include <string>

#include "framework/LDialogBox.h"
#include "framework/LPushButton.h"
#include "framework/LStaticText.h"
#include "framework/LString.h"
#include "framework/UAppearance.h"
#include "framework/StDialogHandler.h"
#include "framework/LApplication.h"
#include "framework/UDesktop.h"
#include "appservices/Processes.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/RecordAccess.h"
#include "toolbox/Resources.h"

namespace {

// Filled by ParamText and read by Substituted; each set lasts until the next ParamText call.
std::string gParams[4];

enum AlertIcon { kNoIcon = -1, kStopIcon = 0, kNoteIcon = 1, kCautionIcon = 2 };

// The alert's icon at its top left.
class AlertIconPane : public LPane {
 public:
  AlertIconPane(const SPaneInfo& info, AlertIcon kind) : LPane(info), mKind(kind) {}

 protected:
  void DrawSelf() override {
    Rect frame;
    CalcLocalFrameRect(frame);
    UAppearance::DrawAlertIcon(frame, mKind);
  }

 private:
  AlertIcon mKind;
};

// The text with ^0..^3 replaced by the ParamText parameters, cut to 255 bytes.
std::string Substituted(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A caret not followed by 0..3 is copied as is. Inserted parameters are not rescanned, so a ^1
    // inside a parameter stays literal. With parameter 0 set to "disk", "Eject ^0?" becomes "Eject
    // disk?".
    if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
      out += gParams[text[i + 1] - '0'];
      ++i;
    } else {
      out += text[i];
    }
  }
  // The limit keeps the length within the single length byte of the Str255 that BuildAlert fills
  // from it.
  out.resize(std::min<size_t>(out.size(), 255));
  return out;
}

Rect ReadRect(const RecordBytes& r, size_t off) { return Rect{r.i16(off), r.i16(off + 2), r.i16(off + 4), r.i16(off + 6)}; }

SPaneInfo PaneAt(LView* super, PaneIDT id, const Rect& r) {
  return MakePaneInfo(super, id, r.left, r.top, static_cast<SInt16>(r.right - r.left), static_cast<SInt16>(r.bottom - r.top));
}

// The running program's name, which a movable alert bears as its title as the program's own
// alerts do.
void ProgramName(Str255 name) {
  name[0] = 0;
  ProcessSerialNumber self{};
  ProcessInfoRec info{};
  info.processInfoLength = kProcessInfoRecLength;
  info.processName = name;
  // processName points into `name`, so a successful call fills the title in place. Any failure
  // leaves it empty.
  if (GetCurrentProcess(&self) != noErr || GetProcessInformation(&self, &info) != noErr) name[0] = 0;
}

// Builds the alert's window from its buttons and texts; null when the resources are missing.
LDialogBox* BuildAlert(SInt16 alertID, AlertIcon icon, LCommander* super) {
  Handle alrt = GetResource('ALRT', alertID);
  // Ten bytes cover the bounds rect at offset 0 and the item list ID read at offset 8.
  if (!alrt || GetHandleSize(alrt) < 10) return nullptr;
  RecordBytes a(*alrt, static_cast<size_t>(GetHandleSize(alrt)));
  Rect bounds = ReadRect(a, 0);
  SInt16 itemsID = a.i16(8);
  Handle ditl = GetResource('DITL', itemsID);
  if (!ditl || GetHandleSize(ditl) < 2) return nullptr;

  // Only the alert's size is kept: a rect at 0,0 with the bounds' height and width.
  Rect placed = {0, 0, static_cast<SInt16>(bounds.bottom - bounds.top), static_cast<SInt16>(bounds.right - bounds.left)};
  Str255 title;
  ProgramName(title);
  auto* dialog = new LDialogBox(placed, title, kMovableModalWindowClass, kWindowNoAttributes, super);
  RecordBytes d(*ditl, static_cast<size_t>(GetHandleSize(ditl)));
  // The list stores its item count minus one.
  int count = d.i16(0) + 1;
  size_t off = 2;
  bool secondIsButton = false;
  try {
    for (int item = 1; item <= count; ++item) {
      Rect r = ReadRect(d, off + 4);
      // The high bit is dropped before the type is compared.
      UInt8 type = d.u8(off + 12) & 0x7F;
      size_t length = d.u8(off + 13);
      std::string data(reinterpret_cast<const char*>(d.data() + off + 14), std::min(length, d.size() - (off + 14)));
      // An item whose data would run past the resource's end stops the reading; the items already
      // built stay.
      if (off + 14 + length > d.size()) break;
      if (type == kButtonDialogItem) {
        Str255 title;
        LString::CToPStr(data.c_str(), title);
        new LPushButton(PaneAt(dialog, item, r), item, title);
        // Item 2 becomes the cancel button only when it is a push button.
        if (item == 2) secondIsButton = true;
      } else if (type == kStaticTextDialogItem) {
        std::string text = Substituted(data);
        Str255 pText;
        pText[0] = static_cast<unsigned char>(text.size());
        std::copy(text.begin(), text.end(), pText + 1);
        new LStaticText(PaneAt(dialog, item, r), pText);
      }
      // Items are padded to an even size, so a 5-byte text advances 14 + 5 + 1 = 20 bytes.
      off += 14 + length + (length & 1);
    }
    // A 32-by-32 icon pane at top 10, left 20, with pane ID 0.
    if (icon != kNoIcon) new AlertIconPane(PaneAt(dialog, 0, Rect{10, 20, 42, 52}), icon);
  } catch (...) {
    // The dialog is deleted here only if building a pane throws; the exception then continues to
    // the caller.
    delete dialog;
    throw;
  }
  // Item 1 is always made the default button.
  dialog->SetDefaultButton(1);
  if (secondIsButton) dialog->SetCancelButton(2);
  dialog->FinishCreate();
  return dialog;
}

DialogItemIndex RunAlert(SInt16 alertID, AlertIcon icon) {
  LCommander* super = LApplication::GetApplication();
  LDialogBox* dialog = BuildAlert(alertID, icon, super);
  // -1 when the ALRT or DITL resource is missing or too short.
  if (!dialog) return -1;
  // The desktop stays inactive only while the handler exists. It is reactivated after the block
  // has destroyed the handler.
  UDesktop::Deactivate();
  MessageT chosen = msg_Nothing;
  {
    StDialogHandler handler(dialog, super);
    handler.SetAlertName("alert " + std::to_string(alertID));
    while (chosen <= 0) chosen = handler.DoDialog();
  }
  UDesktop::Activate();
  return static_cast<DialogItemIndex>(chosen);
}

}  // namespace

void ParamText(ConstStr255Param p0, ConstStr255Param p1, ConstStr255Param p2, ConstStr255Param p3) {
  // A null parameter clears its slot.
  ConstStr255Param params[4] = {p0, p1, p2, p3};
  for (int i = 0; i < 4; ++i)
    gParams[i] = params[i] ? std::string(reinterpret_cast<const char*>(params[i] + 1), params[i][0]) : std::string();
}

DialogItemIndex Alert(SInt16 alertID, void*) { return RunAlert(alertID, kNoIcon); }
DialogItemIndex StopAlert(SInt16 alertID, void*) { return RunAlert(alertID, kStopIcon); }
DialogItemIndex NoteAlert(SInt16 alertID, void*) { return RunAlert(alertID, kNoteIcon); }
