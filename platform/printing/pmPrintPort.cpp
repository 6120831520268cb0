/*
 * Turns QuickDraw drawing into a PDF page. Each page gets an offscreen 32-bit GWorld whose bits
 * procedure is replaced, so CopyBits calls aimed at it become compressed images on the page, while
 * other drawing lands in the GWorld's pixels. Successive CopyBits calls that continue straight
 * down in the same columns, and in the same grey or colour kind, merge into one image. That image
 * is finished when a different piece arrives or the page closes. On Close, the bounding box of the
 * non-white drawn pixels becomes one last image, added after the others. A registry maps each open
 * GWorld to its port, because the bits procedure is given no port.
 */
#include "printing/pmPrintPort.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

#include "printing/pmFlate.h"
#include "quickdraw/qdPort.h"
#include "toolbox/MacErrors.h"

namespace {

// Rows converted per step, so an image costs its compressed bytes and one band of pixels.
constexpr int kBandRows = 128;

// Filled by Open and emptied by the destructor; CopyBitsToPage finds its page here through the
// current port.
std::map<GrafPtr, pmPrintPort*>& OpenPages() {
  static std::map<GrafPtr, pmPrintPort*> pages;
  return pages;
}

}  // namespace

// Compresses rows as they come. Each row goes in as its difference from the row above (PNG's
// Up filter), which leaves runs of near-zero bytes for the stream's runs to take.
class pmPrintPort::Deflater {
 public:
  // Output is reserved for one filter byte plus rowBytes per row, times the most rows the image
  // can hold.
  Deflater(size_t rowBytes, size_t mostRows) : mAbove(rowBytes), mFlate((rowBytes + 1) * mostRows) {}

  // Whole rows of rowBytes each; false when memory ran out.
  bool Add(const std::vector<UInt8>& rows) noexcept {
    try {
      const size_t rowBytes = mAbove.size();
      // Trailing bytes short of a whole row are ignored, and a zero row width takes no rows.
      const size_t count = rowBytes ? rows.size() / rowBytes : 0;
      mFiltered.resize(count * (rowBytes + 1));
      UInt8* to = mFiltered.data();
      for (size_t y = 0; y < count; ++y) {
        const UInt8* row = rows.data() + y * rowBytes;
        // The first row of a call is taken against the last row of the call before it, kept in
        // mAbove. mAbove starts all zero, so the very first row goes in unchanged. Differences
        // wrap: 12 above 10 gives 2, and 10 above 12 gives 254.
        const UInt8* above = y ? row - rowBytes : mAbove.data();
        *to++ = kPNGUp;
        for (size_t x = 0; x < rowBytes; ++x) to[x] = UInt8(row[x] - above[x]);
        to += rowBytes;
      }
      if (count) std::memcpy(mAbove.data(), rows.data() + (count - 1) * rowBytes, rowBytes);
      mFlate.Add(mFiltered.data(), mFiltered.size());
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  // The whole stream; false when memory ran out.
  bool Finish(std::vector<UInt8>* stream) noexcept {
    try {
      *stream = mFlate.Finish();
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

 private:
  // PNG filter type 2, Up.
  static constexpr UInt8 kPNGUp = 2;
  std::vector<UInt8> mAbove;
  std::vector<UInt8> mFiltered;
  pmFlate mFlate;
};

struct pmPrintPort::OpenImage {
  // Each row is its width times 1 byte for grey, or 3 for RGB.
  OpenImage(const Rect& page, bool isGrey, int mostRows)
      : onPage(page), grey(isGrey), deflater(size_t(page.right - page.left) * (isGrey ? 1 : 3), size_t(mostRows)) {}
  // The image's rows so far, in page pixels; its bottom grows as pieces join.
  Rect onPage;
  bool grey;
  Deflater deflater;
};

namespace {

// Rows of 32-bit pixels as RGB bytes, or one grey byte a pixel when every pixel is grey.
void AppendRows(const qdPixels& pixels, const Rect& rows, bool grey, std::vector<UInt8>* out) {
  // Byte 0 of each 32-bit pixel is skipped, and bytes 1 to 3 become red, green and blue; grey
  // keeps byte 1 alone, which holds because a grey pixel's channels are equal.
  const size_t width = size_t(rows.right - rows.left), channels = grey ? 1 : 3;
  const size_t at = out->size();
  out->resize(at + width * channels * size_t(rows.bottom - rows.top));
  UInt8* to = out->data() + at;
  for (int y = rows.top; y < rows.bottom; ++y) {
    const UInt8* row = pixels.base + (y - pixels.bounds.top) * pixels.rowBytes + (rows.left - pixels.bounds.left) * 4;
    if (grey) {
      for (size_t x = 0; x < width; ++x, row += 4) *to++ = row[1];
    } else {
      for (size_t x = 0; x < width; ++x, row += 4, to += 3) to[0] = row[1], to[1] = row[2], to[2] = row[3];
    }
  }
}

// Bitmaps and indexed pixels with a grey table stay grey on the page.
bool SourceIsGrey(const BitMap* bits) {
  // A plain BitMap, with no PixMap flag in rowBytes, counts as grey.
  if (!(bits->rowBytes & kPixMapFlag)) return true;
  const PixMap* map = reinterpret_cast<const PixMap*>(bits);
  // Direct pixels, or indexed ones with no colour table, count as colour.
  if (map->pixelSize > 8 || !map->pmTable || !*map->pmTable) return false;
  const ColorTable& table = **map->pmTable;
  // ctSize is the entry count minus one, hence <=.
  for (int i = 0; i <= table.ctSize; ++i) {
    const RGBColor& c = table.ctTable[i].rgb;
    if (c.red != c.green || c.red != c.blue) return false;
  }
  return true;
}

Rect RowsOf(const Rect& r, int top, int bottom) { return Rect{SInt16(top), r.left, SInt16(bottom), r.right}; }

}  // namespace

pmPrintPort::pmPrintPort(const pmGeometry& geometry, PDFWriter* writer) : mGeometry(geometry), mWriter(writer) {
  // Only the bits procedure is swapped, so other drawing goes into the GWorld as usual.
  SetStdCProcs(&mProcs);
  mProcs.bitsProc = &pmPrintPort::CopyBitsToPage;
}

OSErr pmPrintPort::Open(const pmGeometry& geometry, PDFWriter* writer, std::unique_ptr<pmPrintPort>* page) {
  std::unique_ptr<pmPrintPort> p(new pmPrintPort(geometry, writer));
  const PMRect area = pmPageRect(geometry);
  const Rect bounds{0, 0, SInt16(area.bottom), SInt16(area.right)};
  // A QuickDraw Rect holds SInt16 coordinates, so a larger page is refused.
  if (area.bottom > 32767 || area.right > 32767) return paramErr;
  // A page that only holds images never makes the pixels of its drawn layer.
  const OSErr err = NewGWorld(&p->mWorld, 32, &bounds, nullptr, nullptr, kQDPixelsAtFirstUse);
  if (err != noErr) return err;
  SetPortGrafProcs(p->mWorld, &p->mProcs);
  const pmPaper paper = pmOrientedPaper(geometry);
  writer->BeginPage(paper.width, paper.height);
  // The caller's port is saved for the destructor, and this page's world is made current so
  // drawing goes to it.
  GetGWorld(&p->mSavedPort, &p->mSavedDevice);
  SetGWorld(p->mWorld, nullptr);
  OpenPages()[p->mWorld] = p.get();
  *page = std::move(p);
  return noErr;
}

pmPrintPort::~pmPrintPort() {
  // A port whose GWorld was never made has nothing to undo.
  if (!mWorld) return;
  OpenPages().erase(mWorld);
  CGrafPtr current;
  GDHandle device;
  GetGWorld(&current, &device);
  // The saved port comes back only if this page is still current, so a caller who has switched
  // ports keeps theirs.
  if (current == mWorld) SetGWorld(mSavedPort, mSavedDevice);
  DisposeGWorld(mWorld);
}

OSErr pmPrintPort::Close() {
  FinishImage();
  // The drawn layer comes after the last image and only when nothing has failed. EndPage always
  // runs, and the port's own error takes precedence over the page's.
  if (mError == noErr) mError = AddDrawnLayer();
  const OSErr pageErr = mWriter->EndPage();
  return mError != noErr ? mError : pageErr;
}

Rect pmPrintPort::OnPage(const Rect& local) const {
  // The port's top left is the page's, wherever SetOrigin put its local coordinates.
  Rect port, r = local;
  GetPortBounds(mWorld, &port);
  // After SetOrigin(100, 50) the port bounds start at (100, 50), so local (110, 60) becomes page
  // (10, 10).
  OffsetRect(&r, SInt16(-port.left), SInt16(-port.top));
  return r;
}

PDFRect pmPrintPort::ToPoints(const Rect& r) const {
  const pmPaper paper = pmOrientedPaper(mGeometry);
  // Pixels become points at 72/dpi, offset by the margins, with y flipped to measure from the
  // bottom. At 300 dpi, a left edge of 300 pixels lies 72 points past the left margin.
  const double scale = 72.0 / mGeometry.dpi;
  const double left = paper.left + r.left * scale, top = paper.top + r.top * scale;
  const double width = (r.right - r.left) * scale, height = (r.bottom - r.top) * scale;
  return PDFRect{left, paper.height - top - height, width, height};
}

void pmPrintPort::CopyBitsToPage(const BitMap* srcBits, const Rect* srcRect, const Rect* dstRect, SInt16,
                                 RgnHandle) {
  GrafPtr port;
  // The current port picks the page; a port not in the registry has its CopyBits dropped.
  GetPort(&port);
  const auto found = OpenPages().find(port);
  if (found != OpenPages().end()) found->second->AddImage(srcBits, *srcRect, *dstRect);
}

void pmPrintPort::AddImage(const BitMap* srcBits, const Rect& srcRect, const Rect& dstRect) {
  // Once something has failed, later images are dropped.
  if (mError != noErr) return;
  Rect area, clip;
  GetPortBounds(mWorld, &area);
  RgnHandle clipRgn = NewRgn();
  GetClip(clipRgn);
  GetRegionBounds(clipRgn, &clip);
  DisposeRgn(clipRgn);
  Rect visible;
  // Only the part inside both the port bounds and the clip region's bounding box is kept; with
  // nothing left, the call does nothing.
  if (!SectRect(&dstRect, &area, &visible) || !SectRect(&visible, &clip, &visible)) return;

  const bool grey = SourceIsGrey(srcBits);
  const Rect onPage = OnPage(visible);
  // Rows 0 to 128 followed by a piece in the same columns starting at row 128 extend one image to
  // rows 0 to 256.
  const bool continues = mImage && mImage->grey == grey && mImage->onPage.left == onPage.left &&
                         mImage->onPage.right == onPage.right && mImage->onPage.bottom == onPage.top;
  if (!continues) {
    FinishImage();
    // A new image starts with no rows, and may grow down to the port's bottom.
    mImage = std::make_unique<OpenImage>(Rect{onPage.top, onPage.left, onPage.top, onPage.right}, grey,
                                         OnPage(area).bottom - onPage.top);
  }
  // Unscaled rows of direct pixels are read where they lie; anything else is scaled as
  // CopyBits scales, a band at a time.
  std::vector<UInt8> rows;
  const qdPixels source = qdPixelsOf(srcBits);
  Rect from = visible;
  // The visible part, moved into source coordinates.
  OffsetRect(&from, SInt16(srcRect.left - dstRect.left), SInt16(srcRect.top - dstRect.top));
  Rect inside;
  // Only a 32-bit, unscaled source that wholly covers the visible part is read directly;
  // SourceIsGrey never calls 32-bit pixels grey, so these rows go as RGB.
  if (source.depth == 32 && srcRect.right - srcRect.left == dstRect.right - dstRect.left &&
      srcRect.bottom - srcRect.top == dstRect.bottom - dstRect.top && SectRect(&from, &source.bounds, &inside) &&
      EqualRect(&inside, &from)) {
    AppendRows(source, from, false, &rows);
    if (!mImage->deflater.Add(rows)) mError = memFullErr;
  }
  // This loop runs only when the direct read took nothing. A visible part 300 rows high is drawn
  // in bands of 128, 128 and 44 rows, and CopyBits keeps only what falls inside each band's
  // bounds.
  for (int top = visible.top; rows.empty() && top < visible.bottom && mError == noErr; top += kBandRows) {
    const Rect band = RowsOf(visible, top, std::min<int>(top + kBandRows, visible.bottom));
    GWorldPtr world = nullptr;
    // Any failure to make a band counts as running out of memory.
    if (NewGWorld(&world, 32, &band, nullptr, nullptr, 0) != noErr) {
      mError = memFullErr;
      break;
    }
    CGrafPtr saved;
    GDHandle savedDevice;
    GetGWorld(&saved, &savedDevice);
    // With the band current, CopyBits goes through the band's standard procedures rather than this
    // page's bits procedure, which would lead back here.
    SetGWorld(world, nullptr);
    CopyBits(srcBits, GetPortBitMapForCopyBits(world), &srcRect, &dstRect, srcCopy, nullptr);
    SetGWorld(saved, savedDevice);
    std::vector<UInt8> bandRows;
    AppendRows(qdPixelsOfPort(world), band, grey, &bandRows);
    DisposeGWorld(world);
    if (!mImage->deflater.Add(bandRows)) mError = memFullErr;
  }
  // The image now reaches down to this piece's bottom.
  mImage->onPage.bottom = onPage.bottom;
}

void pmPrintPort::FinishImage() {
  if (!mImage) return;
  // The image is moved out first, so mImage is cleared even when an error drops the image.
  const std::unique_ptr<OpenImage> open = std::move(mImage);
  if (mError != noErr) return;
  PDFImage image;
  if (!open->deflater.Finish(&image.stream)) {
    mError = memFullErr;
    return;
  }
  Rect area;
  GetPortBounds(mWorld, &area);
  image.width = open->onPage.right - open->onPage.left;
  image.height = open->onPage.bottom - open->onPage.top;
  image.rgb = !open->grey;
  image.pngRows = true;
  // The image's rectangle and the whole page area, both in points.
  mWriter->DrawImage(std::move(image), ToPoints(open->onPage), ToPoints(OnPage(area)));
}

OSErr pmPrintPort::AddDrawnLayer() {
  PixMapHandle pixels = GetGWorldPixMap(mWorld);
  // No base address means the pixels were never made, because nothing drew on the page.
  if (!(*pixels)->baseAddr) return noErr;
  Rect bounds;
  GetPixBounds(pixels, &bounds);
  const UInt8* base = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels));
  const long rowBytes = GetPixRowBytes(pixels);
  // Starts inside out, so the first non-white pixel sets every edge; with no such pixel it stays
  // empty.
  Rect drawn{bounds.bottom, bounds.right, bounds.top, bounds.left};
  for (int y = bounds.top; y < bounds.bottom; ++y) {
    const UInt8* row = base + (y - bounds.top) * rowBytes;
    for (int x = bounds.left; x < bounds.right; ++x) {
      const UInt8* pixel = row + (x - bounds.left) * 4;
      // A pixel whose three colour bytes are all 0xFF is white and left out.
      if ((pixel[1] & pixel[2] & pixel[3]) == 0xFF) continue;
      drawn.top = std::min<SInt16>(drawn.top, SInt16(y));
      drawn.bottom = std::max<SInt16>(drawn.bottom, SInt16(y + 1));
      drawn.left = std::min<SInt16>(drawn.left, SInt16(x));
      drawn.right = std::max<SInt16>(drawn.right, SInt16(x + 1));
    }
  }
  if (drawn.top >= drawn.bottom) return noErr;
  Deflater deflater(size_t(drawn.right - drawn.left) * 3, size_t(drawn.bottom - drawn.top));
  std::vector<UInt8> rows;
  for (int top = drawn.top; top < drawn.bottom; top += kBandRows) {
    const Rect band = RowsOf(drawn, top, std::min<int>(top + kBandRows, drawn.bottom));
    rows.clear();
    AppendRows(qdPixelsOfPort(mWorld), band, false, &rows);
    if (!deflater.Add(rows)) return memFullErr;
  }
  PDFImage layer;
  if (!deflater.Finish(&layer.stream)) return memFullErr;
  layer.width = drawn.right - drawn.left;
  layer.height = drawn.bottom - drawn.top;
  layer.rgb = true;
  // White in the layer is clear, so the blank parts of the drawn layer leave the images beneath it
  // visible.
  layer.whiteIsClear = true;
  layer.pngRows = true;
  mWriter->DrawImage(std::move(layer), ToPoints(OnPage(drawn)), ToPoints(OnPage(bounds)));
  return noErr;
}
