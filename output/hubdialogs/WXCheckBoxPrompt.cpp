/*
 * Runs a notice layout modally with its check box cleared first and returns the check box's value
 * once the dialog ends; the two wrappers supply fixed layout and check-box IDs.
 */
#include "output/hubdialogs/WXCheckBoxPrompt.h"

#include "framework/LCheckBox.h"
#include "output/hubdialogs/HubDialog.h"

namespace CWXUtility {

SInt32 CheckBoxPrompt(SInt16 layoutID, PaneIDT checkBox, LCommander* super) {
  HubDialog<> prompt(layoutID, super);
  LCheckBox* check = prompt.Pane<LCheckBox>(checkBox);
  check->SetValue(0);
  prompt.Run([] { return true; });
  return check->GetValue();
}

SInt32 SkipFavoriteScanCheckMsg(LCommander* super) { return CheckBoxPrompt(kFavoriteScanNoticeLayout, 'CbDD', super); }
SInt32 EZPDFButtonOnCheckMsg(LCommander* super) { return CheckBoxPrompt(kPDFButtonNoticeLayout, 'HTZP', super); }

}  // namespace CWXUtility
