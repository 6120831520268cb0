// The private X screen seen from outside the program, as a user sees it: the top-level
// windows in their stacking order, the pixels, and clicks and pointer moves (xdotool).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace wxtest {

struct XTopWindow {
  unsigned long id = 0;
  std::string name;  // empty for a window without a name (a help tag)
  int left = 0, top = 0, width = 0, height = 0;
};

// The mapped top-level windows of the screen `display` (":N") that reach onto it, bottom to
// top: under a window manager, the client window inside each frame, where it stands.
std::vector<XTopWindow> XMappedWindows(const std::string& display);
// True when a window manager runs on the screen (it names its check window on the root).
bool XWindowManagerRuns(const std::string& display);
// True when the server repeats a key held down.
bool XKeysRepeat(const std::string& display);
// Keys held down are no longer repeated.
void XStopKeyRepeat(const std::string& display);
// The part of the screen a window manager leaves to windows, panels aside (_NET_WORKAREA);
// the whole screen, or zeros, where none says so.
struct XArea {
  int x = 0, y = 0, width = 0, height = 0;
};
XArea XWorkArea(const std::string& display);
// The window a window manager names active (_NET_ACTIVE_WINDOW), 0 for none.
unsigned long XActiveWindow(const std::string& display);
// The states a window manager gives the window (its _NET_WM_STATE: "_NET_WM_STATE_HIDDEN"...).
std::vector<std::string> XWindowStates(const std::string& display, unsigned long window);
// Whether the window is unmapped and iconic (ICCCM WM_STATE): a window manager minimised it.
bool XWindowMinimised(const std::string& display, unsigned long window);
// Asks the window manager to minimise the window, as its minimise button does (ICCCM); true
// once the window is minimised.
bool XMinimise(const std::string& display, unsigned long window);
// Asks the window manager to close the window, as its close button does (_NET_CLOSE_WINDOW
// from a pager, as `wmctrl -c` sends it: the window manager asks the window's program).
bool XCloseWindow(const std::string& display, unsigned long window);
// Asks the window manager to put the window's client area at (x, y) of the screen, as a pager
// moves it (_NET_MOVERESIZE_WINDOW).
bool XMoveByWindowManager(const std::string& display, unsigned long window, int x, int y);
// Asks the window manager to activate the window, as a taskbar does (_NET_ACTIVE_WINDOW
// from a pager); true once it names the window active, or `orInstead`, which the window's
// program may give the keys in its place (a modal alert over it).
bool XActivate(const std::string& display, unsigned long window, unsigned long orInstead = 0);
// The window's _NET_WM_ICON: for each picture, its width, its height and its pixels
// (0xAARRGGBB); empty when it has none.
std::vector<uint32_t> XWindowIcon(const std::string& display, unsigned long window);

// The rectangles of the window's shape (its bounding region, from its top left): the whole
// window where it has no shape of its own.
std::vector<XArea> XWindowShape(const std::string& display, unsigned long window);

// The screen's pixels, 0x00RRGGBB, row by row.
struct XPixels {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
XPixels XGrabScreen(const std::string& display);
// The part of the screen from (left, top), width x height, cut to the screen; empty where none
// of it is on the screen.
XPixels XScreenArea(const std::string& display, int left, int top, int width, int height);
// Keeps the picture as a PNG for a person to look at.
bool XKeepPNG(const XPixels& screen, const std::filesystem::path& path);
// The whole screen as a PNG. Read from the root window alone: a dump that walks the windows
// (xwd) fails when one of them goes away meanwhile.
bool XKeepScreen(const std::string& display, const std::filesystem::path& path);
// That part of the screen as a PNG.
bool XKeepScreenArea(const std::string& display, int left, int top, int width, int height,
                     const std::filesystem::path& path);

// Real pointer input through the XTEST extension.
bool XMovePointer(const std::string& display, int x, int y);
bool XClick(const std::string& display, int x, int y);

// Another program's window stands over the rectangle and goes again, as when a user
// passes a window over the program's: what was under it must be drawn again.
bool XCoverBriefly(const std::string& display, int left, int top, int width, int height);

// Another program's ordinary window, named `name`, put over the rectangle as a newly opened
// program's window is; it stays until this goes.
class XOtherProgramWindow {
 public:
  XOtherProgramWindow(const std::string& display, const std::string& name, int left, int top, int width, int height);
  ~XOtherProgramWindow();
  // False when the display could not be opened or the window did not show.
  bool ok() const { return mShown; }
  XOtherProgramWindow(const XOtherProgramWindow&) = delete;
  XOtherProgramWindow& operator=(const XOtherProgramWindow&) = delete;

 private:
  void* mDisplay = nullptr;
  unsigned long mWindow = 0;
  bool mShown = false;
};

// The cursor the screen shows, 0xAARRGGBB, row by row.
struct XCursorImage {
  int width = 0, height = 0, hotX = 0, hotY = 0;
  std::vector<uint32_t> pixels;
};
XCursorImage XShownCursor(const std::string& display);

// Sends an empty client message to `window` on a connection of its own and waits for the
// server's answer; false when the display cannot be opened.
bool XSendToWindow(const std::string& display, unsigned long window);

// Drags the files from another program and drops them at a point of the screen, as a file
// manager does (XDND: the pointer moved there through XTEST, the files offered as
// text/uri-list to the window there that takes drops). True once that window said it took
// them, within `seconds`.
bool XDropFiles(const std::string& display, int x, int y, const std::vector<std::string>& paths, double seconds = 30);

}  // namespace wxtest
