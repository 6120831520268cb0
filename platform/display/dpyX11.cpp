#include "display/dpyX11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <vector>

#include "display/dpyIcon.h"
#include "display/dpySDLCalls.h"
#include "toolbox/QuitSignals.h"

namespace {

#define WX_X11_CALLS(X)                                                                                          \
  X(XSetErrorHandler) X(XSetIOErrorHandler) X(XGetErrorText) X(XInternAtom) X(XChangeProperty) X(XGetWindowProperty) \
  X(XSetTransientForHint) X(XDeleteProperty) X(XAllocSizeHints) X(XGetWMNormalHints) X(XSetWMNormalHints) X(XFree)   \
  X(XMoveWindow) X(XRaiseWindow) X(XGetWindowAttributes) X(XSetInputFocus) X(XSendEvent) X(XSync) X(XFlush)    \
  X(XSetIOErrorExitHandler) X(XPutBackEvent)
struct XCalls {
  WX_X11_CALLS(WX_LAZY_CALL)
};

const XCalls* X11() {
  static XCalls calls;
  static LazyLibrary library(WX_X11_SONAME, "The X window system");
  return library.Load([](LazyLibrary& library) { return true WX_X11_CALLS(WX_LAZY_FIND); }) ? &calls : nullptr;
}

// The last windows destroyed; a request still under way when one went names only these.
constexpr size_t kRemembered = 256;
std::deque<XID>& Destroyed() {
  static auto* ids = new std::deque<XID>;
  return *ids;
}

void NoteDestroyed(XID window) {
  std::deque<XID>& ids = Destroyed();
  ids.push_back(window);
  if (ids.size() > kRemembered) ids.pop_front();
}

// The windows the program made and has not destroyed, and those of them another program
// destroyed; kept to the process's end, when the screen's last windows go.
std::vector<XID>& Made() {
  static auto* ids = new std::vector<XID>;
  return *ids;
}
std::vector<XID>& Gone() {
  static auto* ids = new std::vector<XID>;
  return *ids;
}
// The icon's values sent in one request at most: Xlib copies a larger one through its buffer
// a part at a time, and once the connection is lost it can no longer empty that buffer.
constexpr size_t kIconPart = 2048;

XErrorHandler gPrevious = nullptr;
// While set, errors are only counted: a look at another client's window, which may go at any time.
bool gQuiet = false;
int gQuietErrors = 0;

// Whether a SIGTERM sent to the process reaches the event loop as a quit request.
bool QuitSignalsTaken() {
  struct sigaction term {};
  return QSDescriptor() >= 0 && sigaction(SIGTERM, nullptr, &term) == 0 && term.sa_handler != SIG_IGN;
}

// Another program destroyed a window of the program (an error names one that the program
// still holds): nothing can be shown in it any more, so the program quits as asked, what it
// was doing finished and written; the requests about the window are ignored from then on.
bool DestroyedByAnother(XID window) {
  auto made = std::find(Made().begin(), Made().end(), window);
  if (made == Made().end()) return false;
  Made().erase(made);
  Gone().push_back(window);
  NoteDestroyed(window);
  std::fprintf(stderr, "%s: window 0x%lx was destroyed by another program; quitting.\n", program_invocation_short_name,
               window);
  if (QuitSignalsTaken()) kill(getpid(), SIGTERM);
  return true;
}

int OnError(Display* display, XErrorEvent* error) {
  if (gQuiet) {
    ++gQuietErrors;
    return 0;
  }
  const bool aboutWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
  const auto& ids = Destroyed();
  if (aboutWindow && (std::find(ids.begin(), ids.end(), error->resourceid) != ids.end() || DestroyedByAnother(error->resourceid))) {
    char text[128] = "";
    X11()->XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error ignored: %s (request %d) about window 0x%lx, already closed\n", text,
                 error->request_code, error->resourceid);
    return 0;
  }
  return gPrevious ? gPrevious(display, error) : 0;
}

std::atomic<bool> gLost{false};

// The display went away: the program quits as SIGTERM has it quit (what it was doing is
// finished and written), the calls on the dead connection returning at once meanwhile; a
// program without the quit road ends here.
int OnConnectionLost(Display* display) {
  char message[256];
  const int length = std::snprintf(message, sizeof message, "%s: the display %s went away; ending.\n",
                                   program_invocation_short_name, display ? DisplayString(display) : "");
  if (length > 0) (void)!write(STDERR_FILENO, message, std::min<size_t>(size_t(length), sizeof message - 1));
  if (!QuitSignalsTaken()) _exit(1);
  if (!gLost.exchange(true)) kill(getpid(), SIGTERM);
  return 0;
}

// Instead of Xlib's exit after the loss. A wait for a window's mapping or unmapping (SDL's
// show and hide) would read the dead connection for good: each living window gets both, and
// the wait ends.
void GoOnWithoutDisplay(Display* display, void*) {
  for (XID window : Made())
    for (int type : {MapNotify, UnmapNotify}) {
      XEvent event{};
      event.type = type;
      event.xmap.display = display;
      event.xmap.event = window;
      event.xmap.window = window;
      X11()->XPutBackEvent(display, &event);
    }
}

// The display of a window on X, null once the connection is lost: nothing more is asked of it.
Display* XDisplayOf(SDL_Window* window, Window* xwindow) {
  if (gLost) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !Sdl().SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !X11()) return nullptr;
  if (xwindow) *xwindow = info.info.x11.window;
  return info.info.x11.display;
}

Atom Intern(Display* display, const char* name) { return X11()->XInternAtom(display, name, False); }

// The one window a property of type WINDOW names, 0 when there is none.
Window WindowProperty(Display* display, Window window, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  Window found = 0;
  if (X11()->XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &value) ==
          Success &&
      value && format == 32 && count == 1)
    found = *reinterpret_cast<Window*>(value);
  if (value) X11()->XFree(value);
  return found;
}

// A window manager runs when the root names its check window and that window names itself.
bool WindowManagerRuns(Display* display) {
  const Atom check = Intern(display, "_NET_SUPPORTING_WM_CHECK");
  const Window named = WindowProperty(display, DefaultRootWindow(display), check);
  if (!named || gLost) return false;
  X11()->XSync(display, False);
  gQuiet = true;
  gQuietErrors = 0;
  const bool itself = WindowProperty(display, named, check) == named;
  X11()->XSync(display, False);
  gQuiet = false;
  return itself && gQuietErrors == 0;
}

void SetAtoms(Display* display, Window window, const char* property, const std::vector<Atom>& atoms) {
  X11()->XChangeProperty(display, window, Intern(display, property), XA_ATOM, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
}

// _NET_WM_ICON holds 32-bit values in the longs Xlib passes for format 32: sent in parts, each
// into a buffer emptied first.
void SetIcon(Display* display, Window window) {
  static const std::vector<unsigned long> values(DpyProgramIcon().begin(), DpyProgramIcon().end());
  const Atom icon = values.empty() ? None : Intern(display, "_NET_WM_ICON");
  for (size_t at = 0; at < values.size(); at += kIconPart) {
    X11()->XFlush(display);
    if (gLost) return;
    X11()->XChangeProperty(display, window, icon, XA_CARDINAL, 32, at == 0 ? PropModeReplace : PropModeAppend,
                           reinterpret_cast<const unsigned char*>(values.data() + at),
                           int(std::min(kIconPart, values.size() - at)));
  }
}

}  // namespace

void DpyWatchXErrors() {
  const XCalls* calls = X11();
  if (!calls) return;
  // SDL puts back the handler it found when it lets the screen go: installed again with
  // every screen, and never chained to itself.
  const XErrorHandler previous = calls->XSetErrorHandler(OnError);
  if (previous != OnError) gPrevious = previous;
  calls->XSetIOErrorHandler(OnConnectionLost);
}

void DpyForgetXWindow(SDL_Window* window) {
  Window xwindow = 0;
  if (!XDisplayOf(window, &xwindow)) return;
  std::erase(Made(), xwindow);
  NoteDestroyed(xwindow);
}

bool DpyXWindowGone(SDL_Window* window) {
  Window xwindow = 0;
  return XDisplayOf(window, &xwindow) && std::find(Gone().begin(), Gone().end(), xwindow) != Gone().end();
}

bool DpyXWindowThere(SDL_Window* window) {
  Window xwindow = 0;
  Display* display = XDisplayOf(window, &xwindow);
  if (!display) return true;
  // What earlier requests met is heard first.
  X11()->XSync(display, False);
  gQuiet = true;
  XWindowAttributes attributes;
  const bool there = X11()->XGetWindowAttributes(display, xwindow, &attributes) != 0;
  X11()->XSync(display, False);
  gQuiet = false;
  if (!there) DestroyedByAnother(xwindow);
  return !DpyXWindowGone(window);
}

bool DpyXWindowsGone() { return !Gone().empty(); }

int DpyXConnectionFd(SDL_Window* window) {
  Display* display = XDisplayOf(window, nullptr);
  return display ? ConnectionNumber(display) : -1;
}

void DpyXDescribeWindow(SDL_Window* window, DpyWindowKind kind, bool modal, bool listed) {
  Window xwindow = 0;
  Display* display = XDisplayOf(window, &xwindow);
  if (!display) return;
  // Before any request that may find the connection gone.
  X11()->XSetIOErrorExitHandler(display, GoOnWithoutDisplay, nullptr);
  Made().push_back(xwindow);
  if (DpyUnmanaged(kind)) return;
  // Window managers keep a dialog of another window out of their taskbar.
  const char* type = kind == DpyWindowKind::Dialog && listed ? "_NET_WM_WINDOW_TYPE_NORMAL"
                     : kind == DpyWindowKind::Dialog         ? "_NET_WM_WINDOW_TYPE_DIALOG"
                     : kind == DpyWindowKind::Utility        ? "_NET_WM_WINDOW_TYPE_UTILITY"
                                                             : nullptr;
  if (type) SetAtoms(display, xwindow, "_NET_WM_WINDOW_TYPE", {Intern(display, type)});
  // Read by a window manager when the window is first shown; the program's windows are all
  // modal or not for as long as they live.
  if (modal && !gLost) SetAtoms(display, xwindow, "_NET_WM_STATE", {Intern(display, "_NET_WM_STATE_MODAL")});
  XSizeHints* hints = gLost ? nullptr : X11()->XAllocSizeHints();
  if (hints) {
    long supplied = 0;
    X11()->XGetWMNormalHints(display, xwindow, hints, &supplied);
    hints->win_gravity = StaticGravity;
    hints->flags |= PWinGravity;
    if (!gLost) X11()->XSetWMNormalHints(display, xwindow, hints);
    X11()->XFree(hints);
  }
  if (!gLost) SetIcon(display, xwindow);
  if (!gLost) X11()->XFlush(display);
}

bool DpyXConnectionLost() { return gLost; }

void DpyXSetOwner(SDL_Window* window, SDL_Window* owner) {
  Window xwindow = 0, xowner = 0;
  Display* display = XDisplayOf(window, &xwindow);
  if (!display) return;
  if (owner && XDisplayOf(owner, &xowner))
    X11()->XSetTransientForHint(display, xwindow, xowner);
  else
    X11()->XDeleteProperty(display, xwindow, XA_WM_TRANSIENT_FOR);
  X11()->XFlush(display);
}

bool DpyXMoveWindow(SDL_Window* window, int x, int y) {
  Window xwindow = 0;
  Display* display = XDisplayOf(window, &xwindow);
  if (!display) return false;
  X11()->XMoveWindow(display, xwindow, x, y);
  X11()->XFlush(display);
  return true;
}

void DpyXPlaceWithdrawn(SDL_Window* window, int x, int y) {
  Window xwindow = 0;
  Display* display = XDisplayOf(window, &xwindow);
  if (!display) return;
  XWindowAttributes attributes;
  if (!X11()->XGetWindowAttributes(display, xwindow, &attributes) || attributes.map_state != IsUnmapped) return;
  if (attributes.x != x || attributes.y != y) X11()->XMoveWindow(display, xwindow, x, y);
  X11()->XFlush(display);
}

bool DpyXRaiseWindow(SDL_Window* window) {
  Window xwindow = 0;
  Display* display = XDisplayOf(window, &xwindow);
  if (!display) return false;
  X11()->XRaiseWindow(display, xwindow);
  X11()->XFlush(display);
  return true;
}

namespace {

// Focus through the window manager where one runs (`managed`), else directly. The window
// manager is asked also before it has framed the window, or while it keeps the window
// minimised: it shows and activates the window then, and no later request would come.
void FocusOn(Display* display, Window xwindow, bool managed) {
  if (managed) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xwindow;
    event.xclient.message_type = Intern(display, "_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // asked by an application
    event.xclient.data.l[1] = CurrentTime;
    X11()->XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
  } else {
    XWindowAttributes attributes;
    if (X11()->XGetWindowAttributes(display, xwindow, &attributes) && attributes.map_state == IsViewable)
      X11()->XSetInputFocus(display, xwindow, RevertToParent, CurrentTime);
  }
  X11()->XFlush(display);
}

}  // namespace

void DpyXFocusWindow(SDL_Window* window) {
  Window xwindow = 0;
  if (Display* display = XDisplayOf(window, &xwindow)) FocusOn(display, xwindow, WindowManagerRuns(display));
}

void DpyXKeepFocus(SDL_Window* focused) {
  Window xwindow = 0;
  Display* display = XDisplayOf(focused, &xwindow);
  if (display && !WindowManagerRuns(display)) FocusOn(display, xwindow, false);
}
