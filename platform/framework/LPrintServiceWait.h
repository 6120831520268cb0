// A step that opens a print session, put off while the print service has not answered: the
// event loop serves every window and quit request meanwhile, the watch showing, and the step
// runs once the answer (or the service's silence past its limit) is in.
#pragma once

#include <functional>

#include "framework/LPeriodical.h"
#include "quickdraw/qdBusyCursor.h"

class LPrintServiceWait : public LPeriodical {
 public:
  explicit LPrintServiceWait(std::function<void()> step);

  // Whether the step may run now. If not, it runs from the loop later, once however often
  // this is asked meanwhile.
  bool Ready();
  bool Waiting() const { return IsRepeating(); }
  void SpendTime(const EventRecord& event) override;

 private:
  std::function<void()> mStep;
  qdBusyCursor mWatch;
};
