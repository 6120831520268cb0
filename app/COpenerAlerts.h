// Tells the user of a page or folder the desktop's opener could not show, naming it so it
// can be opened by hand. Looks on every idle pass of the event loop.
#pragma once

#include "framework/LPeriodical.h"

class COpenerAlerts : public LPeriodical {
 public:
  enum : SInt32 { kItemPageNotOpened = 58, kItemFolderNotOpened = 59 };

  COpenerAlerts() { StartIdling(); }
  void SpendTime(const EventRecord& event) override;

 private:
  bool mShowing = false;  // the alert's own loop idles too
};
