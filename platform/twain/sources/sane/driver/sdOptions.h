// Reading and setting the open device's options by name, in the driver program.
#pragma once

#include <sane/sane.h>

#include <string>
#include <vector>

#include "../sbWire.h"

// Sets a numeric option (integer or fixed), clamped to its range. False when it cannot be set.
bool sdSetNumber(SANE_Handle h, const char* name, double value);

// Sets a numeric option at `fraction` (0..1) of its range.
bool sdSetFraction(SANE_Handle h, const char* name, double fraction);

// Sets a string option to the first of `wanted` its list offers (compared without case,
// a wanted text matching the start of a listed value). False when none is offered.
bool sdSetChoice(SANE_Handle h, const char* name, const std::vector<std::string>& wanted);

// True when the string option's list offers one of `wanted` (compared as sdSetChoice does).
bool sdOffers(SANE_Handle h, const char* name, const std::vector<std::string>& wanted);

// The numeric option's value, or `fallback`.
double sdGetNumber(SANE_Handle h, const char* name, double fallback);

// The largest value the numeric option's range allows, or `fallback`.
double sdRangeMax(SANE_Handle h, const char* name, double fallback);

// True when the string option's current value starts with one of `wanted` (without case).
bool sdCurrentIs(SANE_Handle h, const char* name, const std::vector<std::string>& wanted);

// Runs the steps `request` holds next (sbWire.h), each answer put in `reply`; false when the
// request holds no such steps.
bool sdRunSteps(SANE_Handle h, SbFrame& request, SbFrame* reply);
