/*
 * Shows a help tag for its host pane once the pointer has rested on it. A cursor-adjust message
 * starts a wait, and the repeating SpendTime then moves through Waiting, Shown and Hidden. A
 * click, a lost host or an inactive host hides the tag and returns to Idle. The tag's text is item
 * mIndex of string list mListID.
 */
#include "app/CToolTip.h"

#include "app/AppLayoutClasses.h"
#include "framework/LPane.h"
#include "framework/ReadLayoutFields.h"
#include "framework/HelpTags.h"
#include "toolbox/Clock.h"
#include "windows/Events.h"
#include "toolbox/MacErrors.h"

namespace {
// Ticks are sixtieths of a second. The wait must pass 59 ticks, so the tag comes at the 60th tick,
// about one second, and it is taken down once it has been up for more than 599 ticks.
constexpr UInt32 kShowDelayTicks = 59;
constexpr UInt32 kShowLimitTicks = 599;
}  // namespace

CToolTip::CToolTip(SInt16 listID, SInt16 index, MessageT message, bool executeHost)
    : LAttachment(message, executeHost), mListID(listID), mIndex(index) {}

CToolTip::CToolTip(LStream* stream) : LAttachment(stream) {
  ReadLayoutFields<layout::kToolTip>(*stream, mListID, mIndex);
}

CToolTip::~CToolTip() {
  if (mTagUp) HMHideTag();
  StopRepeating();
}

void CToolTip::SetStringID(SInt16 listID, SInt16 index) {
  mListID = listID;
  mIndex = index;
}

LPane* CToolTip::HostPane() const { return dynamic_cast<LPane*>(GetOwnerHost()); }

void CToolTip::Reset() {
  mWaitStart = mShownTime = mHiddenTime = 0;
  mState = state_Idle;
  StopRepeating();
}

void CToolTip::ExecuteSelf(MessageT message, void*) {
  if (message == msg_AdjustCursor) {
    // While a wait runs or a tag is shown, this returns. After a hide, mWaitStart is 0 and the
    // state is Hidden, so nothing restarts until SpendTime sees the pointer leave.
    if (mWaitStart != 0) return;
    if (mState == state_Idle) {
      mWaitStart = TickCount();
      mState = state_Waiting;
      StartRepeating();
    } else if (mState != state_Hidden) {
      Reset();
    }
  } else if (message == msg_Click) {
    HMHideTag();
    mTagUp = false;
    Reset();
  }
}

void CToolTip::SpendTime(const EventRecord& event) {
  LPane* host = HostPane();
  // A window gone behind another (the dialog its click opened) keeps no tag over it.
  if (!host || !host->IsActive()) {
    if (mTagUp) HMHideTag();
    mTagUp = false;
    return Reset();
  }
  Point where = event.where;
  host->GlobalToPortPoint(where);
  const bool onHost = host->IsHitBy(where.h, where.v);
  const UInt32 now = TickCount();
  switch (mState) {
    case state_Waiting:
      if (mWaitStart == 0) return Reset();
      // The difference is unsigned, so a tick count that wraps still gives the elapsed ticks.
      if (now - mWaitStart <= kShowDelayTicks) return;
      if (event.what == mouseDown || event.what == mouseUp || !onHost) return Reset();
      mState = state_Shown;
      mShownTime = now;
      // Shown is entered even when MayShow refuses, so the time limit and the leave test below
      // still end it in Hidden.
      if (MayShow()) ShowToolTip(event);
      return;
    case state_Shown:
      if (mShownTime == 0) return Reset();
      // In a high-level event, `where` holds no pointer position, so such an event cannot count as
      // leaving.
      if (now - mShownTime > kShowLimitTicks || (!onHost && event.what != kHighLevelEvent)) {
        HMHideTag();
        mTagUp = false;
        mState = state_Hidden;
        mHiddenTime = now;
        mShownTime = mWaitStart = 0;
      }
      return;
    case state_Hidden:
      if (!onHost) Reset();
      return;
    default:
      Reset();
  }
}

void CToolTip::ShowToolTip(const EventRecord&) {
  LPane* host = HostPane();
  if (!host) return;
  HMHelpContentRec content{};
  content.version = kMacHelpVersion;
  // The hot rectangle must be in global coordinates, so each corner of the frame goes from port to
  // global on its own; Point stores v before h.
  host->CalcLocalFrameRect(content.absHotRect);
  Point topLeft{content.absHotRect.top, content.absHotRect.left};
  Point botRight{content.absHotRect.bottom, content.absHotRect.right};
  host->PortToGlobalPoint(topLeft);
  host->PortToGlobalPoint(botRight);
  content.absHotRect = Rect{topLeft.v, topLeft.h, botRight.v, botRight.h};
  content.tagSide = kHMDefaultSide;
  content.content[kHMMinimumContentIndex].contentType = kHMStringResContent;
  content.content[kHMMinimumContentIndex].u.tagStringRes = HMStringResType{mListID, mIndex};
  content.content[kHMMaximumContentIndex].contentType = kHMNoContent;
  mTagUp = HMDisplayTag(&content) == noErr;
}
