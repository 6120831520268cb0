#include "framework/LPrintServiceWait.h"

#include <utility>

#include "printing/Printing.h"

namespace {

// A server that answers at once leaves the step where it was asked for: only a slow one puts
// it off to the loop.
constexpr UInt32 kGraceMs = 250;
// Longer than the service's own limit, which ends the wait first.
constexpr UInt32 kInPlaceMs = 60000;

UInt32 sGraceMs = kGraceMs;

}  // namespace

void LPrintServiceWait::WaitInPlace(bool inPlace) { sGraceMs = inPlace ? kInPlaceMs : kGraceMs; }

bool LPrintServiceWait::Ready(std::function<void()> step) {
  if (Waiting()) return false;
  if (PMPrintersAnswered(sGraceMs)) return true;
  mStep = std::move(step);
  StartRepeating();
  return false;
}

void LPrintServiceWait::SpendTime(const EventRecord&) {
  if (!PMPrintersAnswered(0)) {
    mWatch.Waiting();
    return;
  }
  StopRepeating();
  mWatch.End();
  // A copy: the step may delete the owner, and this object with it.
  const std::function<void()> step = mStep;
  step();
}
