#include "sbOptions.h"

#include "sbDriver.h"

namespace {

bool sbAnswerIsTrue(const SbFrame& request) {
  SbFrame reply;
  int32_t done = 0;
  return sbDriverCall(request, &reply) && reply.Get(&done) && done != 0;
}

double sbNumberAnswer(const SbFrame& request, double fallback) {
  SbFrame reply;
  double value = fallback;
  return sbDriverCall(request, &reply) && reply.Get(&value) ? value : fallback;
}

}  // namespace

bool sbSetNumber(const char* name, double value) {
  return sbAnswerIsTrue(SbFrame(SbOp::kSetNumber).Put(std::string(name)).Put(value));
}

bool sbSetFraction(const char* name, double fraction) {
  return sbAnswerIsTrue(SbFrame(SbOp::kSetFraction).Put(std::string(name)).Put(fraction));
}

bool sbSetChoice(const char* name, const std::vector<std::string>& wanted) {
  return sbAnswerIsTrue(SbFrame(SbOp::kSetChoice).Put(std::string(name)).Put(wanted));
}

bool sbOffers(const char* name, const std::vector<std::string>& wanted) {
  return sbAnswerIsTrue(SbFrame(SbOp::kOffers).Put(std::string(name)).Put(wanted));
}

bool sbCurrentIs(const char* name, const std::vector<std::string>& wanted) {
  return sbAnswerIsTrue(SbFrame(SbOp::kCurrentIs).Put(std::string(name)).Put(wanted));
}

double sbGetNumber(const char* name, double fallback) {
  return sbNumberAnswer(SbFrame(SbOp::kGetNumber).Put(std::string(name)).Put(fallback), fallback);
}

double sbRangeMax(const char* name, double fallback) {
  return sbNumberAnswer(SbFrame(SbOp::kRangeMax).Put(std::string(name)).Put(fallback), fallback);
}
