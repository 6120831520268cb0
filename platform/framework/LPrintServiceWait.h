// A step that opens a print session, put off while the print service has not answered: the
// event loop serves every window and quit request meanwhile, the watch showing, and the step
// runs once the answer (or the service's silence past its limit) is in.
#pragma once

#include <functional>

#include "framework/LPeriodical.h"
#include "quickdraw/qdBusyCursor.h"

class LPrintServiceWait : public LPeriodical {
 public:
  // Whether the caller may go on now. If not, `step` runs from the loop later; while a step
  // waits, a later one is dropped, as a second click on a busy dialog is.
  bool Ready(std::function<void()> step);
  bool Waiting() const { return IsRepeating(); }
  void SpendTime(const EventRecord& event) override;

 private:
  std::function<void()> mStep;
  qdBusyCursor mWatch;
};
