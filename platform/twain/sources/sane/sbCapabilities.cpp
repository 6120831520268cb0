/*
 * Keeps the capability values the application sets in gSession.values, one current item per
 * capability, and turns them into option steps for the driver when a scan is enabled. The open's
 * steps bring back the device facts that answer physical size, resolution and film support. Values
 * are stored as raw item bytes with their type and read back as doubles by sbNumber, so any
 * integer or fixed type feeds the same option. Lengths pass through millimetres, SANE's unit for
 * the scan area, using the application's units and resolution.
 */
#include "sbCapabilities.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The source choices that carry light through the original, and those that reflect it.
const std::vector<std::string> kTransmissiveSources{"Transparency", "Film", "Negative", "Slide", "TPU"};
const std::vector<std::string> kReflectiveSources{"Flatbed", "Normal"};

// Reads the stored bytes by their item type; any type not listed, frames and strings among them,
// reads as 0.
double sbNumber(const SbValue& v) {
  auto* p = v.item.data();
  switch (v.type) {
    case TWTY_FIX32: {
      TW_FIX32 f;
      std::memcpy(&f, p, sizeof f);
      return TWFix32ToDouble(f);
    }
    case TWTY_INT8: return *reinterpret_cast<const int8_t*>(p);
    case TWTY_UINT8: return *p;
    case TWTY_INT16: { int16_t x; std::memcpy(&x, p, 2); return x; }
    case TWTY_UINT16: case TWTY_BOOL: { uint16_t x; std::memcpy(&x, p, 2); return x; }
    case TWTY_INT32: { int32_t x; std::memcpy(&x, p, 4); return x; }
    case TWTY_UINT32: { uint32_t x; std::memcpy(&x, p, 4); return x; }
    default: return 0;
  }
}

}  // namespace

bool sbHas(TW_UINT16 cap) { return gSession.values.count(cap) != 0; }
// The count check comes first so that operator[] never adds an empty value for a capability that
// was never set.
double sbValueOr(TW_UINT16 cap, double fallback) { return sbHas(cap) ? sbNumber(gSession.values[cap]) : fallback; }

double sbResolution(TW_UINT16 cap) { return sbValueOr(cap, gSession.device.resolution); }

namespace {

// Millimetres of a length given in the application's units along an axis.
double sbToMM(double v, TW_UINT16 resolutionCap) {
  // Without ICAP_UNITS, a length is taken as inches, and so is any unit other than centimetres or
  // pixels. In pixels the axis resolution converts: 850 pixels at 100 dpi are 8.5 inches, 215.9
  // mm.
  switch (static_cast<int>(sbValueOr(ICAP_UNITS, TWUN_INCHES))) {
    case TWUN_CENTIMETERS: return v * 10;
    case TWUN_PIXELS: return v / sbResolution(resolutionCap) * 25.4;
    default: return v * 25.4;
  }
}

double sbFromMM(double mm, TW_UINT16 resolutionCap) {
  switch (static_cast<int>(sbValueOr(ICAP_UNITS, TWUN_INCHES))) {
    case TWUN_CENTIMETERS: return mm / 10;
    case TWUN_PIXELS: return mm / 25.4 * sbResolution(resolutionCap);
    default: return mm / 25.4;
  }
}

void sbNewOneValue(TW_CAPABILITY* cap, TW_UINT16 type, const void* item, size_t size) {
  cap->ConType = TWON_ONEVALUE;
  // At least a full 32-bit item is allocated, so narrow types still fill a whole item slot. The
  // handle comes from the host's allocator, the application's way. A failed allocation leaves
  // hContainer null, which sbGetCapability answers as low memory.
  cap->hContainer = gHost->newHandle(offsetof(TW_ONEVALUE, Item) + std::max(size, sizeof(TW_UINT32)));
  if (!cap->hContainer) return;
  auto* one = reinterpret_cast<TW_ONEVALUE*>(*cap->hContainer);
  one->ItemType = type;
  std::memcpy(&one->Item, item, size);
}

}  // namespace

void sbSetValue(TW_UINT16 cap, TW_UINT16 type, TW_UINT32 value) {
  // Keeps the first bytes of `value`, as many as the type's item size but never more than four.
  SbValue v{type, std::vector<unsigned char>(std::min(TWItemSize(type), sizeof value))};
  std::memcpy(v.item.data(), &value, v.item.size());
  gSession.values[cap] = v;
}

void sbAddOptionSteps(SbOptionSteps& steps) {
  int pixelType = static_cast<int>(sbValueOr(ICAP_PIXELTYPE, -1));
  if (pixelType == TWPT_BW) {
    steps.SetChoice(SANE_NAME_SCAN_MODE, {"Lineart", "Binary", "Black"});
    // The trailing true marks a fallback: grey is chosen only when no line-art mode was taken,
    // while the depth of 1 is asked either way.
    steps.SetChoice(SANE_NAME_SCAN_MODE, {"Gray", "Grey"}, true);
    steps.SetNumber(SANE_NAME_BIT_DEPTH, 1);
  } else if (pixelType == TWPT_GRAY || pixelType == TWPT_RGB) {
    if (pixelType == TWPT_GRAY) steps.SetChoice(SANE_NAME_SCAN_MODE, {"Gray", "Grey"});
    else steps.SetChoice(SANE_NAME_SCAN_MODE, {"Color", "Colour"});
    int depth = static_cast<int>(sbValueOr(ICAP_BITDEPTH, 8));
    // Depths of 16 or 48 ask for 16 bits per sample; any other depth, 24 included, asks for 8.
    steps.SetNumber(SANE_NAME_BIT_DEPTH, depth == 16 || depth == 48 ? 16 : 8);
  }
  if (sbHas(ICAP_LIGHTPATH)) {
    if (sbValueOr(ICAP_LIGHTPATH, 0) == TWLP_TRANSMISSIVE) {
      steps.SetChoice(SANE_NAME_SCAN_SOURCE, kTransmissiveSources);
    } else {
      if (!gSession.documentSource.empty()) steps.SetChoice(SANE_NAME_SCAN_SOURCE, {gSession.documentSource});
      // The session's own document source, when it has one, comes first; the reflective names are
      // then tried only if that source was refused.
      steps.SetChoice(SANE_NAME_SCAN_SOURCE, kReflectiveSources, !gSession.documentSource.empty());
    }
  }
  if (sbHas(ICAP_XRESOLUTION)) {
    steps.SetNumber(SANE_NAME_SCAN_RESOLUTION, sbValueOr(ICAP_XRESOLUTION, 75));
    // Both the common resolution option and the x one are sent; a device lacking one of them just
    // answers 0 for that step.
    steps.SetNumber(SANE_NAME_SCAN_X_RESOLUTION, sbValueOr(ICAP_XRESOLUTION, 75));
  }
  if (sbHas(ICAP_YRESOLUTION)) steps.SetNumber(SANE_NAME_SCAN_Y_RESOLUTION, sbValueOr(ICAP_YRESOLUTION, 75));
  if (sbHas(ICAP_FRAMES) && gSession.values[ICAP_FRAMES].type == TWTY_FRAME) {
    TW_FRAME frame;
    std::memcpy(&frame, gSession.values[ICAP_FRAMES].item.data(), sizeof frame);
    // Bottom right first, so the top left is never refused for lying past an old corner.
    steps.SetNumber(SANE_NAME_SCAN_BR_X, sbToMM(TWFix32ToDouble(frame.Right), ICAP_XRESOLUTION));
    steps.SetNumber(SANE_NAME_SCAN_BR_Y, sbToMM(TWFix32ToDouble(frame.Bottom), ICAP_YRESOLUTION));
    steps.SetNumber(SANE_NAME_SCAN_TL_X, sbToMM(TWFix32ToDouble(frame.Left), ICAP_XRESOLUTION));
    steps.SetNumber(SANE_NAME_SCAN_TL_Y, sbToMM(TWFix32ToDouble(frame.Top), ICAP_YRESOLUTION));
  }
  // The protocol's brightness and contrast run from -1000 to 1000, its threshold from 0 to 255.
  if (sbHas(ICAP_BRIGHTNESS)) steps.SetFraction(SANE_NAME_BRIGHTNESS, (sbValueOr(ICAP_BRIGHTNESS, 0) + 1000) / 2000);
  // For example, a contrast of -500 asks for 0.25 of the option's range, and a threshold of 128
  // asks for about 0.502.
  if (sbHas(ICAP_CONTRAST)) steps.SetFraction(SANE_NAME_CONTRAST, (sbValueOr(ICAP_CONTRAST, 0) + 1000) / 2000);
  if (sbHas(ICAP_THRESHOLD)) steps.SetFraction(SANE_NAME_THRESHOLD, sbValueOr(ICAP_THRESHOLD, 128) / 255);
}

namespace {

// The places of the open's answers.
enum SbOpenAnswer : size_t { kWidthAnswer, kHeightAnswer, kResolutionAnswer, kFilmAnswer };
// No glass is longer: a larger size is not believed.
constexpr double kLongestMM = 10000;

}  // namespace

SbOptionSteps sbOpenSteps() {
  SbOptionSteps steps;
  // The order here fixes the positions SbOpenAnswer names. sbTakeOpenAnswers rebuilds these same
  // steps to read the answers, so both depend on this list and that enum agreeing.
  steps.RangeMax(SANE_NAME_SCAN_BR_X);
  steps.RangeMax(SANE_NAME_SCAN_BR_Y);
  steps.GetNumber(SANE_NAME_SCAN_RESOLUTION);
  steps.Offers(SANE_NAME_SCAN_SOURCE, kTransmissiveSources);
  return steps;
}

bool sbTakeOpenAnswers(SbFrame& reply) {
  std::vector<double> answers;
  if (!sbOpenSteps().Answers(reply, &answers)) return false;
  SbDeviceFacts& device = gSession.device;
  // A width or height that sbPlausible does not accept is kept as 0, which sbGetCapability reports
  // as unsupported. A rejected resolution leaves device.resolution as it was.
  device.widthMM = sbPlausible(answers[kWidthAnswer], kLongestMM) ? answers[kWidthAnswer] : 0;
  device.heightMM = sbPlausible(answers[kHeightAnswer], kLongestMM) ? answers[kHeightAnswer] : 0;
  if (sbPlausible(answers[kResolutionAnswer], kSbMostResolution)) device.resolution = answers[kResolutionAnswer];
  device.offersFilm = answers[kFilmAnswer] == 1;
  return true;
}

TW_UINT16 sbGetCapability(TW_CAPABILITY* cap) {
  if (cap->Cap == ICAP_PHYSICALWIDTH || cap->Cap == ICAP_PHYSICALHEIGHT) {
    bool width = cap->Cap == ICAP_PHYSICALWIDTH;
    double mm = width ? gSession.device.widthMM : gSession.device.heightMM;
    if (mm <= 0) return sbFail(TWCC_CAPUNSUPPORTED);
    // Kept within the field's whole part.
    double v = std::min(sbFromMM(mm, width ? ICAP_XRESOLUTION : ICAP_YRESOLUTION), 32767.0);
    // For example, 215.9 mm in inches is 8.5, stored as whole part 8 and fraction 32768.
    TW_FIX32 f{static_cast<TW_INT16>(v), static_cast<TW_UINT16>((v - std::floor(v)) * 65536)};
    sbNewOneValue(cap, TWTY_FIX32, &f, sizeof f);
  } else if (cap->Cap == 0x8423 && !sbHas(cap->Cap)) {
    TW_STR255 model{};
    sbSetPstr(model, sizeof model, gSession.product);
    sbNewOneValue(cap, TWTY_STR255, model, sizeof model);
  } else if (sbHas(cap->Cap)) {
    const SbValue& v = gSession.values[cap->Cap];
    sbNewOneValue(cap, v.type, v.item.data(), v.item.size());
  } else if (cap->Cap == ICAP_LIGHTPATH) {
    // An unset light path answers reflective.
    TW_UINT32 reflective = TWLP_REFLECTIVE;
    sbNewOneValue(cap, TWTY_UINT16, &reflective, sizeof reflective);
  } else {
    return sbFail(TWCC_CAPUNSUPPORTED);
  }
  return cap->hContainer ? TWRC_SUCCESS : sbFail(TWCC_LOWMEMORY);
}

// Keeps the current item of any container kind the application sends.
TW_UINT16 sbSetCapability(const TW_CAPABILITY* cap) {
  if (!cap->hContainer || !*cap->hContainer) return sbFail(TWCC_BADVALUE);
  const char* p = *cap->hContainer;
  size_t have = static_cast<size_t>(gHost->handleSize(cap->hContainer));
  // All three accepted container kinds begin with the item type, so it is read before the kind is
  // checked; an item size of 0 is refused below.
  TW_UINT16 type = *reinterpret_cast<const TW_UINT16*>(p);
  size_t size = TWItemSize(type);
  const void* item = nullptr;
  if (cap->ConType == TWON_ONEVALUE && have >= offsetof(TW_ONEVALUE, Item) + size) {
    item = p + offsetof(TW_ONEVALUE, Item);
  } else if (cap->ConType == TWON_RANGE && have >= sizeof(TW_RANGE) && size <= 4) {
    item = &reinterpret_cast<const TW_RANGE*>(p)->CurrentValue;
  } else if (cap->ConType == TWON_ENUMERATION && have >= kTWEnumerationHeader) {
    auto* e = reinterpret_cast<const TW_ENUMERATION*>(p);
    // The index and the whole item list are checked against the handle's size before reading. For
    // example, with three UINT16 items and CurrentIndex 2, the item starts 4 bytes into ItemList.
    if (e->CurrentIndex >= e->NumItems || have < kTWEnumerationHeader + size_t(e->NumItems) * size) return sbFail(TWCC_BADVALUE);
    item = e->ItemList + size_t(e->CurrentIndex) * size;
  }
  if (!item || size == 0) return sbFail(TWCC_BADVALUE);
  SbValue v{type, std::vector<unsigned char>(size)};
  std::memcpy(v.item.data(), item, size);
  if (cap->ConType == TWON_RANGE && size < 4) {
    // A range keeps 32-bit values; narrow items sit in their low bytes.
    TW_UINT32 current = reinterpret_cast<const TW_RANGE*>(p)->CurrentValue;
    std::memcpy(v.item.data(), &current, size);
  }
  // Callers take an accepted transmissive light path as the sign of a film adapter.
  if (cap->Cap == ICAP_LIGHTPATH && sbNumber(v) == TWLP_TRANSMISSIVE && !gSession.device.offersFilm)
    return sbFail(TWCC_BADVALUE);
  gSession.values[cap->Cap] = v;
  return TWRC_SUCCESS;
}
