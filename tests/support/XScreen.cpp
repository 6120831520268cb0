/*
 * Looks at and drives a private X screen from outside the program under test, each call on a
 * short-lived connection of its own (XConnection) that is closed before it returns. Window lists,
 * titles, states, icons and shapes are read straight from window properties, while minimising,
 * closing, moving and activating are asked of the window manager through client messages sent to
 * the root window, then polled with WaitUntil until they show. Pixels come from one XGetImage of
 * the root and can be cut to a rectangle and written as PNG. Pointer moves and clicks go through
 * xdotool. A file drop plays the source side of XDND on one connection, answering the target's
 * selection request with a text/uri-list. Calls that may touch a window that has gone in the
 * meantime hold an IgnoringErrors for their whole connection.
 */
#include "support/XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include "support/TestEnv.h"

namespace wxtest {

namespace {

// A busy server turns a connection away for a moment: asked again for up to two seconds.
struct XConnection {
  // The first attempt is made in the initialiser, then up to 20 more 100 ms apart; dpy stays null
  // when all fail, and every caller checks it before use.
  explicit XConnection(const std::string& display) : dpy(XOpenDisplay(display.c_str())) {
    for (int i = 0; i < 20 && !dpy; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      dpy = XOpenDisplay(display.c_str());
    }
  }
  ~XConnection() {
    if (dpy) XCloseDisplay(dpy);
  }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;
  Display* dpy;
};

// The title as its bytes, whatever type the window's toolkit gave WM_NAME (under a UTF-8
// locale it is not STRING, which XFetchName refuses); _NET_WM_NAME first, as window managers read it.
std::string WindowName(Display* dpy, Window window) {
  // _NET_WM_NAME is tried first; a missing, non-8-bit or empty value falls through to WM_NAME, and
  // an empty string comes back when both give nothing.
  for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    const Atom atom = XInternAtom(dpy, property, False);
    // The length is counted in 32-bit units, so at most 4096 bytes of the title are read.
    if (XGetWindowProperty(dpy, window, atom, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &value) != Success)
      continue;
    std::string name = value && format == 8 ? std::string(reinterpret_cast<char*>(value), count) : std::string();
    if (value) XFree(value);
    if (!name.empty()) return name;
  }
  return std::string();
}

}  // namespace

namespace {

// Only whether the property exists matters, so a single unit is fetched; a missing property
// reports type None.
bool HasProperty(Display* dpy, Window window, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  const bool has = XGetWindowProperty(dpy, window, XInternAtom(dpy, name, False), 0, 1, False, AnyPropertyType, &type, &format,
                                      &count, &after, &value) == Success &&
                   type != None;
  if (value) XFree(value);
  return has;
}

// The client a window manager's frame holds: the window below it that carries WM_STATE.
Window ClientIn(Display* dpy, Window frame, int depth) {
  // A window that carries WM_STATE is itself the client and is returned before its children are
  // walked.
  if (HasProperty(dpy, frame, "WM_STATE")) return frame;
  // Depth 0 stops the descent. XMappedWindows passes 3, which reaches the frame's
  // great-grandchildren.
  if (depth == 0) return 0;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  Window client = 0;
  if (XQueryTree(dpy, frame, &root, &parent, &children, &count))
    for (unsigned int i = 0; i < count && !client; ++i) client = ClientIn(dpy, children[i], depth - 1);
  if (children) XFree(children);
  return client;
}

// A window of the program may go while a look walks the windows: the request about it fails,
// and the look sees it gone, instead of Xlib ending the test program. Only the look's own
// connection is read meanwhile, so a screen the test program opened itself keeps its handler.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The error handler is process-wide, so it is swapped in for the guard's lifetime only and the
// previous one is put back.
struct IgnoringErrors {
  explicit IgnoringErrors(Display* dpy) : dpy(dpy), previous(XSetErrorHandler(IgnoreError)) {}
  ~IgnoringErrors() {
    // Errors from requests already sent arrive only when the server answers; syncing first makes
    // them reach IgnoreError rather than the restored handler.
    XSync(dpy, False);
    XSetErrorHandler(previous);
  }
  IgnoringErrors(const IgnoringErrors&) = delete;
  IgnoringErrors& operator=(const IgnoringErrors&) = delete;
  Display* dpy;
  XErrorHandler previous;
};

}  // namespace

std::vector<XTopWindow> XMappedWindows(const std::string& display) {
  std::vector<XTopWindow> out;
  XConnection x(display);
  if (!x.dpy) return out;
  const IgnoringErrors ignoring(x.dpy);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  // XQueryTree lists the root's children from bottom to top, which gives the result its stacking
  // order.
  if (!XQueryTree(x.dpy, DefaultRootWindow(x.dpy), &root, &parent, &children, &count)) return out;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    // Only viewable windows count; a window that vanished since the tree was read fails here and
    // is skipped.
    if (!XGetWindowAttributes(x.dpy, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    // Override-redirect windows, such as menus and help tags, have no frame, so they are taken as
    // they are; for others the managed client is searched for inside the frame.
    const Window client = attributes.override_redirect ? 0 : ClientIn(x.dpy, children[i], 3);
    XTopWindow w;
    w.id = client ? client : children[i];
    // When a client was found, its own attributes replace the frame's so that width and height are
    // the client's. A client that went meanwhile is skipped.
    if (client && !XGetWindowAttributes(x.dpy, client, &attributes)) continue;
    Window child = 0;
    // The position is the window's origin translated into root coordinates, which gives the
    // client's place inside its frame.
    XTranslateCoordinates(x.dpy, w.id, root, 0, 0, &w.left, &w.top, &child);
    w.width = attributes.width;
    w.height = attributes.height;
    // Off the screen: a window manager's own window that names it.
    if (w.left + w.width <= 0 || w.top + w.height <= 0) continue;
    w.name = WindowName(x.dpy, w.id);
    out.push_back(w);
  }
  if (children) XFree(children);
  return out;
}

namespace {

// The values of a property of 32-bit items (windows, atoms, states).
std::vector<unsigned long> LongsOf(Display* dpy, Window window, const char* property, Atom type) {
  // An empty result means the property is missing, of another type or format, or the request
  // failed. Xlib hands format-32 data over as an array of longs, hence unsigned long even where
  // long has 64 bits.
  std::vector<unsigned long> values;
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  if (XGetWindowProperty(dpy, window, XInternAtom(dpy, property, False), 0, 1024, False, type, &actual, &format, &count, &after,
                         &value) == Success &&
      value && format == 32) {
    const auto* longs = reinterpret_cast<const unsigned long*>(value);
    // At most 1024 values are taken; count is in items, not bytes.
    values.assign(longs, longs + count);
  }
  if (value) XFree(value);
  return values;
}

}  // namespace

unsigned long XActiveWindow(const std::string& display) {
  XConnection x(display);
  if (!x.dpy) return 0;
  const std::vector<unsigned long> active = LongsOf(x.dpy, DefaultRootWindow(x.dpy), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  // _NET_ACTIVE_WINDOW holds one window id; 0 stands for none or for no readable property.
  return active.empty() ? 0 : active[0];
}

std::vector<std::string> XWindowStates(const std::string& display, unsigned long window) {
  std::vector<std::string> states;
  XConnection x(display);
  if (!x.dpy) return states;
  const IgnoringErrors ignoring(x.dpy);
  // Each atom in _NET_WM_STATE is turned back into its name, for example _NET_WM_STATE_HIDDEN.
  for (unsigned long atom : LongsOf(x.dpy, window, "_NET_WM_STATE", XA_ATOM))
    if (char* name = XGetAtomName(x.dpy, atom)) {
      states.emplace_back(name);
      XFree(name);
    }
  return states;
}

bool XWindowMinimised(const std::string& display, unsigned long window) {
  XConnection x(display);
  if (!x.dpy) return false;
  const IgnoringErrors ignoring(x.dpy);
  // The WM_STATE property's type is the WM_STATE atom itself, so it is asked for by that type.
  const Atom wmState = XInternAtom(x.dpy, "WM_STATE", False);
  const std::vector<unsigned long> state = LongsOf(x.dpy, window, "WM_STATE", wmState);
  XWindowAttributes attributes;
  // Both must hold: the first WM_STATE item is IconicState and the window is unmapped. A window
  // whose attributes can no longer be read counts as not minimised.
  return !state.empty() && state[0] == IconicState && XGetWindowAttributes(x.dpy, window, &attributes) &&
         attributes.map_state == IsUnmapped;
}

bool XMinimise(const std::string& display, unsigned long window) {
  {
    // The connection lives only inside this block and is closed before polling; each poll opens
    // its own.
    XConnection x(display);
    if (!x.dpy) return false;
    // XIconifyWindow asks the window manager for the iconic state, and XSync makes sure the
    // request has reached the server before polling starts.
    XIconifyWindow(x.dpy, window, DefaultScreen(x.dpy));
    XSync(x.dpy, False);
  }
  // True only once XWindowMinimised reports the window minimised within WaitUntil's bounds.
  return WaitUntil([&] { return XWindowMinimised(display, window); });
}

namespace {

// A request to the window manager about `window`, sent to the root as EWMH asks.
bool AskWindowManager(const std::string& display, unsigned long window, const char* request, const std::vector<long>& data) {
  XConnection x(display);
  if (!x.dpy) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  // Under EWMH the event names the managed window, while it is delivered to the root, where the
  // window manager listens with substructure redirect.
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x.dpy, request, False);
  event.xclient.format = 32;
  // At most five data items fit; missing ones stay zero from the zeroed event, and extra ones are
  // dropped.
  std::copy_n(data.begin(), std::min<size_t>(data.size(), 5), event.xclient.data.l);
  XSendEvent(x.dpy, DefaultRootWindow(x.dpy), False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
  XSync(x.dpy, False);
  // True means only that the request was sent and synced, not that the window manager acted on it.
  return true;
}

// Who asks, in a request's source field.
constexpr long kPager = 2;

}  // namespace

bool XCloseWindow(const std::string& display, unsigned long window) {
  // _NET_CLOSE_WINDOW carries the timestamp first, then the source.
  return AskWindowManager(display, window, "_NET_CLOSE_WINDOW", {CurrentTime, kPager});
}

bool XMoveByWindowManager(const std::string& display, unsigned long window, int x, int y) {
  // The client area's place (static gravity), x and y given, asked by a pager.
  constexpr long kStaticGravity = 10, kXAndY = 3 << 8;
  // The first item packs gravity in bits 0 to 7, the x and y present flags in bits 8 and 9 and the
  // source in bits 12 to 15: 10 | 768 | 8192 = 8970. Width and height are sent as 0 and are not
  // flagged.
  return AskWindowManager(display, window, "_NET_MOVERESIZE_WINDOW", {kStaticGravity | kXAndY | kPager << 12, x, y, 0, 0});
}

bool XActivate(const std::string& display, unsigned long window, unsigned long orInstead) {
  // A pager's request, as a taskbar's.
  return AskWindowManager(display, window, "_NET_ACTIVE_WINDOW", {kPager, CurrentTime}) && WaitUntil([&] {
           const unsigned long active = XActiveWindow(display);
           // An orInstead of 0 is not accepted, so 0 stands for no alternative window.
           return active == window || (orInstead != 0 && active == orInstead);
         });
}

bool XWindowManagerRuns(const std::string& display) {
  XConnection x(display);
  // A missing connection counts as no window manager.
  return x.dpy && HasProperty(x.dpy, DefaultRootWindow(x.dpy), "_NET_SUPPORTING_WM_CHECK");
}

bool XKeysRepeat(const std::string& display) {
  XConnection x(display);
  XKeyboardState state{};
  // global_auto_repeat is the server-wide setting, not one key's.
  return x.dpy && XGetKeyboardControl(x.dpy, &state) && state.global_auto_repeat == AutoRepeatModeOn;
}

void XStopKeyRepeat(const std::string& display) {
  XConnection x(display);
  if (!x.dpy) return;
  // The setting belongs to the server and stays after this connection closes.
  XAutoRepeatOff(x.dpy);
  XSync(x.dpy, False);
}

XArea XWorkArea(const std::string& display) {
  XConnection x(display);
  if (!x.dpy) return XArea();
  const std::vector<unsigned long> area = LongsOf(x.dpy, DefaultRootWindow(x.dpy), "_NET_WORKAREA", XA_CARDINAL);
  // With fewer than four values the whole screen is reported; with no connection the result is all
  // zeros.
  if (area.size() < 4) return XArea{0, 0, DisplayWidth(x.dpy, DefaultScreen(x.dpy)), DisplayHeight(x.dpy, DefaultScreen(x.dpy))};
  // _NET_WORKAREA holds four values per desktop, and only the first desktop's are read.
  return XArea{int(area[0]), int(area[1]), int(area[2]), int(area[3])};
}

std::vector<uint32_t> XWindowIcon(const std::string& display, unsigned long window) {
  std::vector<uint32_t> icon;
  XConnection x(display);
  if (!x.dpy) return icon;
  const IgnoringErrors ignoring(x.dpy);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  // The request allows up to 1 << 24 longs, enough for several large pictures.
  if (XGetWindowProperty(x.dpy, window, XInternAtom(x.dpy, "_NET_WM_ICON", False), 0, 1 << 24, False, XA_CARDINAL, &type,
                         &format, &count, &after, &value) == Success &&
      value && format == 32) {
    // Format 32 comes as longs.
    const auto* values = reinterpret_cast<const unsigned long*>(value);
    // The values are taken as they stand: width, height and then width × height pixels, repeated
    // for each picture.
    icon.assign(values, values + count);
  }
  if (value) XFree(value);
  return icon;
}

std::vector<XArea> XWindowShape(const std::string& display, unsigned long window) {
  std::vector<XArea> areas;
  XConnection x(display);
  if (!x.dpy) return areas;
  const IgnoringErrors ignoring(x.dpy);
  int count = 0, ordering = 0;
  // XShapeGetRectangles returns rectangles relative to the window's origin; on failure count stays
  // 0 and rects is null.
  XRectangle* rects = XShapeGetRectangles(x.dpy, window, ShapeBounding, &count, &ordering);
  for (int i = 0; i < count; ++i) areas.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
  if (rects) XFree(rects);
  return areas;
}

namespace {

// The usual screen keeps 0x00RRGGBB in four bytes, least first: its rows are read as they are,
// which a sanitised build does many times faster than asking for each pixel.
bool IsPlainRGB32(const XImage* image) {
  // The top byte is dropped afterwards, so whatever a 32-bit pixel holds there does not matter.
  return image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
         image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
}

}  // namespace

XPixels XGrabScreen(const std::string& display) {
  XPixels out;
  XConnection x(display);
  if (!x.dpy) return out;
  const Window root = DefaultRootWindow(x.dpy);
  XWindowAttributes attributes;
  // The root window's size is the screen's size, 800x600 under the Xvfb the tests start.
  XGetWindowAttributes(x.dpy, root, &attributes);
  XImage* image = XGetImage(x.dpy, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
  // When no image can be read, the result stays empty with width and height 0.
  if (!image) return out;
  out.width = attributes.width;
  out.height = attributes.height;
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  uint32_t* to = out.pixels.data();
  const bool plain = IsPlainRGB32(image);
  for (int y = 0; y < out.height; ++y, to += out.width) {
    if (plain) {
      // Rows are copied one by one at bytes_per_line, since a row may take more bytes than width ×
      // 4.
      std::memcpy(to, image->data + long(y) * image->bytes_per_line, size_t(out.width) * 4);
      // Both paths mask with 0xFFFFFF so that pixels always read 0x00RRGGBB.
      for (int x = 0; x < out.width; ++x) to[x] &= 0xFFFFFF;
    } else {
      for (int x = 0; x < out.width; ++x) to[x] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
    }
  }
  XDestroyImage(image);
  return out;
}

XPixels XScreenArea(const std::string& display, int left, int top, int width, int height) {
  const XPixels screen = XGrabScreen(display);
  const int x0 = std::max(left, 0), y0 = std::max(top, 0);
  // The rectangle is clipped to the screen. On 800x600, (-10, 590, 100, 50) gives x0 = 0, x1 = 90,
  // y0 = 590, y1 = 600: 90x10 pixels.
  const int x1 = std::min(left + width, screen.width), y1 = std::min(top + height, screen.height);
  XPixels area;
  // A failed grab leaves screen.width at 0, so x1 <= 0 and an empty area comes back.
  if (x1 <= x0 || y1 <= y0) return area;
  area.width = x1 - x0;
  area.height = y1 - y0;
  area.pixels.reserve(size_t(area.width) * size_t(area.height));
  for (int y = y0; y < y1; ++y)
    area.pixels.insert(area.pixels.end(), screen.pixels.begin() + long(y) * screen.width + x0,
                       screen.pixels.begin() + long(y) * screen.width + x1);
  return area;
}

bool XKeepPNG(const XPixels& screen, const std::filesystem::path& path) {
  if (screen.width <= 0 || screen.height <= 0) return false;
  // Test programs run side by side may keep pictures of one name: each writes under a name of
  // its own and renames the picture into place whole.
  const std::filesystem::path own = path.string() + "." + std::to_string(getpid()) + ".png";
  FILE* file = std::fopen(own.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // A failure to create either struct leaves ok false, so nothing is written and the file is
  // removed below.
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr;
  std::vector<png_byte> row(size_t(screen.width) * 3);
  // libpng reports errors by longjmp back to this setjmp with a non-zero value, which takes the
  // else branch.
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    // Pictures for a person to look at: written fast rather than small.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(screen.width), png_uint_32(screen.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < screen.height; ++y) {
      for (int x = 0; x < screen.width; ++x) {
        const uint32_t p = screen.at(x, y);
        // Each 0x00RRGGBB pixel becomes three bytes: 0x00336699 gives 0x33, 0x66, 0x99.
        row[size_t(x) * 3] = png_byte(p >> 16);
        row[size_t(x) * 3 + 1] = png_byte(p >> 8);
        row[size_t(x) * 3 + 2] = png_byte(p);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  // Called on both paths; libpng accepts the pointers null when a struct was not created.
  png_destroy_write_struct(&png, &info);
  // A failing fclose also fails the write, since buffered data may not have reached the file.
  ok = std::fclose(file) == 0 && ok;
  std::error_code error;
  if (ok) std::filesystem::rename(own, path, error);
  // A failed write or rename leaves no temporary file behind.
  if (!ok || error) std::filesystem::remove(own, error);
  return ok && !error;
}

bool XKeepScreen(const std::string& display, const std::filesystem::path& path) {
  return XKeepPNG(XGrabScreen(display), path);
}

bool XKeepScreenArea(const std::string& display, int left, int top, int width, int height,
                     const std::filesystem::path& path) {
  return XKeepPNG(XScreenArea(display, left, top, width, height), path);
}

bool XMovePointer(const std::string& display, int x, int y) {
  // --sync makes xdotool wait until the pointer has arrived; a zero result from Run counts as
  // success.
  return Run("DISPLAY=" + display + " xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y)) == 0;
}

bool XClick(const std::string& display, int x, int y) {
  // Button 1 is clicked where the pointer was just moved, and nothing is clicked if the move
  // failed.
  return XMovePointer(display, x, y) && Run("DISPLAY=" + display + " xdotool click 1") == 0;
}

bool XCoverBriefly(const std::string& display, int left, int top, int width, int height) {
  XConnection x(display);
  if (!x.dpy) return false;
  XSetWindowAttributes attributes{};
  // Override-redirect keeps the window manager from framing or placing the cover, so it stands
  // exactly over the rectangle.
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(x.dpy, DefaultScreen(x.dpy));
  const Window cover = XCreateWindow(x.dpy, DefaultRootWindow(x.dpy), left, top, unsigned(width), unsigned(height), 0,
                                     CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                     &attributes);
  XMapRaised(x.dpy, cover);
  // The first sync makes the cover appear before it is destroyed; the second makes its removal,
  // and the exposures under it, happen before this returns.
  XSync(x.dpy, False);
  XDestroyWindow(x.dpy, cover);
  XSync(x.dpy, False);
  return true;
}

XOtherProgramWindow::XOtherProgramWindow(const std::string& display, const std::string& name, int left, int top, int width,
                                         int height) {
  // A connection of its own that stays open for the object's lifetime, since the window lives only
  // as long as its connection.
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return;
  mDisplay = dpy;
  XSetWindowAttributes attributes{};
  attributes.background_pixel = WhitePixel(dpy, DefaultScreen(dpy));
  // StructureNotifyMask is what lets MapNotify reach this connection, which the wait below relies
  // on.
  attributes.event_mask = StructureNotifyMask;
  const Window window = XCreateWindow(dpy, DefaultRootWindow(dpy), left, top, unsigned(width), unsigned(height), 0,
                                      CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  mWindow = window;
  XStoreName(dpy, window, name.c_str());
  // Where it was asked to stand, as a program that places its own window asks.
  XSizeHints hints{};
  // USPosition with StaticGravity asks that (left, top) be the client area's own position, not its
  // frame's.
  hints.flags = USPosition | PWinGravity;
  hints.x = left;
  hints.y = top;
  hints.win_gravity = StaticGravity;
  XSetWMNormalHints(dpy, window, &hints);
  XMapRaised(dpy, window);
  WaitUntil([&] {
    XEvent event;
    while (XCheckTypedWindowEvent(dpy, window, MapNotify, &event)) mShown = true;
    return mShown;
  });
  XSync(dpy, False);
}

XOtherProgramWindow::~XOtherProgramWindow() {
  // mDisplay is held as void* so that the header needs no Xlib; it is null only when the display
  // could not be opened.
  auto* dpy = static_cast<Display*>(mDisplay);
  if (!dpy) return;
  XDestroyWindow(dpy, mWindow);
  XCloseDisplay(dpy);
}

XCursorImage XShownCursor(const std::string& display) {
  XCursorImage out;
  XConnection x(display);
  if (!x.dpy) return out;
  // Needs the XFixes extension; a null image gives an empty result.
  XFixesCursorImage* image = XFixesGetCursorImage(x.dpy);
  if (!image) return out;
  out.width = image->width;
  out.height = image->height;
  out.hotX = image->xhot;
  out.hotY = image->yhot;
  // XFixes hands each pixel as an unsigned long carrying 0xAARRGGBB; only the low 32 bits are
  // kept.
  for (int i = 0; i < out.width * out.height; ++i) out.pixels.push_back(uint32_t(image->pixels[i]));
  XFree(image);
  return out;
}

bool XSendToWindow(const std::string& display, unsigned long window) {
  XConnection x(display);
  if (!x.dpy) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x.dpy, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // With NoEventMask the message goes to the client that created the window. Its data stays zero,
  // and WM_PROTOCOLS names no protocol in it.
  XSendEvent(x.dpy, window, False, NoEventMask, &event);
  XSync(x.dpy, False);
  return true;
}

namespace {

// The deepest window under a point of the screen that says it takes drops (XdndAware).
Window DropTargetAt(Display* dpy, int x, int y) {
  Window at = DefaultRootWindow(dpy), child = 0, found = 0;
  int localX = 0, localY = 0;
  // Each step translates the root point into the current window and descends into the child under
  // it, until no child is under the point.
  while (XTranslateCoordinates(dpy, DefaultRootWindow(dpy), at, x, y, &localX, &localY, &child) && child) {
    at = child;
    // The deepest window that carries XdndAware is kept, even when windows below it on the path
    // lack it.
    if (HasProperty(dpy, at, "XdndAware")) found = at;
  }
  return found;
}

// "file://" URIs, each character that is not plain escaped.
std::string UriList(const std::vector<std::string>& paths) {
  std::string list;
  for (const std::string& path : paths) {
    list += "file://";
    for (unsigned char c : path) {
      if (std::isalnum(c) || std::strchr("/-._~", c)) {
        list += char(c);
      } else {
        char escaped[4];
        // Three characters and the terminating null fill the four bytes exactly.
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        list += escaped;
      }
    }
    list += "\r\n";
  }
  return list;
}

}  // namespace

bool XDropFiles(const std::string& display, int x, int y, const std::vector<std::string>& paths, double seconds) {
  // The pointer is moved to the drop point first, as a real drag would leave it.
  if (!XMovePointer(display, x, y)) return false;
  XConnection c(display);
  if (!c.dpy) return false;
  Display* dpy = c.dpy;
  const auto atom = [dpy](const char* name) { return XInternAtom(dpy, name, False); };
  const Atom selection = atom("XdndSelection"), uriList = atom("text/uri-list");
  const Window target = DropTargetAt(dpy, x, y);
  if (!target) return false;
  // An unmapped 1x1 window stands in as the source; owning XdndSelection sends the target's
  // requests for the data to this connection.
  const Window source = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(dpy, selection, source, CurrentTime);
  const auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    // XDND puts the source window in the first data item of every message.
    event.xclient.data.l[0] = long(source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(dpy, target, False, NoEventMask, &event);
    XFlush(dpy);
  };
  constexpr long kVersion = 5;
  // The protocol version goes in the top byte of the second item, and the one offered type goes in
  // the third.
  send("XdndEnter", kVersion << 24, long(uriList), None, None);
  // The root position packs x into the high 16 bits and y into the low: (100, 50) gives 6553650.
  // Copy is the action asked for.
  send("XdndPosition", 0, (long(x) << 16) | long(y & 0xFFFF), CurrentTime, long(atom("XdndActionCopy")));
  const std::string list = UriList(paths);
  bool accepted = false, dropped = false, finished = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The loop ends on XdndFinished, on a refusal or when the time is up, polling every 20 ms while
  // nothing is pending.
  while (!finished && std::chrono::steady_clock::now() < end) {
    if (!XPending(dpy)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    XEvent event;
    XNextEvent(dpy, &event);
    if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus")) {
      // Bit 0 of the status's second item says whether the target will take the drop; a refusal
      // ends the drag.
      accepted = (event.xclient.data.l[1] & 1) != 0;
      if (!accepted) break;
      // XdndDrop is sent on the first accepting status only; later status messages do not repeat
      // it.
      if (!dropped) send("XdndDrop", 0, CurrentTime, None, None);
      dropped = true;
    } else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndFinished")) {
      finished = true;
    } else if (event.type == SelectionRequest) {
      // The target asks for the files.
      const XSelectionRequestEvent& request = event.xselectionrequest;
      XEvent answer{};
      answer.xselection.type = SelectionNotify;
      answer.xselection.requestor = request.requestor;
      answer.xselection.selection = request.selection;
      answer.xselection.target = request.target;
      answer.xselection.time = request.time;
      // A request for any type but text/uri-list is answered with property None, which refuses it.
      answer.xselection.property = None;
      if (request.target == uriList) {
        XChangeProperty(dpy, request.requestor, request.property, uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
        answer.xselection.property = request.property;
      }
      XSendEvent(dpy, request.requestor, False, NoEventMask, &answer);
      XFlush(dpy);
    }
  }
  XDestroyWindow(dpy, source);
  XSync(dpy, False);
  // Success needs both an accepting status and XdndFinished within the time given.
  return accepted && finished;
}

}  // namespace wxtest
