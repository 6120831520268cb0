// Reading and setting the open device's options by name, asked of its driver. A driver that does
// not answer fails the call (it is then let go).
#pragma once

#include <string>
#include <vector>

// Sets a numeric option (integer or fixed), clamped to its range. False when it cannot be set.
bool sbSetNumber(const char* name, double value);

// Sets a numeric option at `fraction` (0..1) of its range.
bool sbSetFraction(const char* name, double fraction);

// Sets a string option to the first of `wanted` its list offers (compared without case,
// a wanted text matching the start of a listed value). False when none is offered.
bool sbSetChoice(const char* name, const std::vector<std::string>& wanted);

// True when the string option's list offers one of `wanted` (compared as sbSetChoice does).
bool sbOffers(const char* name, const std::vector<std::string>& wanted);

// True when the string option's current value starts with one of `wanted` (without case).
bool sbCurrentIs(const char* name, const std::vector<std::string>& wanted);

// The numeric option's value, or `fallback`.
double sbGetNumber(const char* name, double fallback);

// The largest value the numeric option's range allows, or `fallback`.
double sbRangeMax(const char* name, double fallback);
