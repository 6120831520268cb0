/*
 * Loads page files through QuickTime graphics importers into 32-bit offscreen worlds, matches
 * their colors to the screen with ColorSync and turns them. Load chains Decode, MatchToScreen and
 * Turn, and turns an LException into null. DrawMatched draws straight into the current port
 * instead, installing a bits procedure that matches each block before passing it on. The global
 * gRowMatching carries that procedure's context and is restored afterwards, so a nested draw gives
 * the outer one back. Each path through Decode closes its importer.
 */
#include "preview/PreviewPicture.h"

#include <memory>

#include "framework/LException.h"
#include "framework/LGWorld.h"
#include "output/color/CColorSync.h"
#include "output/export/CRotate.h"
#include "quicktime/QuickTime.h"
#include "toolbox/Gestalt.h"
#include "toolbox/MacErrors.h"

namespace PreviewPicture {

namespace {

constexpr SInt32 kFirstSystemCopyingWide = 0x1020;
constexpr SInt32 kWidestCopyOnOldSystems = 10000;

SInt16 Width(const Rect& r) { return SInt16(r.right - r.left); }
SInt16 Height(const Rect& r) { return SInt16(r.bottom - r.top); }

// Version starts at 0, so when Gestalt leaves it unset only the width decides; on older systems a
// page 12000 wide gives false.
bool CopiesWidePages(SInt32 width) {
  SInt32 version = 0;
  Gestalt(gestaltSystemVersion, &version);
  return version >= kFirstSystemCopyingWide || width <= kWidestCopyOnOldSystems;
}

// What the draw under way matches each row with, and the port's own procedures it hands the
// row on to. One draw at a time: the procedures' calls carry no context.
struct RowMatching {
  CGrafPtr port;
  CQDProcsPtr portProcs;
  CQDProcs procs;
  CColorSync* matcher;
};
RowMatching* gRowMatching = nullptr;

// Only 32-bit PixMaps, those with the PixMap flag in rowBytes, are matched, and they are matched
// in place. CopyBits calls the port's bitsProc, so the port's own procedures are put back around
// it; otherwise it would call MatchedBits again.
void MatchedBits(const BitMap* srcBits, const Rect* srcRect, const Rect* dstRect, SInt16 mode, RgnHandle mask) {
  RowMatching& m = *gRowMatching;
  auto* pixels = const_cast<PixMap*>(reinterpret_cast<const PixMap*>(srcBits));
  if (m.matcher && (srcBits->rowBytes & kPixMapFlag) && pixels->pixelSize == 32) m.matcher->ColorMatchForPixMap(pixels);
  if (m.portProcs && m.portProcs->bitsProc) {
    m.portProcs->bitsProc(srcBits, srcRect, dstRect, mode, mask);
    return;
  }
  SetPortGrafProcs(m.port, m.portProcs);
  CopyBits(srcBits, GetPortBitMapForCopyBits(m.port), srcRect, dstRect, mode, mask);
  SetPortGrafProcs(m.port, &m.procs);
}

// The screen's matching for pages from the installed profile `sourceName`, or null when
// either profile is missing.
std::unique_ptr<CColorSync> ScreenMatcher(const LStr255& sourceName) {
  FSSpec profile{};
  if (!CColorSync::FindProfile(sourceName, profile)) return nullptr;
  CMProfileRef screen = nullptr;
  if (CColorSync::GetProfileForMainDisplay(&screen) != noErr || !screen) return nullptr;
  return std::make_unique<CColorSync>(profile, screen);
}

}  // namespace

std::unique_ptr<LGWorld> Decode(const FSSpec& file, const FitFunc& fit, bool draw) {
  GraphicsImportComponent importer = nullptr;
  // Returns null when no importer handles the file.
  if (GetGraphicsImporterForFile(&file, &importer) != noErr || !importer) return nullptr;
  std::unique_ptr<LGWorld> page;
  Rect natural{};
  // An empty or invalid natural size skips the draw and returns null without throwing.
  if (GraphicsImportGetNaturalBounds(importer, &natural) == noErr && Width(natural) > 0 && Height(natural) > 0) {
    // If NewWorld or anything after it throws, the importer is closed before the exception goes
    // on.
    try {
      page.reset(NewWorld(fit(Width(natural), Height(natural))));
      Rect bounds{};
      GetPortBounds(page->GetMacGWorld(), &bounds);
      // The pixels a scaled copy of the full-size page would take, read from the file.
      GraphicsImportSetQuality(importer, codecLowQuality);
      GraphicsImportSetBoundsRect(importer, &bounds);
      GraphicsImportSetGWorld(importer, page->GetMacGWorld(), nullptr);
      // A failed draw discards the world. When neither draw nor CopiesWidePages holds, the world
      // comes back undrawn.
      if ((draw || CopiesWidePages(Width(natural))) && GraphicsImportDraw(importer) != noErr) page.reset();
    } catch (...) {
      CloseComponent(importer);
      throw;
    }
  }
  CloseComponent(importer);
  return page;
}

void MatchToScreen(LGWorld* picture, const LStr255& sourceName) {
  const std::unique_ptr<CColorSync> matcher = ScreenMatcher(sourceName);
  if (!matcher) return;
  PixMapHandle pixels = GetGWorldPixMap(picture->GetMacGWorld());
  // The pixels are locked so they cannot move while being matched.
  LockPixels(pixels);
  matcher->ColorMatchForPixMap(*pixels);
  UnlockPixels(pixels);
}

bool DrawMatched(const FSSpec& file, const Rect& bounds, const LStr255& sourceName) {
  GraphicsImportComponent importer = nullptr;
  if (GetGraphicsImporterForFile(&file, &importer) != noErr || !importer) return false;
  const std::unique_ptr<CColorSync> matcher = ScreenMatcher(sourceName);
  CGrafPtr port = nullptr;
  GDHandle device = nullptr;
  GetGWorld(&port, &device);
  // The procedures start as the standard set, are replaced by the port's own when it has them, and
  // only bitsProc is swapped.
  RowMatching matching{port, GetPortGrafProcs(port), {}, matcher.get()};
  SetStdCProcs(&matching.procs);
  if (matching.portProcs) matching.procs = *matching.portProcs;
  matching.procs.bitsProc = MatchedBits;
  // The outer draw's context is saved so nested calls restore it.
  RowMatching* const outer = gRowMatching;
  gRowMatching = &matching;
  SetPortGrafProcs(port, &matching.procs);
  // The pixels a copy of the full-size page to `bounds` would take, read row by row.
  GraphicsImportSetQuality(importer, codecLowQuality);
  GraphicsImportSetBoundsRect(importer, &bounds);
  GraphicsImportSetGWorld(importer, port, device);
  const bool drawn = GraphicsImportDraw(importer) == noErr;
  // The port's procedures go back before the global and the current world are restored.
  SetPortGrafProcs(port, matching.portProcs);
  gRowMatching = outer;
  SetGWorld(port, device);
  CloseComponent(importer);
  return drawn;
}

LGWorld* NewWorld(const Rect& bounds) {
  try {
    return new LGWorld(bounds, 32, useTempMem);
  } catch (const LException&) {
    // A failure here is not caught and reaches the caller.
    return new LGWorld(bounds, 32, 0);
  }
}

LGWorld* Load(const FSSpec& file, long rotation, const LStr255& sourceName, const FitFunc& fit) {
  try {
    std::unique_ptr<LGWorld> picture = Decode(file, fit, false);
    if (!picture) return nullptr;
    MatchToScreen(picture.get(), sourceName);
    // A multiple of 360 keeps the picture as decoded. If Turn throws an LException, null is
    // returned and the unique_ptr frees the unturned picture.
    if (rotation % 360 != 0) picture.reset(Turn(picture.get(), rotation));
    return picture.release();
  } catch (const LException&) {
    return nullptr;
  }
}

LGWorld* Turn(LGWorld* picture, long degrees) {
  Rect bounds{};
  GetPortBounds(picture->GetMacGWorld(), &bounds);
  const bool quarter = degrees == 90 || degrees == 270;
  // Rect fields are top, left, bottom, right. A 400 x 300 world turned 90 gets bottom 400 and
  // right 300, so it is 300 wide and 400 high.
  const Rect turned{0, 0, quarter ? Width(bounds) : Height(bounds), quarter ? Height(bounds) : Width(bounds)};
  // The unique_ptr frees the new world if RotateImage throws.
  std::unique_ptr<LGWorld> result(new LGWorld(turned, 32, useTempMem));
  CRotate::RotateImage(picture, result.get(), degrees);
  return result.release();
}

}  // namespace PreviewPicture
