#include "framework/LPrintServiceWait.h"

#include <utility>

#include "printing/Printing.h"

LPrintServiceWait::LPrintServiceWait(std::function<void()> step) : mStep(std::move(step)) {}

bool LPrintServiceWait::Ready() {
  if (PMPrintersAnswered()) return true;
  StartRepeating();
  return false;
}

void LPrintServiceWait::SpendTime(const EventRecord&) {
  if (!PMPrintersAnswered()) {
    mWatch.Waiting();
    return;
  }
  StopRepeating();
  mWatch.End();
  // A copy: the step may delete the owner, and this object with it.
  const std::function<void()> step = mStep;
  step();
}
