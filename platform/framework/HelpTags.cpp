/*
 * Shows one help tag at a time in its own help-class window. HMDisplayTag hides any tag already
 * shown, takes the text from a Pascal string or an indexed string resource, and sizes the window
 * to that text. It places the window below the hot rect, or above it, and draws the text inside.
 * gTag and gText hold the tag shown, and HMHideTag disposes of it and clears them.
 */
#include "framework/HelpTags.h"

#include <algorithm>
#include <cstring>

#include "framework/UTextDrawing.h"
#include "framework/UTextTraits.h"
#include "quickdraw/QDOffscreen.h"
#include "quickdraw/QuickDrawText.h"
#include "toolbox/MacErrors.h"
#include "toolbox/Resources.h"
#include "windows/MacWindows.h"

namespace {

constexpr SInt16 kMaxWidth = 300, kInset = 6, kLineTagHeight = 20;

WindowRef gTag = nullptr;
// Text of the tag shown; HMHideTag clears it, so HMCurrentTagText yields an empty string when none
// is shown.
Str255 gText = {0};

}  // namespace

OSStatus HMDisplayTag(const HMHelpContentRec* content) {
  if (!content) return paramErr;
  HMHideTag();
  const HMHelpContent& c = content->content[kHMMinimumContentIndex];
  if (c.contentType == kHMPascalStrContent)
    std::memcpy(gText, c.u.tagString, c.u.tagString[0] + 1u);
  else if (c.contentType == kHMStringResContent)
    GetIndString(gText, c.u.tagStringRes.hmmResID, c.u.tagStringRes.hmmIndex);
  else
    gText[0] = 0;
  // An empty text shows no tag yet still succeeds.
  if (gText[0] == 0) return noErr;

  // The font is set before measuring, so StringWidth and GetFontInfo measure the 11-point text
  // drawn later.
  TextFont(0);
  TextSize(11);
  // A text wider than the widest tag runs on over further lines.
  const SInt16 width = static_cast<SInt16>(std::min<int>(StringWidth(gText) + 2 * kInset, kMaxWidth));
  FontInfo info;
  GetFontInfo(&info);
  const SInt16 lineHeight = static_cast<SInt16>(info.ascent + info.descent + info.leading);
  const SInt16 lines = UTextDrawing::CountLines(gText + 1, gText[0], static_cast<SInt16>(width - 2 * kInset));
  // One line gives 20 pixels. Three lines with a 14-pixel line height give 20 + 2 * 14 = 48.
  const SInt16 height = static_cast<SInt16>(kLineTagHeight + (std::max<int>(lines, 1) - 1) * lineHeight);
  const Rect& hot = content->absHotRect;
  Rect screen;
  GetDeviceBounds(GetMainDevice(), &screen);
  SInt16 top = static_cast<SInt16>(hot.bottom + 4);
  // The tag flips above the hot rect when it would pass the screen's bottom, or when the content
  // asks for the top side.
  if (top + height > screen.bottom || content->tagSide == kHMOutsideTopCenterAligned)
    top = static_cast<SInt16>(hot.top - 4 - height);
  // The tag is centred under the hot rect, then kept within the screen's width. A hot rect from
  // 100 to 140 with a 300-pixel tag gives (240 - 300) / 2 = -30, which clamps to the screen's left
  // edge.
  SInt16 left = static_cast<SInt16>(std::clamp<int>((hot.left + hot.right - width) / 2, screen.left, screen.right - width));
  Rect bounds = {top, left, static_cast<SInt16>(top + height), static_cast<SInt16>(left + width)};
  if (CreateNewWindow(kHelpWindowClass, kWindowNoAttributes, &bounds, &gTag) != noErr) {
    gTag = nullptr;
    return memFullErr;
  }
  ShowWindow(gTag);
  SetPortWindowPort(gTag);
  // Local coordinates of the new window's port.
  Rect all = {0, 0, height, width};
  RGBColor paper = {0xFFFF, 0xFFFF, 0xCCCC}, ink = {0, 0, 0};
  RGBForeColor(&paper);
  PaintRect(&all);
  RGBForeColor(&ink);
  FrameRect(&all);
  // The text settings are set again because the current port is now the tag window's.
  TextFont(0);
  TextSize(11);
  // The first line stands where a one-line tag centres it.
  const Rect text = {static_cast<SInt16>((kLineTagHeight - info.ascent - info.descent) / 2), kInset, height,
                     static_cast<SInt16>(width - kInset)};
  UTextDrawing::DrawWithJustification(gText + 1, gText[0], text, teFlushLeft);
  QDFlushPortBuffer(GetWindowPort(gTag), nullptr);
  return noErr;
}

OSStatus HMHideTag() {
  if (gTag) DisposeWindow(gTag);
  gTag = nullptr;
  gText[0] = 0;
  return noErr;
}

// Copies the length byte and the text.
void HMCurrentTagText(Str255 text) { std::memcpy(text, gText, gText[0] + 1u); }
