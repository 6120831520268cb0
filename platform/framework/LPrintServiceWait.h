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

  // Test hook: from now on a step waits in place until the service has answered or is known
  // silent, and is never put off; for tests that drive the loop by hand and look right after
  // a step, whatever a busy machine does to the service's answer.
  static void WaitInPlace(bool inPlace);

 private:
  std::function<void()> mStep;
  qdBusyCursor mWatch;
};
