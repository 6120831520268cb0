/*
 * Records option steps into one growing frame so they can go to the driver in a single request.
 * Each step is written as its kind, its orElse flag as an int32 and the option's name, followed by
 * any operand. Each public adder returns the step's index among the answers. Request appends the
 * step count and then the recorded bytes to a caller's request frame. Answers reads back one
 * double per step, in the order the steps were added.
 */
#include "sbOptions.h"

size_t SbOptionSteps::Add(SbStep step, const char* name, bool orElse) {
  mSteps.Put(static_cast<int32_t>(step)).Put(int32_t(orElse)).Put(std::string(name));
  // Post-increment hands back the count before this step, so the first step answers at index 0,
  // the second at 1, and so on.
  return static_cast<size_t>(mCount++);
}

size_t SbOptionSteps::SetNumber(const char* name, double value) {
  const size_t at = Add(SbStep::kSetNumber, name, false);
  mSteps.Put(value);
  return at;
}

size_t SbOptionSteps::SetFraction(const char* name, double fraction) {
  const size_t at = Add(SbStep::kSetFraction, name, false);
  mSteps.Put(fraction);
  return at;
}

size_t SbOptionSteps::SetChoice(const char* name, const std::vector<std::string>& wanted, bool orElse) {
  const size_t at = Add(SbStep::kSetChoice, name, orElse);
  mSteps.Put(wanted);
  return at;
}

size_t SbOptionSteps::Offers(const char* name, const std::vector<std::string>& wanted) {
  const size_t at = Add(SbStep::kOffers, name, false);
  mSteps.Put(wanted);
  return at;
}

size_t SbOptionSteps::CurrentIs(const char* name, const std::vector<std::string>& wanted) {
  const size_t at = Add(SbStep::kCurrentIs, name, false);
  mSteps.Put(wanted);
  return at;
}

size_t SbOptionSteps::GetNumber(const char* name) { return Add(SbStep::kGetNumber, name, false); }

size_t SbOptionSteps::RangeMax(const char* name) { return Add(SbStep::kRangeMax, name, false); }

SbFrame SbOptionSteps::Request(SbFrame request) const {
  // The count goes ahead of the steps so the reader knows how many steps to parse.
  request.Put(mCount);
  return request.PutBytes(mSteps.Bytes().data(), mSteps.Bytes().size());
}

bool SbOptionSteps::Answers(SbFrame& reply, std::vector<double>* answers) const {
  // The answers are sized to the step count and zeroed first. When the reply runs short, the
  // answers not yet read stay 0 and false is returned.
  answers->assign(static_cast<size_t>(mCount), 0);
  for (double& answer : *answers) {
    if (!reply.Get(&answer)) return false;
  }
  return true;
}
