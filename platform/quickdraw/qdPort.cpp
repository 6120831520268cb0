// Ports, the current port and device, offscreen worlds, and the port state calls.
#include "quickdraw/qdPort.h"

#include <algorithm>
#include <cstring>

#include "quickdraw/qdPicture.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/RecordAccess.h"

// Keeps the process-wide current port, current device, screen rectangle and last QuickDraw error,
// and builds ports whose pixels live in a locked handle. qdNewPort is the shared constructor, and
// a port may put off allocating its pixels until qdMakePixels, which GetPixBaseAddr calls. Each
// pixel map's pmExt points back to its port, so the pixel-map calls can find and update port
// state. Until SetPort or SetGWorld names a port, drawing uses a 1x1 32-bit offscreen fallback.
// The single main device reports whatever the screen bounds are at the time of the call.
struct GDevice {
  PixMapHandle pixMap;
};

namespace {

GrafPtr sCurrentPort = nullptr;
GDHandle sCurrentDevice = nullptr;
// Starts as 1024 wide by 768 high (top, left, bottom, right). qdSetScreenBounds replaces it, and
// MainDevice copies it into its pixel map on every call.
Rect sScreen = {0, 0, 768, 1024};
OSErr sLastError = noErr;

// The port drawing falls back to before anyone sets one: a small offscreen world.
GrafPtr FallbackPort() {
  // Made on the first call and kept for the rest of the process.
  static GrafPtr port = [] {
    OSErr err;
    return qdNewPort(qdPortKind::Offscreen, 32, Rect{0, 0, 1, 1}, nullptr, false, &err);
  }();
  return port;
}

GDHandle MainDevice() {
  // Built once with a 32-bit direct pixel map and no pixels. Only its bounds are refreshed on each
  // call, so screen changes show through.
  static GDHandle device = [] {
    auto h = reinterpret_cast<GDHandle>(NewHandleClear(sizeof(GDevice)));
    PixMapHandle pm = reinterpret_cast<PixMapHandle>(NewHandleClear(sizeof(PixMap)));
    (*pm)->rowBytes = kPixMapFlag;
    (*pm)->pixelSize = 32;
    (*pm)->pixelType = RGBDirect;
    (*pm)->cmpCount = 3;
    (*pm)->cmpSize = 8;
    (*pm)->hRes = (*pm)->vRes = IntToFixed(72);
    (*h)->pixMap = pm;
    return h;
  }();
  (*(*device)->pixMap)->bounds = sScreen;
  return device;
}

// The most one offscreen world's pixels may take.
constexpr long kMaxPixelBytes = 1L << 30;

// Rows are padded to 4 bytes: width 10 gives (10 + 31) / 32 * 4 = 4 bytes at depth 1 and 40 at
// depth 32.
long RowBytesFor(int depth, int width) { return ((static_cast<long>(width) * depth + 31) / 32) * 4; }

}  // namespace

void qdSetScreenBounds(const Rect& bounds) { sScreen = bounds; }
Rect qdScreenBounds() { return sScreen; }
void qdSetLastError(OSErr err) { sLastError = err; }
OSErr QDError() { return sLastError; }

namespace {

// White everywhere: 0 is white in indexed tables, 0x00FFFFFF in direct pixels (in block
// copies, since a world can be hundreds of megabytes).
void Whiten(uint8_t* pixels, size_t size, int depth) {
  if (depth != 32) {
    std::memset(pixels, 0x00, size);
    return;
  }
  // The 32-bit fill writes one white pixel, then doubles the filled prefix with each copy (4, 8,
  // 16 bytes and so on), so N bytes take about log2(N / 4) copies. Bytes past the last whole pixel
  // are left as they were.
  const size_t bytes = size / 4 * 4;
  if (bytes > 0) BEPutU32(pixels, 0x00FFFFFF);
  for (size_t done = 4; done < bytes; done *= 2) std::memcpy(pixels + done, pixels, std::min(done, bytes - done));
}

Handle NewPixels(Size size, bool tempMemory) {
  OSErr memErr = noErr;
  // Temporary-memory pixels come from TempNewHandle and the rest from NewHandle. The handle is
  // locked so the baseAddr stored in the pixel map keeps pointing at it.
  Handle pixels = tempMemory ? TempNewHandle(size, &memErr) : NewHandle(size);
  if (pixels) HLock(pixels);
  return pixels;
}

}  // namespace

// Creates a port of the given kind. Depth 0 means 32, and any depth other than 1, 8 or 32 gives
// paramErr. Empty bounds, more than 1 GiB of pixels, or a failed allocation give memFullErr;
// anything already allocated is freed first.
GrafPtr qdNewPort(qdPortKind kind, int depth, const Rect& bounds, CTabHandle table, bool tempMemory, OSErr* err,
                  bool pixelsAtFirstUse) {
  *err = noErr;
  if (depth == 0) depth = 32;
  if (depth != 1 && depth != 8 && depth != 32) {
    *err = paramErr;
    return nullptr;
  }
  int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  long rowBytes = RowBytesFor(depth, width);
  if (width <= 0 || height <= 0 || rowBytes * height > kMaxPixelBytes) {
    *err = memFullErr;
    return nullptr;
  }
  Size size = rowBytes * height;
  // With pixelsAtFirstUse nothing is allocated here, and baseAddr stays null until qdMakePixels
  // runs.
  Handle pixels = pixelsAtFirstUse ? nullptr : NewPixels(size, tempMemory);
  if (!pixels && !pixelsAtFirstUse) {
    *err = memFullErr;
    return nullptr;
  }
  auto pm = reinterpret_cast<PixMapHandle>(NewHandleClear(sizeof(PixMap)));
  RgnHandle vis = NewRgn(), clip = NewRgn();
  if (!pm || !vis || !clip) {
    if (pm) DisposeHandle(reinterpret_cast<Handle>(pm));
    DisposeRgn(vis);
    DisposeRgn(clip);
    if (pixels) DisposeHandle(pixels);
    *err = memFullErr;
    return nullptr;
  }
  auto port = new GrafPort;
  port->kind = kind;
  port->pixels = pixels;
  port->tempMemory = tempMemory;
  port->pixelsAtFirstUse = pixelsAtFirstUse;
  port->pixMap = pm;
  PixMap& p = **pm;
  p.baseAddr = pixels ? *pixels : nullptr;
  // Row bytes beyond the 14-bit field are kept by the port; the field then holds the
  // marker that sends callers to GetPixRowBytes.
  port->rowBytes = rowBytes;
  p.rowBytes = static_cast<SInt16>((rowBytes < kRowBytesMask ? rowBytes : kWideRowBytesMarker) | kPixMapFlag);
  p.bounds = bounds;
  p.hRes = p.vRes = IntToFixed(72);
  p.pixelSize = static_cast<SInt16>(depth);
  p.pixelType = depth == 32 ? RGBDirect : Indexed;
  p.cmpCount = depth == 32 ? 3 : 1;
  p.cmpSize = static_cast<SInt16>(depth == 32 ? 8 : depth);
  p.pixelFormat = static_cast<OSType>(depth);
  // OwnerOf uses this back-pointer. qdResizePort resets it after swapping pixel maps.
  p.pmExt = port;
  if (depth != 32) {
    // Indexed ports keep their own copy of a supplied table, so the caller's table stays theirs;
    // with no table, the standard table for the depth is used.
    if (table) {
      Handle copy = reinterpret_cast<Handle>(table);
      HandToHand(&copy);
      p.pmTable = reinterpret_cast<CTabHandle>(copy);
    } else {
      p.pmTable = qdStandardTable(depth);
    }
  }
  port->portRect = bounds;
  RectRgn(vis, &bounds);
  // The clip starts wide open, and the visible region equals the bounds.
  SetRectRgn(clip, -32767, -32767, 32767, 32767);
  port->visRgn = vis;
  port->clipRgn = clip;
  port->device = MainDevice();
  if (pixels) Whiten(reinterpret_cast<uint8_t*>(*pixels), static_cast<size_t>(size), depth);
  return port;
}

// Allocates deferred pixels. It returns true at once when the port already has pixels. On a failed
// allocation it returns false and leaves the port deferred, so a later call can try again.
bool qdMakePixels(GrafPtr port) {
  if (!port->pixelsAtFirstUse) return true;
  PixMap& p = **port->pixMap;
  const Size size = port->rowBytes * (p.bounds.bottom - p.bounds.top);
  Handle pixels = NewPixels(size, port->tempMemory);
  if (!pixels) return false;
  Whiten(reinterpret_cast<uint8_t*>(*pixels), static_cast<size_t>(size), p.pixelSize);
  port->pixels = pixels;
  port->pixelsAtFirstUse = false;
  p.baseAddr = *pixels;
  return true;
}

// Resizes by building a fresh port of the same kind, depth and table, swapping its pixels, pixel
// map and row bytes in, and disposing of the fresh port, which then holds the old ones. The port
// gets new white pixels; the old image is not carried over, and the clip region stays as it was.
OSErr qdResizePort(GrafPtr port, const Rect& bounds) {
  OSErr err;
  PixMap& old = **port->pixMap;
  GrafPtr fresh = qdNewPort(port->kind, old.pixelSize, bounds, old.pmTable, false, &err);
  if (!fresh) return err;
  port->pixelsAtFirstUse = false;
  std::swap(port->pixels, fresh->pixels);
  std::swap(port->pixMap, fresh->pixMap);
  std::swap(port->rowBytes, fresh->rowBytes);
  (*port->pixMap)->pmExt = port;
  (*fresh->pixMap)->pmExt = fresh;
  port->portRect = bounds;
  RectRgn(port->visRgn, &bounds);
  qdDisposePort(fresh);
  return noErr;
}

// Ignores null. If this is the current port, the current port is cleared, so drawing falls back to
// the fallback port instead of a freed one. A recording in progress is dropped, but its picture
// handle is not disposed of here.
void qdDisposePort(GrafPtr port) {
  if (!port) return;
  if (sCurrentPort == port) sCurrentPort = nullptr;
  delete port->picture;
  if (port->pixels) {
    OSErr err;
    if (port->tempMemory) TempDisposeHandle(port->pixels, &err);
    else DisposeHandle(port->pixels);
  }
  if (port->pixMap) {
    if ((*port->pixMap)->pmTable) DisposeCTable((*port->pixMap)->pmTable);
    DisposeHandle(reinterpret_cast<Handle>(port->pixMap));
  }
  DisposeRgn(port->visRgn);
  DisposeRgn(port->clipRgn);
  delete port;
}

GrafPtr qdCurrentPort() { return sCurrentPort ? sCurrentPort : FallbackPort(); }

qdRegion qdPortClip(GrafPtr port) { return qdRegionOf(port->visRgn).Intersected(qdRegionOf(port->clipRgn)); }

// ---- Current port and device -----------------------------------------------------------

void GetPort(GrafPtr* port) { *port = qdCurrentPort(); }
void SetPort(GrafPtr port) { sCurrentPort = port; }

void GetGWorld(CGrafPtr* port, GDHandle* device) {
  // Either output may be null. With no device set, the main device is reported.
  if (port) *port = qdCurrentPort();
  if (device) *device = sCurrentDevice ? sCurrentDevice : MainDevice();
}
void SetGWorld(CGrafPtr port, GDHandle device) {
  // The port is always set, even to null; a null device keeps the current device.
  sCurrentPort = port;
  if (device) sCurrentDevice = device;
}
GDHandle GetMainDevice() { return MainDevice(); }
Rect* GetDeviceBounds(GDHandle device, Rect* bounds) {
  *bounds = device ? (*(*device)->pixMap)->bounds : sScreen;
  return bounds;
}

// ---- Offscreen worlds --------------------------------------------------------------------

OSErr NewGWorld(GWorldPtr* world, SInt16 depth, const Rect* bounds, CTabHandle ctab, GDHandle, GWorldFlags flags) {
  *world = nullptr;
  // Null bounds give paramErr without changing the last error. Otherwise the last error is set
  // from qdNewPort's result.
  if (!bounds) return paramErr;
  // The world's local coordinates start at the bounds' top left, like the original's.
  Rect local = *bounds;
  OSErr err;
  // useTempMem chooses temporary memory and kQDPixelsAtFirstUse defers the pixels.
  GrafPtr port = qdNewPort(qdPortKind::Offscreen, depth, local, ctab, (flags & useTempMem) != 0, &err,
                           (flags & kQDPixelsAtFirstUse) != 0);
  qdSetLastError(err);
  if (!port) return err;
  *world = port;
  return noErr;
}

void DisposeGWorld(GWorldPtr world) { qdDisposePort(world); }
PixMapHandle GetGWorldPixMap(GWorldPtr world) { return world ? world->pixMap : nullptr; }

// The pixels of a port never move; the lock state is kept for callers that save and
// restore it around direct access.
namespace {
// Finds the port through pmExt; gives null for a null handle or a null master pointer.
GrafPtr OwnerOf(PixMapHandle pm) { return pm && *pm ? static_cast<GrafPtr>((*pm)->pmExt) : nullptr; }
}  // namespace

Boolean LockPixels(PixMapHandle pm) {
  if (GrafPtr port = OwnerOf(pm)) port->pixelsState |= pixelsLocked;
  // Returns true for any non-null handle, even one with no owning port.
  return pm != nullptr;
}
void UnlockPixels(PixMapHandle pm) {
  if (GrafPtr port = OwnerOf(pm)) port->pixelsState &= ~GWorldFlags(pixelsLocked);
}
GWorldFlags GetPixelsState(PixMapHandle pm) {
  GrafPtr port = OwnerOf(pm);
  return port ? port->pixelsState : 0;
}
void SetPixelsState(PixMapHandle pm, GWorldFlags state) {
  // Only the locked and purgeable bits are kept.
  if (GrafPtr port = OwnerOf(pm)) port->pixelsState = state & (pixelsLocked | pixelsPurgeable);
}
Ptr GetPixBaseAddr(PixMapHandle pm) {
  // Asking for the base address is what allocates deferred pixels; if that fails, the result is
  // null.
  if (GrafPtr port = OwnerOf(pm)) qdMakePixels(port);
  return pm ? (*pm)->baseAddr : nullptr;
}
// Reads through qdPixelsOf instead of the 14-bit field, so wide rows report their real byte count
// and not the marker.
SInt32 GetPixRowBytes(PixMapHandle pm) { return pm ? static_cast<SInt32>(qdPixelsOf(reinterpret_cast<const BitMap*>(*pm)).rowBytes) : 0; }
Rect* GetPixBounds(PixMapHandle pm, Rect* bounds) {
  *bounds = pm ? (*pm)->bounds : Rect{0, 0, 0, 0};
  return bounds;
}
SInt16 GetPixDepth(PixMapHandle pm) { return pm ? (*pm)->pixelSize : 0; }

// ---- Port accessors -----------------------------------------------------------------------

Rect* GetPortBounds(CGrafPtr port, Rect* rect) {
  *rect = port->portRect;
  return rect;
}
PixMapHandle GetPortPixMap(CGrafPtr port) { return port->pixMap; }
const BitMap* GetPortBitMapForCopyBits(CGrafPtr port) { return reinterpret_cast<const BitMap*>(*port->pixMap); }
SInt16 GetPortTextFont(CGrafPtr port) { return port->txFont; }
SInt16 GetPortTextSize(CGrafPtr port) { return port->txSize; }
Style GetPortTextFace(CGrafPtr port) { return port->txFace; }
Point* GetPortPenSize(CGrafPtr port, Point* penSize) {
  *penSize = port->pen.pnSize;
  return penSize;
}
BitMap* GetQDGlobalsScreenBits(BitMap* screenBits) {
  *screenBits = BitMap{nullptr, 0, sScreen};
  return screenBits;
}

// Resets every proc to its default-constructed value.
void SetStdCProcs(CQDProcs* procs) { *procs = CQDProcs{}; }
// The port keeps the pointer, not a copy, so the procs must stay alive while the port uses them;
// Emit reads putPicProc from here.
void SetPortGrafProcs(CGrafPtr port, CQDProcs* procs) { port->procs = procs; }
CQDProcsPtr GetPortGrafProcs(CGrafPtr port) { return port->procs; }

// SetOrigin moves the port's coordinate system: the pixels stay, their local coordinates
// change. The clip region keeps its local coordinates, as callers expect.
void SetOrigin(SInt16 h, SInt16 v) {
  GrafPtr port = qdCurrentPort();
  // Each offset is the new origin minus the old one. For example, a portRect left of 10 and
  // SetOrigin(0, 0) give dh = -10, which moves the port rectangle, the pixel-map bounds and the
  // visible region together.
  SInt16 dh = static_cast<SInt16>(h - port->portRect.left), dv = static_cast<SInt16>(v - port->portRect.top);
  OffsetRect(&port->portRect, dh, dv);
  OffsetRect(&(*port->pixMap)->bounds, dh, dv);
  OffsetRgn(port->visRgn, dh, dv);
}

// ---- Clip ----------------------------------------------------------------------------------

void GetClip(RgnHandle rgn) { CopyRgn(qdCurrentPort()->clipRgn, rgn); }
void SetClip(RgnHandle rgn) { CopyRgn(rgn, qdCurrentPort()->clipRgn); }
void ClipRect(const Rect* r) { RectRgn(qdCurrentPort()->clipRgn, r); }

// ---- Pen, colours, patterns ----------------------------------------------------------------

const Pattern kQDBlackPattern = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
const Pattern kQDWhitePattern = {{0, 0, 0, 0, 0, 0, 0, 0}};
const Pattern kQDGrayPattern = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
const Pattern kQDLightGrayPattern = {{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
const Pattern kQDDarkGrayPattern = {{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}};
Pattern* GetQDGlobalsGray(Pattern* r) { return &(*r = kQDGrayPattern); }
Pattern* GetQDGlobalsLightGray(Pattern* r) { return &(*r = kQDLightGrayPattern); }

void PenNormal() {
  GrafPtr port = qdCurrentPort();
  port->pen.pnSize = Point{1, 1};
  port->pen.pnMode = patCopy;
  port->pen.pnPat = kQDBlackPattern;
}
// Point stores the vertical value first, so the width goes into h and the height into v.
void PenSize(SInt16 width, SInt16 height) { qdCurrentPort()->pen.pnSize = Point{height, width}; }
void PenPat(const Pattern* pat) { qdCurrentPort()->pen.pnPat = *pat; }
void GetPenState(PenState* state) { *state = qdCurrentPort()->pen; }
void SetPenState(const PenState* state) { qdCurrentPort()->pen = *state; }
// pnVis counts hides, and drawing treats a value below zero as hidden, so each HidePen needs a
// matching ShowPen.
void HidePen() { --qdCurrentPort()->pnVis; }
void ShowPen() { ++qdCurrentPort()->pnVis; }
void GetPen(Point* pt) { *pt = qdCurrentPort()->pen.pnLoc; }
void MoveTo(SInt16 h, SInt16 v) { qdCurrentPort()->pen.pnLoc = Point{v, h}; }
void Move(SInt16 dh, SInt16 dv) {
  Point& p = qdCurrentPort()->pen.pnLoc;
  p = Point{static_cast<SInt16>(p.v + dv), static_cast<SInt16>(p.h + dh)};
}

void RGBForeColor(const RGBColor* color) { qdCurrentPort()->fg = *color; }
void RGBBackColor(const RGBColor* color) { qdCurrentPort()->bk = *color; }
void GetForeColor(RGBColor* color) { *color = qdCurrentPort()->fg; }
void GetBackColor(RGBColor* color) { *color = qdCurrentPort()->bk; }
void OpColor(const RGBColor* color) { qdCurrentPort()->op = *color; }
void LMGetHiliteRGB(RGBColor* color) { *color = RGBColor{0x6666, 0x8787, 0xD6D6}; }

namespace {
// Maps the classic colour constants to RGB; black and any unknown value give all zeros.
RGBColor ClassicColor(SInt32 color) {
  switch (color) {
    case whiteColor: return {0xFFFF, 0xFFFF, 0xFFFF};
    case redColor: return {0xDD6B, 0x08C2, 0x06A2};
    case greenColor: return {0x0000, 0x8000, 0x11B0};
    case blueColor: return {0x0000, 0x0000, 0xD400};
    case cyanColor: return {0x0241, 0xAB54, 0xEAFF};
    case magentaColor: return {0xF2D7, 0x0856, 0x84EC};
    case yellowColor: return {0xFC00, 0xF37D, 0x052F};
    default: return {0, 0, 0};
  }
}
}  // namespace

void ForeColor(SInt32 color) { qdCurrentPort()->fg = ClassicColor(color); }
void BackColor(SInt32 color) { qdCurrentPort()->bk = ClassicColor(color); }

void GetCPixel(SInt16 h, SInt16 v, RGBColor* color) {
  qdPixels p = qdPixelsOfPort(qdCurrentPort());
  *color = p.Contains(h, v) ? qdRGBColor(qdPixelToRGB24(p, qdGetPixel(p, h, v))) : RGBColor{0, 0, 0};
}
void SetCPixel(SInt16 h, SInt16 v, const RGBColor* color) {
  GrafPtr port = qdCurrentPort();
  qdPixels p = qdPixelsOfPort(port);
  // Writes only where the point is inside the pixels and inside both the visible and clip regions.
  if (p.Contains(h, v) && qdPortClip(port).Contains(h, v)) qdSetPixel(p, h, v, qdRGBToPixel(p, *color));
}

namespace {
qdFlushHook sFlushHook = nullptr;
}
void qdSetFlushHook(qdFlushHook hook) { sFlushHook = hook; }
void QDFlushPortBuffer(CGrafPtr port, RgnHandle) {
  // Only window ports are flushed, and only when a hook has been set.
  if (port && port->kind == qdPortKind::Window && sFlushHook) sFlushHook(port);
}
