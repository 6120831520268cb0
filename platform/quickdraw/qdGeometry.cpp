// Rectangle and point arithmetic (16-bit, QuickDraw's rules), coordinate conversion and
// the region calls over qdRegion values.
#include <algorithm>

#include "quickdraw/qdPort.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"

namespace {
// Saturates instead of wrapping; for example, 32767 + 10 gives 32767 and -32768 - 1 gives -32768.
SInt16 S16(long v) { return static_cast<SInt16>(std::clamp<long>(v, -32768, 32767)); }
}  // namespace

// The arguments come left, top, right, bottom, but Rect is stored top, left, bottom, right.
void SetRect(Rect* r, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom) { *r = Rect{top, left, bottom, right}; }
void OffsetRect(Rect* r, SInt16 dh, SInt16 dv) {
  *r = Rect{S16(r->top + dv), S16(r->left + dh), S16(r->bottom + dv), S16(r->right + dh)};
}
// Positive amounts shrink the rectangle and negative amounts grow it.
void InsetRect(Rect* r, SInt16 dh, SInt16 dv) {
  *r = Rect{S16(r->top + dv), S16(r->left + dh), S16(r->bottom - dv), S16(r->right - dh)};
  // A rectangle that collapses becomes all zeros. For example, {0,0,10,10} inset by 6 gives left 6
  // and right 4, which is empty, so it becomes {0,0,0,0}.
  if (r->bottom <= r->top || r->right <= r->left) *r = Rect{0, 0, 0, 0};
}
Boolean EmptyRect(const Rect* r) { return r->bottom <= r->top || r->right <= r->left; }
// The overlap of the two rectangles. When there is none, result is set to the zero rectangle and
// false is returned.
Boolean SectRect(const Rect* a, const Rect* b, Rect* result) {
  Rect r{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom), std::min(a->right, b->right)};
  if (EmptyRect(&r)) r = Rect{0, 0, 0, 0};
  *result = r;
  return !EmptyRect(&r);
}
// Right and bottom edges are outside: with left 0 and right 10, h = 10 is not in the rectangle.
Boolean PtInRect(Point pt, const Rect* r) { return pt.h >= r->left && pt.h < r->right && pt.v >= r->top && pt.v < r->bottom; }
Boolean EqualRect(const Rect* a, const Rect* b) {
  return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}
Boolean EqualPt(Point a, Point b) { return a.h == b.h && a.v == b.v; }

// Global coordinates: a window port's (0,0) before SetOrigin sits at the content's top left.
namespace {
qdGlobalOriginHook sOriginHook = nullptr;
// The hook gives where the port's content sits in global coordinates. Subtracting the portRect's
// top-left makes SetOrigin count. For example, with origin (100,50) and portRect top-left (10,20),
// the local point (10,20) maps to global (100,50). Without a hook, the origin is (0,0).
Point PortGlobalOffset(GrafPtr port) {
  Point origin = sOriginHook ? sOriginHook(port) : Point{0, 0};
  return Point{S16(origin.v - port->portRect.top + 0), S16(origin.h - port->portRect.left)};
}
}  // namespace
void qdSetGlobalOriginHook(qdGlobalOriginHook hook) { sOriginHook = hook; }
// Uses the current port; GlobalToLocal undoes this except where the values are clamped.
void LocalToGlobal(Point* pt) {
  Point off = PortGlobalOffset(qdCurrentPort());
  *pt = Point{S16(pt->v + off.v), S16(pt->h + off.h)};
}
void GlobalToLocal(Point* pt) {
  Point off = PortGlobalOffset(qdCurrentPort());
  *pt = Point{S16(pt->v - off.v), S16(pt->h - off.h)};
}

// ---- Regions --------------------------------------------------------------------------------

RgnHandle NewRgn() {
  // A new region is empty: a cleared record whose size is filled in.
  auto rgn = reinterpret_cast<RgnHandle>(NewHandleClear(sizeof(MacRegion)));
  if (rgn) (*rgn)->rgnSize = sizeof(MacRegion);
  return rgn;
}
void DisposeRgn(RgnHandle rgn) {
  if (rgn) DisposeHandle(reinterpret_cast<Handle>(rgn));
}
void CopyRgn(RgnHandle src, RgnHandle dst) {
  // Copying a handle onto itself is skipped.
  if (src != dst) qdStoreRegion(dst, qdRegionOf(src));
}
void SetEmptyRgn(RgnHandle rgn) { qdStoreRegion(rgn, qdRegion()); }
void SetRectRgn(RgnHandle rgn, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom) {
  qdStoreRegion(rgn, qdRegion::FromRect(Rect{top, left, bottom, right}));
}
void RectRgn(RgnHandle rgn, const Rect* r) { qdStoreRegion(rgn, qdRegion::FromRect(*r)); }
// Each region call reads the stored value, computes a new qdRegion and stores it back into the
// destination handle.
void OffsetRgn(RgnHandle rgn, SInt16 dh, SInt16 dv) { qdStoreRegion(rgn, qdRegionOf(rgn).Translated(dh, dv)); }
void InsetRgn(RgnHandle rgn, SInt16 dh, SInt16 dv) { qdStoreRegion(rgn, qdRegionOf(rgn).Inset(dh, dv)); }
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { qdStoreRegion(dst, qdRegionOf(a).Intersected(qdRegionOf(b))); }
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { qdStoreRegion(dst, qdRegionOf(a).United(qdRegionOf(b))); }
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { qdStoreRegion(dst, qdRegionOf(a).Subtracted(qdRegionOf(b))); }
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { qdStoreRegion(dst, qdRegionOf(a).Xored(qdRegionOf(b))); }
Boolean EmptyRgn(RgnHandle rgn) { return qdRegionOf(rgn).IsEmpty(); }
Boolean EqualRgn(RgnHandle a, RgnHandle b) { return qdRegionOf(a) == qdRegionOf(b); }
Boolean PtInRgn(Point pt, RgnHandle rgn) { return qdRegionOf(rgn).Contains(pt.h, pt.v); }
Rect* GetRegionBounds(RgnHandle rgn, Rect* bounds) {
  *bounds = qdRegionOf(rgn).Bounds();
  return bounds;
}
Boolean IsRegionRectangular(RgnHandle rgn) {
  qdRegion r = qdRegionOf(rgn);
  // An empty region also counts as rectangular.
  return r.IsRect() || r.IsEmpty();
}

OSErr QDRegionFromStoredBytes(const void* data, Size length, RgnHandle dst) {
  qdRegion value;
  // A negative length or bytes that do not parse give paramErr and leave dst unchanged.
  if (length < 0 || !qdRegionFromStored(static_cast<const uint8_t*>(data), static_cast<size_t>(length), &value)) return paramErr;
  qdStoreRegion(dst, value);
  return noErr;
}

Handle QDRegionToStoredBytes(RgnHandle rgn) {
  std::vector<uint8_t> bytes;
  // A region too large to store records rgnTooBigErr. A failed handle copy below returns nullptr
  // without recording that error.
  if (!qdRegionToStored(qdRegionOf(rgn), &bytes)) {
    qdSetLastError(rgnTooBigErr);
    return nullptr;
  }
  Handle h = nullptr;
  if (PtrToHand(bytes.data(), &h, static_cast<Size>(bytes.size())) != noErr) return nullptr;
  return h;
}
