#include "framework/LPicture.h"

#include "framework/LStream.h"
#include "framework/ReadLayoutFields.h"
#include "framework/StColorState.h"

LPicture::LPicture(const SPaneInfo& paneInfo, ResIDT pictureID)
    : LView(paneInfo, SViewInfo{}), mPictureID(pictureID) {}

LPicture::LPicture(LStream* stream) : LView(stream) { ReadLayoutFields<layout::kPicture>(*stream, mPictureID); }

void LPicture::DrawSelf() {
  PicHandle picture = GetPicture(mPictureID);
  if (!picture) return;
  Rect frame;
  CalcLocalFrameRect(frame);
  // Black on white: colours the port was left with would tint the picture's own.
  StColorState colours;
  StColorState::Normalize();
  DrawPicture(picture, &frame);
  KillPicture(picture);
}
