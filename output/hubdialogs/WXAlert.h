// The shared alert: a message from a string list in a modal dialog, answered by OK (900)
// or Cancel (901). The next-page prompt of layout 360 can also be answered by a scanner
// button: the application stores the answer in sEZMag while sIsOpen says a prompt waits.
#pragma once

#include <string>

#include "framework/FrameworkTypes.h"
#include "toolbox/Files.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/MacTypes.h"

class LCommander;

namespace CWXUtility {

enum : SInt32 {
  kAlertLayout = 400,            // errors, warnings, questions
  kNextPageLayout = 350,         // scan another page? (click only)
  kNextPageButtonLayout = 360,   // the same, answerable by a scanner button
  kFolderFaultList = 420,        // folders and settings the program cannot use, and why
};

// Items of the folder-fault list.
enum : SInt32 {
  kItemPicturesFolderFault = 1,
  kItemPrefsFolderFault = 2,
  kItemPrefsNotAFile = 3,
  kItemPrefsRepaired = 4,
  kItemRuntimeFolderFault = 5,
  kItemPrefsLongerKept = 11,
  kItemPrefsNotSaved = 12,
  kItemTempFolderShared = 13,
};

// Written by the scanner-button dispatch, read by a waiting prompt; main thread only.
inline SInt32 sEZMag = 0;
inline Boolean sIsOpen = 0;

// Shows item `index` of string list `listID` (with `param` put in place of its first "%s",
// `second` in place of the second) and waits for 900 or 901. `showCancel` / `showIcon` 0 hide
// the Cancel button and the icon; `buttonChoice` picks 'BOK1'..'BOK3' of layout 360. Throws
// 'nilP' for a missing pane.
SInt32 Show_Error(SInt32 layoutID, LCommander* super, SInt16 listID, SInt32 index, UInt8 showCancel, UInt8 showIcon,
                  ConstStr255Param param, UInt16 buttonChoice, ConstStr255Param second = nullptr);

// The message text: `item` with `param` in place of its first "%s" and `second` in place of
// its second ("%%" is a '%'), or `item` unchanged without a parameter; cut to 255 bytes
// between characters.
void ComposeAlertMessage(ConstStr255Param item, ConstStr255Param param, Str255 out, ConstStr255Param second = nullptr);

// The file `file`, of up to `bytes`, could not be written: the alert says a cause the user can
// act on, naming the folder (the disk full, with what the file needs; a read-only disk; no
// permission) or not (the folder gone), else only that the operation failed (item 3).
void Show_WriteError(LCommander* super, const FSSpec& file, UInt64 bytes);

// Item `item` of the folder-fault list, naming `folder` (as the user knows it, "~/" for the
// home) and, where the item has a second "%s", why it cannot be used.
void Show_FolderFault(LCommander* super, SInt32 item, const std::string& folder, FolderFault fault = FolderFault::kNone);
// Item `item` of the folder-fault list, naming two folders as the user knows them.
void Show_FolderPair(LCommander* super, SInt32 item, const std::string& first, const std::string& second);

}  // namespace CWXUtility
