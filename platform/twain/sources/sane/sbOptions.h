// Steps on the open device's options by name (sbWire.h), asked of its driver in one request and
// answered together, so that setting a page up costs one exchange, not one per option.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sbWire.h"

class SbOptionSteps {
 public:
  // Each adds a step and answers its place among the answers.
  // Sets a numeric option (integer or fixed), clamped to its range: 1 when set.
  size_t SetNumber(const char* name, double value);
  // Sets a numeric option at `fraction` (0..1) of its range.
  size_t SetFraction(const char* name, double fraction);
  // Sets a string option to the first of `wanted` its list offers (compared without case, a
  // wanted text matching the start of a listed value); `orElse`, only when the step before was
  // not done.
  size_t SetChoice(const char* name, const std::vector<std::string>& wanted, bool orElse = false);
  // 1 when the string option's list offers one of `wanted` (compared as SetChoice does).
  size_t Offers(const char* name, const std::vector<std::string>& wanted);
  // 1 when the string option's current value starts with one of `wanted` (without case).
  size_t CurrentIs(const char* name, const std::vector<std::string>& wanted);
  // The numeric option's value, or NaN.
  size_t GetNumber(const char* name);
  // The largest value the numeric option's range allows, or NaN.
  size_t RangeMax(const char* name);

  // `request` with the steps after its own fields.
  SbFrame Request(SbFrame request) const;
  // The answers `reply` holds next, one for each step; false when it does not hold them all.
  bool Answers(SbFrame& reply, std::vector<double>* answers) const;

 private:
  size_t Add(SbStep step, const char* name, bool orElse);

  SbFrame mSteps;
  int32_t mCount = 0;
};
