// Colour icons ('cicn') and icon references. A 'cicn' keeps its stored pixels decoded to
// 32 bits beside its mask; an IconRef is an ARGB image from the freedesktop icon theme
// (or a generic one) with a hold count.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "quickdraw/Icons.h"
#include "quickdraw/qdPNG.h"
#include "quickdraw/qdPort.h"
#include "toolbox/Files.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/RecordAccess.h"
#include "toolbox/Resources.h"

namespace fs = std::filesystem;

namespace {

// Byte count of the fixed header; the mask data starts right after it.
constexpr size_t kCIconHeader = 82;  // PixMap 50, mask BitMap 14, icon BitMap 14, data handle 4

// A mask as a region over `to`, the mask's cells scaled onto it.
qdRegion ScaledMask(const uint8_t* mask, int rowBytes, int w, int h, const Rect& to) {
  // For each destination row y, the source row is y*h/dh. Each band's xs holds pairs of pixel
  // positions where mask runs start and end.
  std::vector<qdBand> bands;
  int dw = to.right - to.left, dh = to.bottom - to.top;
  for (int y = 0; y < dh; ++y) {
    int sy = y * h / dh;
    qdBand b{to.top + y, to.top + y + 1, {}};
    bool in = false;
    // Position x = dw is forced to "unset", so a run that reaches the right edge is still closed.
    for (int x = 0; x <= dw; ++x) {
      // For example, a 32-pixel mask on a 64-pixel rect gives sx = x/2, so each mask bit covers
      // two pixels. max avoids dividing by 0.
      int sx = x * w / std::max(dw, 1);
      bool set = x < dw && ((mask[sy * rowBytes + (sx >> 3)] >> (7 - (sx & 7))) & 1);
      if (set != in) {
        b.xs.push_back(to.left + x);
        in = set;
      }
    }
    bands.push_back(std::move(b));
  }
  return qdRegion::FromBands(std::move(bands));
}

struct IconImage {
  // The creator starts with one hold; ReleaseIconRef frees the image when the count reaches 0.
  int holds = 1;
  qdImage image;
};

// A plain document-like icon for anything without one of its own.
qdImage GenericIcon() {
  // 32x32 and fully transparent outside the page, which is a light fill with a dark one-pixel
  // border.
  qdImage img;
  img.width = img.height = 32;
  img.argb.assign(32 * 32, 0);
  for (int y = 2; y < 30; ++y)
    for (int x = 6; x < 26; ++x) {
      bool edge = y == 2 || y == 29 || x == 6 || x == 25;
      img.argb[static_cast<size_t>(y) * 32 + x] = edge ? 0xFF404040 : 0xFFF0F0F0;
    }
  return img;
}

// A folder: a tab over a body, for a system without an icon theme.
qdImage GenericFolderIcon() {
  qdImage img;
  img.width = img.height = 32;
  img.argb.assign(32 * 32, 0);
  for (int y = 6; y < 28; ++y)
    for (int x = 2; x < 30; ++x) {
      // Rows above 10 keep only columns up to 14, which leaves the tab on the left.
      if (y < 10 && x > 14) continue;
      bool edge = y == 6 || y == 27 || x == 2 || x == 29 || (y == 10 && x >= 14) || (y < 10 && x == 14);
      img.argb[static_cast<size_t>(y) * 32 + x] = edge ? 0xFF6A5A2A : 0xFFE8C870;
    }
  return img;
}

std::string DesktopIconName(const fs::path& entry) {
  std::ifstream in(entry);
  std::string line;
  bool inEntry = false;
  while (std::getline(in, line)) {
    // Only the Icon key inside the [Desktop Entry] group counts; the same key in any other group
    // is ignored. An empty result means there was none.
    if (!line.empty() && line[0] == '[') inEntry = line == "[Desktop Entry]";
    else if (inEntry && line.rfind("Icon=", 0) == 0) return line.substr(5);
  }
  return "";
}

// The desktop entry of an executable: one whose Exec names it.
fs::path EntryForExecutable(const fs::path& exe) {
  // The user's applications folder is searched before the system one, and the first match wins.
  std::vector<fs::path> dirs;
  dirs.emplace_back(fs::path(FolderDataHome()) / "applications");
  dirs.emplace_back("/usr/share/applications");
  std::error_code ec;
  for (const fs::path& dir : dirs)
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      if (e.path().extension() != ".desktop") continue;
      std::ifstream in(e.path());
      std::string line;
      while (std::getline(in, line))
        if (line.rfind("Exec=", 0) == 0) {
          // The command is the text after "Exec=" up to the first space; for example, "Exec=gimp
          // %U" gives "gimp".
          std::string cmd = line.substr(5, line.find(' ', 5) == std::string::npos ? std::string::npos : line.find(' ', 5) - 5);
          if (cmd == exe.string() || cmd == exe.filename().string()) return e.path();
          // Only the first Exec line of each file is compared.
          break;
        }
    }
  return {};
}

// An icon name through the icon theme (hicolor), largest useful size first, then pixmaps.
bool LoadThemeIcon(const std::string& name, qdImage* out, const char* context = "apps") {
  if (name.empty()) return false;
  // An absolute icon name is read as a PNG file directly.
  if (fs::path(name).is_absolute()) return qdReadPNG(name, out);
  std::vector<fs::path> roots;
  roots.emplace_back(fs::path(FolderDataHome()) / "icons");
  roots.emplace_back("/usr/share/icons");
  // The search order is theme, then size in the listed order, then the user root before the system
  // one; the first PNG that reads wins. The pixmaps folder is the last resort.
  for (const char* theme : {"hicolor", "Adwaita"})
    for (const char* size : {"32x32", "48x48", "64x64", "128x128", "256x256", "24x24", "16x16"})
      for (const fs::path& root : roots)
        if (qdReadPNG((root / theme / size / context / (name + ".png")).string(), out)) return true;
  return qdReadPNG("/usr/share/pixmaps/" + name + ".png", out);
}

}  // namespace

struct OpaqueIconRef : IconImage {
  // Set only when the file-specific icon could not be found and the generic page was used instead.
  bool generic = false;
};

CIconHandle QDColorIconFromStoredBytes(const void* data, Size length) {
  if (!data || length < static_cast<Size>(kCIconHeader)) return nullptr;
  RecordBytes rec(const_cast<void*>(data), static_cast<size_t>(length));
  // The high flag bits of rowBytes are masked off. Bounds sit at offsets 6 to 12, the depth at 32,
  // and the mask and one-bit icon row widths at 54 and 68.
  int pixRowBytes = rec.u16(4) & kRowBytesMask;
  Rect bounds{rec.i16(6), rec.i16(8), rec.i16(10), rec.i16(12)};
  int depth = rec.i16(32);
  int maskRowBytes = rec.u16(54);
  int iconRowBytes = rec.u16(68);
  int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  if (w <= 0 || h <= 0 || w > 256 || h > 256 || (depth != 1 && depth != 2 && depth != 4 && depth != 8)) return nullptr;
  // Each row must hold the full width in bits. An iconRowBytes of 0 means there is no one-bit
  // image.
  if (maskRowBytes * 8 < w || pixRowBytes * 8 < w * depth || (iconRowBytes != 0 && iconRowBytes * 8 < w)) return nullptr;
  size_t at = kCIconHeader;
  size_t maskAt = at;
  at += static_cast<size_t>(maskRowBytes) * h;
  // The one-bit image data is skipped; only the mask and the colour pixels are used.
  at += static_cast<size_t>(iconRowBytes) * h;
  // The colour table header is 8 bytes; its last field, at offset 6, is the entry count minus 1.
  if (at + 8 > static_cast<size_t>(length)) return nullptr;
  int ctSize = rec.i16(at + 6);
  if (ctSize < 0 || ctSize > 255) return nullptr;
  size_t tableAt = at + 8;
  // Each entry is 8 bytes: index, red, green, blue. For example, ctSize 15 means 16 entries, or
  // 128 bytes.
  at = tableAt + static_cast<size_t>(ctSize + 1) * 8;
  size_t pixAt = at;
  if (pixAt + static_cast<size_t>(pixRowBytes) * h > static_cast<size_t>(length)) return nullptr;

  uint32_t colors[256];
  // Pixel values that no entry defines draw black.
  std::fill(std::begin(colors), std::end(colors), 0x000000u);
  for (int i = 0; i <= ctSize; ++i) {
    size_t e = tableAt + static_cast<size_t>(i) * 8;
    int value = rec.i16(e);
    // Entries with an index outside 0 to 255 are skipped. Each 16-bit component keeps only its
    // high byte, so 0xFFFF becomes 0xFF.
    if (value < 0 || value > 255) continue;
    colors[value] = (uint32_t(rec.u16(e + 2) >> 8) << 16) | (uint32_t(rec.u16(e + 4) >> 8) << 8) | (rec.u16(e + 6) >> 8);
  }
  size_t maskBytes = static_cast<size_t>(maskRowBytes) * h;
  long rowBytes = w * 4L;
  // One handle holds the mask bytes followed by the 32-bit pixels, so iconData owns both and
  // DisposeCIcon frees them together.
  Handle pixels = NewHandleClear(static_cast<Size>(maskBytes + static_cast<size_t>(rowBytes) * h));
  auto icon = reinterpret_cast<CIconHandle>(NewHandleClear(sizeof(CIcon)));
  if (!pixels || !icon) {
    if (pixels) DisposeHandle(pixels);
    if (icon) DisposeHandle(reinterpret_cast<Handle>(icon));
    return nullptr;
  }
  // Locked so the addresses stored in the mask BitMap and the PixMap stay valid.
  HLock(pixels);
  std::memcpy(*pixels, static_cast<const uint8_t*>(data) + maskAt, maskBytes);
  auto* out = reinterpret_cast<uint8_t*>(*pixels) + maskBytes;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Pixels are packed from the high bits. For example, at depth 4 and x = 3, bit 12 is in byte
      // 1 with a shift of 8-4-4 = 0, which is the low nibble.
      int bit = x * depth;
      uint8_t byte = rec.u8(pixAt + static_cast<size_t>(y) * pixRowBytes + (bit >> 3));
      int v = (byte >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
      uint32_t c = colors[v];
      uint8_t* p = out + y * rowBytes + x * 4;
      // Each pixel is 4 bytes in the order unused, red, green, blue.
      p[0] = 0;
      p[1] = uint8_t(c >> 16);
      p[2] = uint8_t(c >> 8);
      p[3] = uint8_t(c);
    }
  CIcon& ci = **icon;
  ci.iconData = pixels;
  ci.iconMask = BitMap{*pixels, static_cast<SInt16>(maskRowBytes), Rect{0, 0, static_cast<SInt16>(h), static_cast<SInt16>(w)}};
  ci.iconBMap = BitMap{nullptr, 0, ci.iconMask.bounds};
  ci.iconPMap.baseAddr = reinterpret_cast<Ptr>(out);
  // The flag in rowBytes marks this as a PixMap, which lets CopyBits read it through a BitMap
  // pointer.
  ci.iconPMap.rowBytes = static_cast<SInt16>(rowBytes | kPixMapFlag);
  ci.iconPMap.bounds = ci.iconMask.bounds;
  ci.iconPMap.pixelSize = 32;
  ci.iconPMap.pixelType = RGBDirect;
  ci.iconPMap.cmpCount = 3;
  ci.iconPMap.cmpSize = 8;
  ci.iconPMap.hRes = ci.iconPMap.vRes = IntToFixed(72);
  return icon;
}

CIconHandle GetCIcon(SInt16 id) {
  Handle res = GetResource('cicn', id);
  if (!res) return nullptr;
  // The handle's state is restored, so a resource the caller had locked stays locked. The icon
  // copies the mask and decodes the pixels, so it keeps nothing from the resource.
  SInt8 state = HGetState(res);
  HLock(res);
  CIconHandle icon = QDColorIconFromStoredBytes(*res, GetHandleSize(res));
  HSetState(res, state);
  ReleaseResource(res);
  return icon;
}

void PlotCIcon(const Rect* r, CIconHandle icon) {
  if (!r || !icon || !*icon) return;
  const CIcon& ci = **icon;
  // The mask bounds start at (0,0), so right and bottom are the icon's width and height.
  int w = ci.iconMask.bounds.right, h = ci.iconMask.bounds.bottom;
  if (EmptyRect(r)) return;
  RgnHandle mask = NewRgn();
  qdStoreRegion(mask, ScaledMask(reinterpret_cast<const uint8_t*>(ci.iconMask.baseAddr), ci.iconMask.rowBytes, w, h, *r));
  GrafPtr port = qdCurrentPort();
  RGBColor fg = port->fg, bk = port->bk;
  // Black foreground and white background keep srcCopy from tinting the colours; the caller's
  // colours are put back afterwards.
  port->fg = RGBColor{0, 0, 0};
  port->bk = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  CopyBits(reinterpret_cast<const BitMap*>(&ci.iconPMap), GetPortBitMapForCopyBits(port), &ci.iconPMap.bounds, r, srcCopy, mask);
  port->fg = fg;
  port->bk = bk;
  DisposeRgn(mask);
}

void DisposeCIcon(CIconHandle icon) {
  if (!icon) return;
  if ((*icon)->iconData) DisposeHandle((*icon)->iconData);
  DisposeHandle(reinterpret_cast<Handle>(icon));
}

OSErr GetIconRefFromFile(const FSSpec* file, IconRef* icon, SInt16* label) {
  if (!file || !icon) return paramErr;
  *icon = nullptr;
  // The label is always kNoLabel.
  if (label) *label = kNoLabel;
  std::string path;
  OSErr err = FSpGetPOSIXPath(file, &path);
  if (err != noErr) return err;
  auto ref = new OpaqueIconRef;
  fs::path p(path);
  std::error_code ec;
  // Folders use the theme's "places" folder icon, or the drawn folder if that is missing. Either
  // way they are not marked generic.
  if (fs::is_directory(p, ec)) {
    if (!LoadThemeIcon("folder", &ref->image, "places")) ref->image = GenericFolderIcon();
    *icon = ref;
    return noErr;
  }
  // A .desktop file gives its own icon; any other file is matched to a desktop entry by its Exec
  // line. Failing both, the generic page is used and marked as generic. The new ref starts with
  // one hold.
  fs::path entry = p.extension() == ".desktop" ? p : EntryForExecutable(p);
  if (entry.empty() || !LoadThemeIcon(DesktopIconName(entry), &ref->image)) {
    ref->image = GenericIcon();
    ref->generic = true;
  }
  *icon = ref;
  return noErr;
}

Boolean IconRefIsGeneric(IconRef icon) { return icon && icon->generic; }

OSErr AcquireIconRef(IconRef icon) {
  if (!icon) return paramErr;
  ++icon->holds;
  return noErr;
}

OSErr ReleaseIconRef(IconRef icon) {
  if (!icon) return paramErr;
  // The ref is deleted when the last hold is released.
  if (--icon->holds == 0) delete icon;
  return noErr;
}

// A null ref reports 0 holds.
SInt32 IconRefHoldCount(IconRef icon) { return icon ? icon->holds : 0; }

// Scaled into r with its alpha over the port, through the port's clip.
OSErr PlotIconRef(const Rect* r, IconAlignmentType, IconTransformType transform, IconServicesUsageFlags, IconRef icon) {
  if (!r || !icon) return paramErr;
  GrafPtr port = qdCurrentPort();
  // While a picture is being recorded, nothing is drawn and noErr is returned.
  if (port->picture) return noErr;
  qdPixels p = qdPixelsOfPort(port);
  // Drawing is limited to the port clip, the pixel buffer's bounds and r.
  qdRegion clip = qdPortClip(port).IntersectedRect(p.bounds).IntersectedRect(*r);
  const qdImage& img = icon->image;
  int dw = r->right - r->left, dh = r->bottom - r->top;
  if (dw <= 0 || dh <= 0 || img.width <= 0) return noErr;
  for (const qdBand& b : clip.Bands())
    for (int32_t y = b.top; y < b.bottom; ++y)
      for (size_t k = 0; k + 1 < b.xs.size(); k += 2)
        for (int32_t x = b.xs[k]; x < b.xs[k + 1]; ++x) {
          // Nearest-neighbour sampling: each destination pixel maps back to one image pixel. The
          // alignment and usage flags are not used.
          uint32_t s = img.At((x - r->left) * img.width / dw, (y - r->top) * img.height / dh);
          uint32_t a = s >> 24;
          // Disabled halves the alpha; selected halves each colour channel (0xFF becomes 0x7F) but
          // keeps the alpha.
          if ((transform & kTransformDisabled) != 0) a /= 2;
          if (a == 0) continue;
          if (transform & kTransformSelected) s = (s & 0xFF000000) | ((s >> 1) & 0x7F7F7F);
          uint32_t d = qdPixelToRGB24(p, qdGetPixel(p, x, y));
          // Rounded blend; for example, a = 128, source 255 and destination 0 give (32640 + 127) /
          // 255 = 128.
          auto mix = [a](uint32_t sv, uint32_t dv) { return (sv * a + dv * (255 - a) + 127) / 255; };
          uint32_t out = (mix((s >> 16) & 0xFF, (d >> 16) & 0xFF) << 16) | (mix((s >> 8) & 0xFF, (d >> 8) & 0xFF) << 8) |
                         mix(s & 0xFF, d & 0xFF);
          qdSetPixel(p, x, y, qdRGB24ToPixel(p, out));
        }
  return noErr;
}
