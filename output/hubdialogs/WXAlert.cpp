#include "output/hubdialogs/WXAlert.h"

#include <string>
#include <vector>

#include "framework/LDialogBox.h"
#include "framework/LException.h"
#include "framework/LIconControl.h"
#include "framework/LPushButton.h"
#include "framework/LStaticText.h"
#include "output/hubdialogs/HubDialog.h"
#include "toolbox/FilePaths.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/MacErrors.h"
#include "toolbox/Resources.h"
#include "toolbox/TextConvert.h"
#include "toolbox/TextUtils.h"
#include "windows/Events.h"

namespace CWXUtility {

namespace {

constexpr PaneIDT kMessageText = 'TXMS';
constexpr PaneIDT kCancelButton = 'BTCN';
constexpr PaneIDT kIcon = 'ICMS';
constexpr SInt16 kBeepDuration = 10;
// Items of string list 400: a file not written, and why.
constexpr SInt32 kItemWriteFailed = 3, kItemDiskFull = 67, kItemNoPermission = 68, kItemReadOnlyDisk = 69,
                 kItemFolderGone = 70;

PaneIDT ChosenButton(UInt16 buttonChoice) {
  switch (buttonChoice) {
    case 2: return 'BOK2';
    case 3: return 'BOK3';
    default: return 'BOK1';
  }
}

// A waiting prompt is over however the alert ends, so a later scanner-button push is
// never taken for its answer.
class StPromptOpen {
 public:
  StPromptOpen() = default;
  ~StPromptOpen() { sIsOpen = 0; }
  StPromptOpen(const StPromptOpen&) = delete;
  StPromptOpen& operator=(const StPromptOpen&) = delete;
};

// A path below the home folder as "~/...".
std::string PathAsTheUserKnowsIt(std::string path) {
  const std::string home = FolderRoot() + "/";
  if (path.starts_with(home)) path.replace(0, home.size(), "~/");
  return path;
}

void FolderName(const std::string& folder, Str255 name) {
  if (!UTF8ToPString(PathAsTheUserKnowsIt(folder), name, sizeof(Str255))) PStrFromString(folder, name);
}

// The folder-fault list's words for why a folder cannot be used, from item 6 on.
SInt16 FaultWordsItem(FolderFault fault) {
  switch (fault) {
    case FolderFault::kReadOnly: return 6;
    case FolderFault::kNotAllowed: return 7;
    case FolderFault::kNotAFolder: return 8;
    case FolderFault::kOtherUser: return 9;
    case FolderFault::kLink: return 10;
    case FolderFault::kNone: break;
  }
  return 0;
}

}  // namespace

void Show_FolderFault(LCommander* super, SInt32 item, const std::string& folder, FolderFault fault) {
  Str255 name, why;
  FolderName(folder, name);
  why[0] = 0;
  if (const SInt16 words = FaultWordsItem(fault)) GetIndString(why, kFolderFaultList, words);
  Show_Error(kAlertLayout, super, kFolderFaultList, item, 0, 1, name, 0, why);
}

void Show_FolderPair(LCommander* super, SInt32 item, const std::string& first, const std::string& second) {
  Str255 one, two;
  FolderName(first, one);
  FolderName(second, two);
  Show_Error(kAlertLayout, super, kFolderFaultList, item, 0, 1, one, 0, two);
}

void ComposeAlertMessage(ConstStr255Param item, ConstStr255Param param, Str255 out, ConstStr255Param second) {
  const std::string text(reinterpret_cast<const char*>(item + 1), item[0]);
  if (!param) {
    PStrFromString(text, out);
    return;
  }
  std::vector<std::string> values{std::string(reinterpret_cast<const char*>(param + 1), param[0])};
  if (second) values.emplace_back(reinterpret_cast<const char*>(second + 1), second[0]);
  std::string message;
  size_t substituted = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      if (text[i + 1] == '%') {
        message += '%';
        ++i;
        continue;
      }
      if (text[i + 1] == 's' && substituted < values.size()) {
        message += values[substituted++];
        ++i;
        continue;
      }
    }
    message += text[i];
  }
  PStrFromString(message, out);
}

void Show_WriteError(LCommander* super, const FSSpec& file, UInt64 bytes) {
  constexpr UInt64 kMegabyte = 1 << 20;
  SInt32 item = kItemWriteFailed;
  switch (FSWhyNotWritable(file.vRefNum, file.parID, bytes)) {
    case dskFulErr: item = kItemDiskFull; break;
    case permErr: item = kItemNoPermission; break;
    case vLckdErr: item = kItemReadOnlyDisk; break;
    case dirNFErr: item = kItemFolderGone; break;
    default: break;
  }
  const bool named = item != kItemWriteFailed && item != kItemFolderGone;
  if (!named) {
    Show_Error(kAlertLayout, super, kAlertLayout, item, 0, 1, nullptr, 0);
    return;
  }
  // The folder as the user knows it, below the home folder.
  std::string path;
  Str255 folder, needed;
  if (FpFolderPath(file.vRefNum, file.parID, &path) == noErr) path = PathAsTheUserKnowsIt(path);
  if (path.empty() || !UTF8ToPString(path, folder, sizeof folder)) {
    Show_Error(kAlertLayout, super, kAlertLayout, kItemWriteFailed, 0, 1, nullptr, 0);
    return;
  }
  PStrFromString(std::to_string((bytes + kMegabyte - 1) / kMegabyte), needed);
  Show_Error(kAlertLayout, super, kAlertLayout, item, 0, 1, folder, 0, needed);
}

SInt32 Show_Error(SInt32 layoutID, LCommander* super, SInt16 listID, SInt32 index, UInt8 showCancel, UInt8 showIcon,
                  ConstStr255Param param, UInt16 buttonChoice, ConstStr255Param second) {
  StPromptOpen promptGuard;
  // The scanner-button prompt waits from before it is shown: a push on its way in (handled
  // while the prompt is built, drawn or in its first pass) answers it.
  const bool byButton = layoutID == kNextPageButtonLayout;
  if (byButton) {
    sEZMag = 0;
    sIsOpen = 1;
  }
  SysBeep(kBeepDuration);

  HubDialog<> alert(layoutID, super);
  // The next-page prompt takes the user's Quit as its Finish: the pages so far are written.
  if (byButton || layoutID == kNextPageLayout) alert.handler().AnswerQuits();
  alert.handler().SetAlertName("alert " + std::to_string(layoutID) + " (string list " + std::to_string(listID) +
                               " item " + std::to_string(index) + ")");

  Str255 item, message;
  GetIndString(item, listID, SInt16(index));
  ComposeAlertMessage(item, param, message, second);

  if (byButton) {
    auto* box = dynamic_cast<LDialogBox*>(alert.dialog());
    ThrowIfNil_(box);
    const PaneIDT chosen = ChosenButton(buttonChoice);
    LPushButton* button = alert.Pane<LPushButton>(chosen);
    box->SetCancelButton(chosen);
    button->Show();
  }
  if (!showCancel) {
    LPushButton* cancel = alert.Pane<LPushButton>(kCancelButton);
    cancel->Disable();
    cancel->Hide();
  } else if (!byButton) {
    // A question shown with Cancel is answered as Cancel by a quit request, and by Escape.
    auto* box = dynamic_cast<LDialogBox*>(alert.dialog());
    ThrowIfNil_(box);
    box->SetCancelButton(kCancelButton);
  }
  if (!showIcon) {
    LIconControl* icon = alert.Pane<LIconControl>(kIcon);
    icon->Disable();
    icon->Hide();
  }
  alert.Pane<LStaticText>(kMessageText)->SetDescriptor(message);

  if (!byButton) sEZMag = 0;
  return alert.Run([] { return true; },
                   [&](MessageT) -> SInt32 {
                     if (!byButton) return 0;
                     // A scanner-button push answers the prompt as its buttons would; an
                     // alert shown inside the prompt cleared the flag when it ended.
                     const SInt32 answer = sEZMag;
                     sIsOpen = 1;
                     return answer == msg_OK || answer == msg_Cancel ? answer : 0;
                   });
}

}  // namespace CWXUtility
