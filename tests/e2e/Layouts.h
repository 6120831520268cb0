// Points of the program's English layouts that more than one file of rows clicks, counted from
// a window's top left corner, its one-pixel frame included (a layout's point (x, y) is
// (x + 1, y + 1)); from its bottom right where negative.
#pragma once

#include "e2e/UserSession.h"

namespace wxe2e {

// The main window: its width, its close box, the buttons of Copy, Print, Mail and Save, and
// the name under Scan-1.
constexpr int kMainWidth = 580;
constexpr Point kCloseBox = {25, 14};
constexpr Point kMainCopy = {47, 92}, kMainPrint = {107, 92}, kMainMail = {167, 92}, kMainSave = {288, 92};
constexpr Point kScan1Name = {347, 123};

// A blank spot at the bottom of every dialog (the main window may cover its top): the first
// click into a dialog the main window opened only brings it forward.
constexpr Point kForward = {8, -8};

// The Save dialog: a blank spot below the main window, the size and file-type popups (each
// menu opens with the chosen item under the pointer), the options, the folder or PDF chooser,
// the preview check box and the Scan button.
constexpr Point kSaveBlank = {8, 402};
constexpr Point kSaveSize = {300, 110}, kSaveFileType = {260, 137};
constexpr Point kSaveOptions = {395, 139}, kSaveChoose = {413, 334};
constexpr Point kSavePreview = {29, 219}, kSaveScan = {391, 379};

// The other functions' start buttons: Copy's, and the Scan buttons of Print, OCR and File.
constexpr Point kCopyStart = {391, 289};
constexpr Point kPrintScan = {393, 231}, kOcrScan = {393, 351}, kFileScan = {393, 431};
// Copy's page setup button.
constexpr Point kCopyPageSetup = {96, 237};

// The preview: its first page's name, the EXIF button and the send button.
constexpr Point kPreviewFirstName = {67, 149}, kPreviewExif = {605, 96}, kPreviewSend = {595, 308};
// Page Layout's Back; the stitch wizard's Next, whatever its label.
constexpr Point kLayoutBack = {381, 551};
constexpr Point kStitchNext = {610, 430};
// The list of mail applications' OK.
constexpr Point kMailersOK = {300, 234};

// The next-page prompt and its Finish; the note that a page was straightened; the notice
// before a File run by a scanner button. Sizes are the layouts', without the frame.
constexpr int kPromptWidth = 420, kPromptHeight = 132;
constexpr Point kFinish = {-162, -27};
constexpr int kNoteWidth = 340, kNoteHeight = 110;
constexpr int kNoticeWidth = 420, kNoticeHeight = 150;

// A popup menu's items are this far apart.
constexpr int kMenuItemHeight = 18;

}  // namespace wxe2e
