/*
 * Shows a table of mail programs and reports the one the user picks. FinishCreateSelf fills the
 * table with each known mailer found on this machine, and after the desktop mailer also every
 * handler of the mailto scheme, then wires the table and the four buttons to ListenToMessage. Each
 * selection change goes through FollowSelection: Remove is enabled only for a valid row the user
 * added, and Add only while fewer than kMaxSavedAppl user entries exist. OK stores the selected
 * valid entry's application in mChosen; any other ending leaves it empty.
 */
#include "output/export/CMailerSelectDialog.h"

#include <algorithm>
#include <vector>

#include "framework/LControl.h"
#include "framework/LException.h"
#include "output/export/CPreferenceApplTable.h"
#include "output/export/WXChoosers.h"
#include "output/hub/WXLaunch.h"
#include "prefs/WXDefaultDir.h"
#include "toolbox/Gestalt.h"

namespace {

constexpr PaneIDT kTable = 'ATBL';
constexpr PaneIDT kOK = 'BTOK';
constexpr PaneIDT kCancel = 'BTCN';
constexpr PaneIDT kAdd = 'BTAD';
constexpr PaneIDT kRemove = 'BTDL';
constexpr MessageT msg_Add = 'BTAD';
constexpr MessageT msg_Remove = 'BTDL';
// Gestalt 'sysv' values at or below this skip every mailer marked needsNewerSystem.
constexpr SInt32 kFirstSystemWithEmal = 0x101F;

struct KnownMailer {
  OSType creator;
  bool needsNewerSystem;
};
constexpr OSType kDesktopMailer = 'emal';
// Searched in this order, and each find is inserted at the top, so mailers later in this list end
// up above earlier ones in the table.
constexpr KnownMailer kKnownMailers[] = {{'MSNM', false}, {'CSOm', false}, {kDesktopMailer, true}};

// Throws when the pane is missing or is no LControl, so callers can use the result directly.
LControl* Control(LView* view, PaneIDT id) {
  auto* control = dynamic_cast<LControl*>(view->FindPaneByID(id));
  ThrowIfNil_(control);
  return control;
}

void EnableIf(LControl* control, bool enabled) {
  if (enabled)
    control->Enable();
  else
    control->Disable();
}

}  // namespace

void CMailerSelectDialog::FinishCreateSelf() {
  LDialogBox::FinishCreateSelf();
  // Cleared first so that a dialog that never reaches OK reports no application.
  mChosen = FSSpec{};
  mTable = dynamic_cast<CPreferenceApplTable*>(FindPaneByID(kTable));
  ThrowIfNil_(mTable);
  mTable->AddListener(this);
  for (PaneIDT id : {kOK, kCancel, kAdd, kRemove}) Control(this, id)->AddListener(this);
  SInt32 system = 0;
  // A failed query counts as 0, which hides every mailer that needs a newer system.
  if (Gestalt('sysv', &system) != noErr) system = 0;
  for (const KnownMailer& known : kKnownMailers) {
    if (known.needsNewerSystem && system <= kFirstSystemWithEmal) continue;
    std::vector<FSSpec> found;
    FSSpec app{};
    if (CWXUtility::SearchApplication(known.creator, &app) == 1) found.push_back(app);
    // Every mail program the desktop knows, after the one that answers for the code.
    if (known.creator == kDesktopMailer)
      for (const FSSpec& handler : CWXUtility::SearchApplicationsForURLScheme("mailto"))
        if (std::none_of(found.begin(), found.end(), [&](const FSSpec& f) { return CWXUtility::SameSpec(f, handler); }))
          found.push_back(handler);
    // The first found stands at the top.
    for (auto it = found.rbegin(); it != found.rend(); ++it)
      if (CWXUtility::IsMacOSXNativeAppl(*it) != 2) mTable->InsertEntryAtTop(ApplEntry{true, *it, false});
  }
  // Nothing is selected yet: nothing to remove.
  Control(this, kRemove)->Disable();
}

void CMailerSelectDialog::FollowSelection() {
  STableCell cell{0, 0};
  const bool removable = mTable->GetSelectedCell(cell) && mTable->EntryAt(cell.row).valid &&
                         mTable->EntryAt(cell.row).userAdded;
  EnableIf(Control(this, kRemove), removable);
  // Add does not depend on the selection, only on the count of user-added entries staying below
  // the limit.
  EnableIf(Control(this, kAdd), mTable->UserAddedCount() < kMaxSavedAppl);
}

void CMailerSelectDialog::ListenToMessage(MessageT message, void* param) {
  switch (message) {
    case msg_Add: {
      Str255 title;
      GetDescriptor(title);
      FSSpec app{};
      // The limit is checked again here; a cancelled or failed chooser adds nothing.
      if (mTable->UserAddedCount() >= kMaxSavedAppl || CWXUtility::ChooseApplication(app, title) != 1) break;
      mTable->InsertEntryAtTop(ApplEntry{true, app, true});
      mTable->SelectCell({1, 1});
      mTable->Refresh();
      break;
    }
    case msg_Remove: {
      STableCell cell{0, 0};
      if (mTable->GetSelectedCell(cell)) {
        // Removes the one row at the selected position.
        mTable->RemoveRows(1, cell.row);
        mTable->Refresh();
      }
      FollowSelection();
      break;
    }
    case msg_ApplSelected:
      FollowSelection();
      break;
    case msg_OK: {
      STableCell cell{0, 0};
      // With no selection a default-made entry is used, and its valid flag then decides mChosen.
      const ApplEntry entry = mTable->GetSelectedCell(cell) ? mTable->EntryAt(cell.row) : ApplEntry{};
      mChosen = entry.valid ? entry.app : FSSpec{};
      break;
    }
    // Cancel leaves mChosen as the empty spec set at creation.
    case msg_Cancel:
      break;
    default:
      LDialogBox::ListenToMessage(message, param);
  }
}
