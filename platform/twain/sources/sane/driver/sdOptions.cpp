/*
 * Serves the bridge's option steps inside the driver program. sdRunSteps reads each step's kind,
 * fallback flag and option name from the request. sdRunStep then reads that step's own fields and
 * calls one setter or getter, and each answer goes into the reply as a double. Every setter and
 * getter looks the option up by name among the active ones and checks its type and constraint.
 * Numeric values are converted between doubles and SANE words and first moved to what the option
 * allows.
 */
#include "sdOptions.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// The option's number, or -1 when the device has no such (active) option.
static int sdFindOption(SANE_Handle h, const char* name) {
  // Numbering starts at 1 because SANE keeps option 0 for the option count, and the list ends
  // where the descriptor call answers null. The first option with the name decides, so an inactive
  // one hides any later option of that name.
  for (SANE_Int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
    if (!d) return -1;
    if (d->name && std::strcmp(d->name, name) == 0) return SANE_OPTION_IS_ACTIVE(d->cap) ? i : -1;
  }
}

static bool sdIsNumber(const SANE_Option_Descriptor* d) {
  // Only single-word options count: an array option, whose size holds several words, is refused by
  // every numeric step.
  return (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED) && d->size == sizeof(SANE_Word);
}

static double sdToDouble(const SANE_Option_Descriptor* d, SANE_Word w) {
  return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
}

static SANE_Word sdFromDouble(const SANE_Option_Descriptor* d, double v) {
  return d->type == SANE_TYPE_FIXED ? SANE_FIX(v) : SANE_Word(std::lround(v));
}

// The allowed value nearest to `v`.
static SANE_Word sdConstrain(const SANE_Option_Descriptor* d, double v) {
  if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
    const SANE_Range* r = d->constraint.range;
    double lo = sdToDouble(d, r->min), hi = sdToDouble(d, r->max);
    // A range is met by clamping: with a range of 50 to 1200, a wanted 2400 becomes 1200.
    v = std::clamp(v, lo, hi);
  } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
    const SANE_Word* list = d->constraint.word_list;
    // A word list holds its count in list[0]. The nearest listed value wins and a tie keeps the
    // earlier one, so 200 against 75, 150 and 300 picks 150. An empty list leaves `v` as given.
    SANE_Word best = list[0] > 0 ? list[1] : sdFromDouble(d, v);
    for (SANE_Word i = 1; i <= list[0]; ++i) {
      if (std::fabs(sdToDouble(d, list[i]) - v) < std::fabs(sdToDouble(d, best) - v)) best = list[i];
    }
    return best;
  }
  return sdFromDouble(d, v);
}

bool sdSetNumber(SANE_Handle h, const char* name, double value) {
  int i = sdFindOption(h, name);
  if (i < 0) return false;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
  if (!sdIsNumber(d) || !SANE_OPTION_IS_SETTABLE(d->cap)) return false;
  SANE_Word w = sdConstrain(d, value);
  return sane_control_option(h, i, SANE_ACTION_SET_VALUE, &w, nullptr) == SANE_STATUS_GOOD;
}

bool sdSetFraction(SANE_Handle h, const char* name, double fraction) {
  int i = sdFindOption(h, name);
  if (i < 0) return false;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
  if (!sdIsNumber(d) || d->constraint_type != SANE_CONSTRAINT_RANGE) return false;
  double lo = sdToDouble(d, d->constraint.range->min), hi = sdToDouble(d, d->constraint.range->max);
  // The fraction is clamped to 0..1 before scaling, so on a range of -100 to 100 a fraction of
  // 0.75 asks for 50. sdSetNumber then finds the option again and checks that it can be set.
  return sdSetNumber(h, name, lo + std::clamp(fraction, 0.0, 1.0) * (hi - lo));
}

static const char* sdFirstOffered(const SANE_Option_Descriptor* d, const std::vector<std::string>& wanted) {
  // The order of `wanted` ranks the choices, not the device's list. Each wanted text is tried
  // against the whole list before the next, and matching the start is enough, so "Gray" takes a
  // listed "Grayscale".
  if (d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST) return nullptr;
  for (const std::string& w : wanted) {
    for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s) {
      if (strncasecmp(*s, w.c_str(), w.size()) == 0) return *s;
    }
  }
  return nullptr;
}

bool sdSetChoice(SANE_Handle h, const char* name, const std::vector<std::string>& wanted) {
  int i = sdFindOption(h, name);
  if (i < 0) return false;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
  const char* value = sdFirstOffered(d, wanted);
  if (!value || !SANE_OPTION_IS_SETTABLE(d->cap)) return false;
  // The value buffer is zero-padded to at least the option's declared size and is never shorter
  // than the text with its terminator.
  std::string buffer(std::max<size_t>(d->size, std::strlen(value) + 1), '\0');
  std::memcpy(buffer.data(), value, std::strlen(value));
  return sane_control_option(h, i, SANE_ACTION_SET_VALUE, buffer.data(), nullptr) == SANE_STATUS_GOOD;
}

bool sdOffers(SANE_Handle h, const char* name, const std::vector<std::string>& wanted) {
  int i = sdFindOption(h, name);
  return i >= 0 && sdFirstOffered(sane_get_option_descriptor(h, i), wanted) != nullptr;
}

bool sdCurrentIs(SANE_Handle h, const char* name, const std::vector<std::string>& wanted) {
  int i = sdFindOption(h, name);
  if (i < 0) return false;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
  if (d->type != SANE_TYPE_STRING || d->size <= 0) return false;
  std::string value(static_cast<size_t>(d->size), '\0');
  if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD) return false;
  for (const std::string& w : wanted) {
    if (strncasecmp(value.c_str(), w.c_str(), w.size()) == 0) return true;
  }
  return false;
}

double sdGetNumber(SANE_Handle h, const char* name, double fallback) {
  int i = sdFindOption(h, name);
  if (i < 0) return fallback;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
  SANE_Word w = 0;
  if (!sdIsNumber(d) || sane_control_option(h, i, SANE_ACTION_GET_VALUE, &w, nullptr) != SANE_STATUS_GOOD) return fallback;
  return sdToDouble(d, w);
}

double sdRangeMax(SANE_Handle h, const char* name, double fallback) {
  int i = sdFindOption(h, name);
  if (i < 0) return fallback;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
  if (!sdIsNumber(d) || d->constraint_type != SANE_CONSTRAINT_RANGE) return fallback;
  return sdToDouble(d, d->constraint.range->max);
}

// One step's answer, or with `run` false only its fields read; false when the step is not one
// the bridge sends.
static bool sdRunStep(SANE_Handle h, SbStep step, const char* name, bool run, SbFrame& request, double* answer) {
  if (static_cast<int32_t>(step) < 0 || step > SbStep::kRangeMax) return false;
  double number = 0;
  std::vector<std::string> wanted;
  const bool takesNumber = step == SbStep::kSetNumber || step == SbStep::kSetFraction;
  const bool takesChoices = step == SbStep::kSetChoice || step == SbStep::kOffers || step == SbStep::kCurrentIs;
  // The step's own fields are read even when it is not run, so the request stays aligned for the
  // steps after it.
  if ((takesNumber && !request.Get(&number)) || (takesChoices && !request.Get(&wanted))) return false;
  if (!run) return true;
  switch (step) {
    case SbStep::kSetNumber: *answer = sdSetNumber(h, name, number); return true;
    case SbStep::kSetFraction: *answer = sdSetFraction(h, name, number); return true;
    case SbStep::kSetChoice: *answer = sdSetChoice(h, name, wanted); return true;
    case SbStep::kOffers: *answer = sdOffers(h, name, wanted); return true;
    case SbStep::kCurrentIs: *answer = sdCurrentIs(h, name, wanted); return true;
    // A missing or unreadable option answers NaN for the two reading steps but 0 for the others,
    // so the bridge can tell an unknown number from a real zero.
    case SbStep::kGetNumber: *answer = sdGetNumber(h, name, std::numeric_limits<double>::quiet_NaN()); return true;
    case SbStep::kRangeMax: *answer = sdRangeMax(h, name, std::numeric_limits<double>::quiet_NaN()); return true;
  }
  return false;
}

bool sdRunSteps(SANE_Handle h, SbFrame& request, SbFrame* reply) {
  int32_t count = 0;
  if (!request.Get(&count) || count < 0) return false;
  double last = 1;
  for (int32_t i = 0; i < count; ++i) {
    int32_t step = 0, orElse = 0;
    std::string name;
    // A fallback, taken only when the step before was not done, else answers as that step did.
    double answer = last;
    // With `last` starting at 1, a flagged first step is never run. For example, a Lineart choice
    // that answered 0 lets a flagged Gray choice after it run; had Lineart answered 1, the Gray
    // step answers 1 and the device is not touched.
    if (!request.Get(&step) || !request.Get(&orElse) || !request.Get(&name) ||
        !sdRunStep(h, static_cast<SbStep>(step), name.c_str(), !orElse || last == 0, request, &answer))
      return false;
    reply->Put(answer);
    // Each answer, run or carried over, becomes `last`, so a chain of flagged steps stops at the
    // first one that succeeds.
    last = answer;
  }
  return true;
}
