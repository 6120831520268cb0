// Attached to the application: gives the cooperative threads a turn on every event.
#pragma once

#include "framework/LAttachment.h"

class LYieldAttachment : public LAttachment {
 public:
  // Threads get a turn on every event, whatever the quantum (in ticks).
  explicit LYieldAttachment(SInt32 /*quantum*/ = -1) : LAttachment(msg_Event, true) {}

 protected:
  void ExecuteSelf(MessageT message, void* param) override;
};
