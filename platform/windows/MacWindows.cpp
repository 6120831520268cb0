// The Window Manager: the window list front to back, window regions in global
// coordinates, update regions, and the display kept in step with every change.
//
// Standard windows have a title bar above their content (the screen's own frame shows it
// with a display). Custom windows take both regions from their definition procedure.
#include "windows/MacWindows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/Display.h"
#include "quickdraw/QDOffscreen.h"
#include "quickdraw/qdPort.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/TextConvert.h"
#include "windows/wmEventLink.h"

// One window record per window, made with new in Create and freed in DisposeWindow; its port
// points back to it through port->window. Every geometry change recomputes structure and
// contentRgn through ComputeRegions, and then Sync reports the new state to the display.
struct OpaqueWindowPtr {
  GrafPtr port = nullptr;
  WindowClass windowClass = kDocumentWindowClass;
  WindowAttributes attributes = 0;
  WindowDefProcPtr defProc = nullptr;
  Rect content = {0, 0, 0, 0};   // global
  // MoveWindow offsets it along with content, SizeWindow resets it to the new content, and
  // MovedByScreen rebuilds it at the new top-left with its size kept.
  Rect expanded = {0, 0, 0, 0};  // content before a collapse
  bool visible = false;
  bool hilited = false;
  bool collapsed = false;
  // Only a visible window can be marked, and ShowWindow clears it; FindWindow skips a marked
  // window.
  bool minimised = false;  // by the screen (a window manager), while the program shows it
  qdRegion structure;  // global
  qdRegion contentRgn;
  // Kept in global coordinates. The Inval and Valid calls and BeginUpdate convert between this and
  // the port's local coordinates with PortOffset.
  qdRegion update;     // global
  // BeginUpdate allocates it on first use and saves the port's visRgn in it; EndUpdate copies it
  // back; DisposeWindow disposes it.
  RgnHandle savedVis = nullptr;
  Str255 title = {0};
  bool menu = false;            // a popup menu's list
  // Taken from the front window when the window is created; when the owner is disposed, its own
  // owner takes its place.
  WindowRef owner = nullptr;    // dialogs and floating windows: the window that opened them
};

namespace {

constexpr int kTitleBar = 22;
constexpr int kSmallTitleBar = 16;
// Both boxes sit 8 pixels in from the ends of the title bar: the close box at the left end, the
// collapse box at the right.
constexpr int kBoxSize = 12;  // close and collapse boxes in the title bar

// A function-local static, so the list exists before its first use. It is ordered front to back:
// the first entry is the frontmost window, hidden ones included.
std::vector<WindowRef>& Windows() {
  static std::vector<WindowRef> list;
  return list;
}

// A linear search. Every public entry below checks a WindowRef with this, so null or disposed
// windows are turned away.
bool Known(WindowRef w) { return w && std::find(Windows().begin(), Windows().end(), w) != Windows().end(); }

// Menus and help tags stand above dialogs and alerts, which stand above floating windows,
// which float above the rest: a prompt is never hidden under a palette of its own run. A
// window comes to the front of its own layer only.
int Layer(const OpaqueWindowPtr& w) {
  if (w.menu) return 3;
  switch (w.windowClass) {
    case kHelpWindowClass: return 3;
    case kAlertWindowClass:
    case kMovableAlertWindowClass:
    case kModalWindowClass:
    case kMovableModalWindowClass: return 2;
    case kFloatingWindowClass:
    case kUtilityWindowClass: return 1;
    default: return 0;
  }
}

// Inserts before the first window whose layer is not above its own, so the window goes in front of
// its layer and behind every higher one. Example: with [menu(3), dialog(2), document(0)], a
// floating window (1) is put before the document, at index 2. This relies on the list already
// running from higher layers to lower.
void PutAtFrontOfLayer(WindowRef w) {
  std::erase(Windows(), w);
  auto at = std::find_if(Windows().begin(), Windows().end(), [&](WindowRef other) { return Layer(*other) <= Layer(*w); });
  Windows().insert(at, w);
}

// A height of zero makes TitleBar an empty strip, so those classes have no drag area, close box or
// collapse box.
int TitleHeight(const OpaqueWindowPtr& w) {
  switch (w.windowClass) {
    case kFloatingWindowClass:
    case kUtilityWindowClass: return kSmallTitleBar;
    case kModalWindowClass:
    case kAlertWindowClass:
    case kPlainWindowClass:
    case kHelpWindowClass: return 0;
    default: return kTitleBar;
  }
}

// The strip directly above the content, with the same left and right edges.
Rect TitleBar(const OpaqueWindowPtr& w) {
  return Rect{static_cast<SInt16>(w.content.top - TitleHeight(w)), w.content.left, w.content.top, w.content.right};
}

// Puts v in the high 16 bits and h in the low 16. Masking h keeps a negative h from filling the
// high half: h = -1, v = 2 gives 0x0002FFFF.
long PackedPoint(Point p) { return (static_cast<long>(p.v) << 16) | (p.h & 0xFFFF); }

// Regions from the definition procedure, or the standard frame.
void ComputeRegions(OpaqueWindowPtr& w) {
  // One region handle serves both queries. It is emptied between them, so the content answer holds
  // only what the procedure writes for it.
  if (w.defProc) {
    RgnHandle rgn = NewRgn();
    GetWindowRegionRec rec{rgn, kWindowStructureRgn};
    w.defProc(0, &w, kWindowMsgGetRegion, reinterpret_cast<long>(&rec));
    w.structure = qdRegionOf(rgn);
    rec.regionCode = kWindowContentRgn;
    SetEmptyRgn(rgn);
    w.defProc(0, &w, kWindowMsgGetRegion, reinterpret_cast<long>(&rec));
    w.contentRgn = qdRegionOf(rgn);
    DisposeRgn(rgn);
    return;
  }
  // The standard frame is content plus title bar, grown by one pixel on every side for the border.
  // Example: document content {100,50,300,250} gives a top of 78, then {77,49,301,251}.
  Rect frame = w.content;
  frame.top = static_cast<SInt16>(frame.top - TitleHeight(w));
  InsetRect(&frame, -1, -1);
  // A collapsed standard window has no content region, and its structure is only the title bar.
  // For a class with no title bar, that structure is empty.
  w.contentRgn = w.collapsed ? qdRegion() : qdRegion::FromRect(w.content);
  w.structure = w.collapsed ? qdRegion::FromRect(TitleBar(w)) : qdRegion::FromRect(frame);
}

bool IsModal(const OpaqueWindowPtr& w) {
  return w.windowClass == kAlertWindowClass || w.windowClass == kMovableAlertWindowClass ||
         w.windowClass == kModalWindowClass || w.windowClass == kMovableModalWindowClass;
}

bool Floats(const OpaqueWindowPtr& w) { return w.windowClass == kFloatingWindowClass || w.windowClass == kUtilityWindowClass; }

// The menu flag is tested first because menu windows are made with the plain class.
DpyWindowKind KindOf(const OpaqueWindowPtr& w) {
  if (w.menu) return DpyWindowKind::PopupMenu;
  if (w.windowClass == kHelpWindowClass) return DpyWindowKind::Tooltip;
  if (IsModal(w)) return DpyWindowKind::Dialog;
  if (Floats(w)) return DpyWindowKind::Utility;
  return DpyWindowKind::Normal;
}

// Sends the whole state on every change. Only custom windows send a shape, a copy of the structure
// region that is disposed once the display has it.
void Sync(WindowRef w) {
  DpyWindowState state;
  state.content = w->content;
  state.frameless = w->defProc != nullptr;
  state.kind = KindOf(*w);
  state.owner = w->owner;
  state.modal = IsModal(*w);
  state.listed = (w->attributes & kWindowInWindowMenuAttribute) != 0;
  state.visible = w->visible;
  RgnHandle shape = nullptr;
  if (state.frameless) {
    shape = NewRgn();
    qdStoreRegion(shape, w->structure);
    state.shape = shape;
  }
  PStringToUTF8(w->title, &state.titleUTF8);
  DpyCurrent().WindowChanged(w, state);
  DisposeRgn(shape);
}

// The display gets the list order, front to back, with each WindowRef used as its window ID.
void Restack() {
  std::vector<DpyWindowID> ids(Windows().begin(), Windows().end());
  DpyCurrent().Restack(ids);
}

// Hidden windows are not presented; their pixels reach the screen when they are drawn after
// ShowWindow.
void Present(WindowRef w) {
  if (w->visible) DpyCurrent().Present(w, GetPortPixMap(w->port));
}

// Global <-> the window port's local coordinates.
Point PortOffset(WindowRef w) {
  // Adding the offset to a local point gives the global one. Example: content top-left (v 100, h
  // 50) with a portRect top-left of (0,0) gives v = 100, h = 50.
  return Point{static_cast<SInt16>(w->content.top - w->port->portRect.top), static_cast<SInt16>(w->content.left - w->port->portRect.left)};
}

// Help tags and menus are never the front window: they take no activation.
WindowRef FrontVisible() {
  // Menu windows are skipped through kWindowNoActivatesAttribute, which wmCreateMenuWindow gives
  // them.
  for (WindowRef w : Windows())
    if (w->visible && w->windowClass != kHelpWindowClass && !(w->attributes & kWindowNoActivatesAttribute)) return w;
  return nullptr;
}

void SetActive(WindowRef w, bool active) {
  // Returns at once when nothing changes, so repeated calls post no extra activate events.
  if (!w || w->hilited == active) return;
  w->hilited = active;
  evPostActivate(w, active);
  if (active && w->visible) DpyCurrent().Focus(w);
}

OSStatus Create(WindowDefProcPtr defProc, WindowClass windowClass, WindowAttributes attributes, const Rect* bounds,
                WindowRef* out, bool menu = false) {
  // *out is cleared before any further step, so every failure after this leaves it null.
  if (!out || !bounds) return paramErr;
  *out = nullptr;
  wmEnsureDisplay();
  int width = bounds->right - bounds->left, height = bounds->bottom - bounds->top;
  OSErr err;
  // Its pixels are made when first drawn or shown: a window built and never shown costs none.
  GrafPtr port = qdNewPort(qdPortKind::Window, 32, Rect{0, 0, static_cast<SInt16>(height), static_cast<SInt16>(width)}, nullptr,
                           false, &err, true);
  if (!port) return err;
  // Owned by the window list from here until DisposeWindow deletes it.
  auto w = new OpaqueWindowPtr;
  w->port = port;
  port->window = w;
  w->windowClass = windowClass;
  w->attributes = attributes;
  w->defProc = defProc;
  w->content = *bounds;
  w->expanded = *bounds;
  w->menu = menu;
  // Dialogs, alerts and floating windows belong to the window the user was working in.
  if (IsModal(*w) || Floats(*w)) w->owner = FrontVisible();
  // A new window opens in front: the user has just asked for it.
  PutAtFrontOfLayer(w);
  // The procedure is initialised before regions are computed, because ComputeRegions asks it for
  // them.
  if (defProc) {
    defProc(0, w, kWindowMsgInitialize, 0);
    UInt32 features = 0;
    defProc(0, w, kWindowMsgGetFeatures, reinterpret_cast<long>(&features));
  }
  ComputeRegions(*w);
  // The window starts hidden; ShowWindow makes it visible and restacks the display.
  Sync(w);
  *out = w;
  return noErr;
}

// The display's hook for a window the user moved with the screen's frame. Unknown IDs are ignored,
// and unlike MoveWindow it calls neither Sync nor Restack.
void MovedByScreen(DpyWindowID id, Point topLeft) {
  auto w = static_cast<WindowRef>(const_cast<void*>(id));
  if (!Known(w)) return;
  const SInt16 dh = static_cast<SInt16>(topLeft.h - w->content.left), dv = static_cast<SInt16>(topLeft.v - w->content.top);
  OffsetRect(&w->content, dh, dv);
  // Keeps the size before a collapse and places it at the new top-left.
  w->expanded = Rect{topLeft.v, topLeft.h, static_cast<SInt16>(topLeft.v + w->expanded.bottom - w->expanded.top),
                     static_cast<SInt16>(topLeft.h + w->expanded.right - w->expanded.left)};
  // What waits to be drawn moves with the window, or a part of it would never be drawn.
  w->update = w->update.Translated(dh, dv);
  ComputeRegions(*w);
}

// A window the screen hid takes no click: what shows there is the window behind it.
void MinimisedByScreen(DpyWindowID id, bool minimised) {
  auto w = static_cast<WindowRef>(const_cast<void*>(id));
  if (Known(w)) w->minimised = minimised && w->visible;
}

// QuickDraw's flush hook. Ports that belong to no known window, such as offscreen ones, are
// ignored.
void FlushWindowPort(GrafPtr port) {
  if (auto w = static_cast<WindowRef>(port->window); Known(w)) Present(w);
}

// QuickDraw's origin hook: a window port's global origin is the top-left of its content, and any
// other port gets (0,0).
Point GlobalOriginOf(GrafPtr port) {
  auto w = static_cast<WindowRef>(port->window);
  if (!Known(w)) return Point{0, 0};
  return Point{w->content.top, w->content.left};
}

// The mouse in global coordinates, read through the window's port.
Point GlobalMouse(WindowRef window) {
  Point now;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window->port);
  GetMouse(&now);
  LocalToGlobal(&now);
  SetPort(saved);
  return now;
}

}  // namespace

// Runs its body once. The display is brought up before the move, minimise, flush and origin hooks
// are installed.
void wmEnsureDisplay() {
  static bool done = false;
  if (done) return;
  done = true;
  DpyCurrent();
  DpySetMovedHook(MovedByScreen);
  DpySetMinimisedHook(MinimisedByScreen);
  qdSetFlushHook(FlushWindowPort);
  qdSetGlobalOriginHook(GlobalOriginOf);
}

// Returns the frontmost visible window with a non-empty update region, so update events come front
// to back.
WindowRef wmWindowNeedingUpdate() {
  for (WindowRef w : Windows())
    if (w->visible && !w->update.IsEmpty()) return w;
  return nullptr;
}

OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect* contentBounds, WindowRef* outWindow) {
  return Create(nullptr, windowClass, attributes, contentBounds, outWindow);
}

OSStatus wmCreateMenuWindow(const Rect* contentBounds, WindowRef* outWindow) {
  // Menu windows have no title bar, take no activation and stand in the top layer.
  return Create(nullptr, kPlainWindowClass, kWindowNoActivatesAttribute, contentBounds, outWindow, true);
}

OSStatus CreateCustomWindow(const WindowDefSpec* def, WindowClass windowClass, WindowAttributes attributes,
                            const Rect* contentBounds, WindowRef* outWindow) {
  // Only procedure-pointer definitions are accepted; anything else gives paramErr.
  if (!def || def->defType != kWindowDefProcPtr || !def->u.defProc) return paramErr;
  return Create(def->u.defProc, windowClass, attributes, contentBounds, outWindow);
}

void DisposeWindow(WindowRef window) {
  if (!Known(window)) return;
  // Taken before removal, because FrontVisible can no longer find the window afterwards.
  bool wasFront = FrontVisible() == window;
  if (window->defProc) window->defProc(0, window, kWindowMsgCleanUp, 0);
  std::erase(Windows(), window);
  // Pending activate events for the window are dropped, so none is delivered carrying the pointer
  // after it is deleted.
  evForgetWindow(window);
  // What it opened now belongs to what opened it.
  for (WindowRef w : Windows())
    if (w->owner == window) {
      w->owner = window->owner;
      Sync(w);
    }
  DpyCurrent().WindowRemoved(window);
  GrafPtr current;
  GetPort(&current);
  // The current port is cleared so it does not point at the port disposed next.
  if (current == window->port) SetPort(nullptr);
  qdDisposePort(window->port);
  DisposeRgn(window->savedVis);
  delete window;
  // The next front window is activated only after the record is gone, so the disposed window
  // cannot be chosen.
  if (wasFront) SetActive(FrontVisible(), true);
}

void ShowWindow(WindowRef window) {
  if (!Known(window) || window->visible) return;
  WindowRef oldFront = FrontVisible();
  window->visible = true;
  window->minimised = false;
  // The whole content is invalidated, so the first update draws all of it; a collapsed standard
  // window has an empty content region and gets an empty update.
  window->update = window->contentRgn;
  Sync(window);
  Restack();
  // A window shown behind a visible dialog is not the front window, so it stays inactive and the
  // dialog keeps the activation.
  if (FrontVisible() == window) {
    SetActive(oldFront, false);
    SetActive(window, true);
  }
}

void HideWindow(WindowRef window) {
  if (!Known(window) || !window->visible) return;
  bool wasFront = FrontVisible() == window;
  window->visible = false;
  SetActive(window, false);
  Sync(window);
  if (wasFront) SetActive(FrontVisible(), true);
}

Boolean IsWindowVisible(WindowRef window) { return Known(window) && window->visible; }

// Reorders only: activation and focus are left as they were.
void BringToFront(WindowRef window) {
  if (!Known(window)) return;
  PutAtFrontOfLayer(window);
  Restack();
}

void SelectWindow(WindowRef window) {
  if (!Known(window)) return;
  WindowRef oldFront = FrontVisible();
  BringToFront(window);
  // The old front is deactivated even when the selected window is hidden.
  if (oldFront != window) SetActive(oldFront, false);
  if (!window->visible) return;
  // The screen may have given the keyboard to another window meanwhile (a click on one the
  // program keeps behind this): the selected window asks for it even when already active.
  if (window->hilited)
    DpyCurrent().Focus(window);
  else
    SetActive(window, true);
}

void SendBehind(WindowRef window, WindowRef behindWindow) {
  if (!Known(window)) return;
  WindowRef oldFront = FrontVisible();
  std::erase(Windows(), window);
  // A null or unknown behindWindow sends the window to the back of the list. Layers are not
  // consulted here.
  auto it = Known(behindWindow) ? std::find(Windows().begin(), Windows().end(), behindWindow) + 1 : Windows().end();
  Windows().insert(it, window);
  Restack();
  // Activation moves only when the window was front and is no longer.
  if (oldFront == window && FrontVisible() != window) {
    SetActive(window, false);
    SetActive(FrontVisible(), true);
  }
}

void HiliteWindow(WindowRef window, Boolean fHilite) {
  // Sets the flag only. No activate event is posted and no focus is asked for, and a later
  // SetActive with the same value does nothing.
  if (Known(window)) window->hilited = fHilite;
}
Boolean IsWindowHilited(WindowRef window) { return Known(window) && window->hilited; }
WindowRef FrontWindow() { return FrontVisible(); }
// The first entry, which may be hidden or a menu.
WindowRef GetWindowList() { return Windows().empty() ? nullptr : Windows().front(); }
WindowRef GetNextWindow(WindowRef window) {
  auto it = std::find(Windows().begin(), Windows().end(), window);
  // Null for an unknown window and for the last one.
  if (it == Windows().end() || ++it == Windows().end()) return nullptr;
  return *it;
}

void MoveWindow(WindowRef window, SInt16 h, SInt16 v, Boolean front) {
  if (!Known(window)) return;
  // h and v are the new global top-left of the content. Example: content left 50, top 100, with
  // MoveWindow(w, 60, 120) gives dh = 10 and dv = 20.
  SInt16 dh = static_cast<SInt16>(h - window->content.left), dv = static_cast<SInt16>(v - window->content.top);
  OffsetRect(&window->content, dh, dv);
  OffsetRect(&window->expanded, dh, dv);
  // Pending updates move with the window so they still cover the same part of it.
  window->update = window->update.Translated(dh, dv);
  ComputeRegions(*window);
  Sync(window);
  if (front) SelectWindow(window);
}

void SizeWindow(WindowRef window, SInt16 width, SInt16 height, Boolean fUpdate) {
  // Non-positive sizes are ignored, and the content's top-left stays fixed.
  if (!Known(window) || width <= 0 || height <= 0) return;
  window->content.right = static_cast<SInt16>(window->content.left + width);
  window->content.bottom = static_cast<SInt16>(window->content.top + height);
  // A later expand after a collapse returns to this size.
  window->expanded = window->content;
  Rect local = window->port->portRect;
  local.right = static_cast<SInt16>(local.left + width);
  local.bottom = static_cast<SInt16>(local.top + height);
  qdResizePort(window->port, local);
  ComputeRegions(*window);
  // Without fUpdate the update region is left as it was.
  if (fUpdate) window->update = window->contentRgn;
  Sync(window);
}

// The window follows the mouse while the button is down; the mouse is kept inside the
// bounds. Headless, the drag ends when the posted input runs out.
void DragWindow(WindowRef window, Point startPt, const Rect* boundsRect) {
  if (!Known(window)) return;
  // With no bounds, the mouse is kept on the screen.
  Rect limit = boundsRect ? *boundsRect : qdScreenBounds();
  Rect start = window->content;
  // The mouse is clamped inside limit, whose right and bottom edges are exclusive, and the window
  // moves by the mouse's offset from startPt. Example: start.left 100, startPt.h 110, mouse h 150
  // gives a new left of 140.
  auto place = [&](Point p) {
    p.h = std::clamp(p.h, limit.left, static_cast<SInt16>(limit.right - 1));
    p.v = std::clamp(p.v, limit.top, static_cast<SInt16>(limit.bottom - 1));
    MoveWindow(window, static_cast<SInt16>(start.left + p.h - startPt.h), static_cast<SInt16>(start.top + p.v - startPt.v), false);
  };
  Point last = startPt;
  // StillDown steps one move per call. When the mouse has not changed, the queue decides: other
  // input ends the drag, an empty queue ends it headless, and otherwise the loop waits 20 ms for
  // the hand.
  while (StillDown()) {
    Point now = GlobalMouse(window);
    if (!EqualPt(now, last)) {
      last = now;
      place(last);
      continue;
    }
    // Other input ahead of the mouse's (a key) ends the drag where it is.
    DpyInput pending;
    bool waiting = DpyPeekInput(&pending);
    if (waiting && pending.kind != DpyInputKind::MouseMove) break;
    if (!waiting && DpyCurrent().IsHeadless()) break;
    if (!waiting) DpyCurrent().WaitForInput(20);
  }
  // Placed once more at the last position seen, whichever way the loop ended.
  place(last);
}

OSStatus CollapseWindow(WindowRef window, Boolean collapse) {
  if (!Known(window)) return errInvalidWindowRef;
  // Asking for the state the window already has does nothing and returns noErr.
  if (static_cast<bool>(collapse) == window->collapsed) return noErr;
  window->collapsed = collapse;
  if (collapse) {
    // A standard window keeps its content rect; ComputeRegions then empties its content region.
    window->expanded = window->content;
    // A custom window keeps its title strip: its definition shapes a short window so.
    if (window->defProc) window->content.bottom = static_cast<SInt16>(window->content.top + 30);
  } else {
    window->content = window->expanded;
    // Expanding invalidates the whole content, because nothing of it was kept while collapsed.
    window->update = qdRegion::FromRect(window->content);
  }
  ComputeRegions(*window);
  Sync(window);
  return noErr;
}

Boolean IsWindowCollapsed(WindowRef window) { return Known(window) && window->collapsed; }

WindowPartCode FindWindow(Point pt, WindowRef* window) {
  wmEnsureDisplay();
  if (window) *window = nullptr;
  // Searches front to back. Hidden windows, windows minimised by the screen and help tags are
  // skipped, and the first window whose structure holds the point is the hit.
  for (WindowRef w : Windows()) {
    if (!w->visible || w->minimised || w->windowClass == kHelpWindowClass || !w->structure.Contains(pt.h, pt.v)) continue;
    // Set as soon as the structure is hit, even when the part turns out to be inStructure.
    if (window) *window = w;
    if (w->defProc) {
      switch (w->defProc(0, w, kWindowMsgHitTest, PackedPoint(pt))) {
        case wInContent: return inContent;
        case wInDrag: return inDrag;
        case wInGrow: return inGrow;
        case wInGoAway: return inGoAway;
        case wInZoomIn: return inZoomIn;
        case wInZoomOut: return inZoomOut;
        case wInCollapseBox: return inCollapseBox;
        case wInProxyIcon: return inProxyIcon;
        // A hit-test result with no mapping counts as the structure.
        default: return inStructure;
      }
    }
    if (w->contentRgn.Contains(pt.h, pt.v)) {
      // The grow area is the 15 pixels from the content's right and bottom edges, and only for
      // resizable windows.
      if ((w->attributes & kWindowResizableAttribute) && pt.h >= w->content.right - 15 && pt.v >= w->content.bottom - 15)
        return inGrow;
      return inContent;
    }
    Rect bar = TitleBar(*w);
    if (PtInRect(pt, &bar)) {
      // Example: with a bar whose left edge is 50, the close box takes h from 58 up to but not
      // including 70.
      if ((w->attributes & kWindowCloseBoxAttribute) && pt.h < bar.left + 8 + kBoxSize && pt.h >= bar.left + 8) return inGoAway;
      if ((w->attributes & kWindowCollapseBoxAttribute) && pt.h >= bar.right - 8 - kBoxSize && pt.h < bar.right - 8)
        return inCollapseBox;
      return inDrag;
    }
    // What is left inside the structure is the one-pixel border.
    return inStructure;
  }
  return inDesk;
}

// A box is chosen when the button goes up over the same box.
Boolean TrackBox(WindowRef window, Point, WindowPartCode part) {
  // Loops while WaitMouseUp says the press goes on. It also leaves when headless or when input is
  // waiting; otherwise it waits 20 ms.
  while (WaitMouseUp()) {
    DpyInput pending;
    if (DpyCurrent().IsHeadless() || DpyPeekInput(&pending)) break;
    DpyCurrent().WaitForInput(20);
  }
  // The box is judged at the live mouse. It is chosen only if the same part of the same window is
  // under it.
  Point now = GlobalMouse(window);
  WindowRef hit = nullptr;
  return FindWindow(now, &hit) == part && hit == window;
}

Boolean TrackGoAway(WindowRef window, Point pt) { return TrackBox(window, pt, inGoAway); }

OSStatus GetWindowBounds(WindowRef window, WindowRegionCode code, Rect* globalBounds) {
  if (!Known(window)) return errInvalidWindowRef;
  switch (code) {
    case kWindowGlobalPortRgn: *globalBounds = window->content; break;
    // A collapsed standard window has an empty content region, so its content rect is given
    // instead.
    case kWindowContentRgn: *globalBounds = window->contentRgn.IsEmpty() ? window->content : window->contentRgn.Bounds(); break;
    case kWindowStructureRgn: *globalBounds = window->structure.Bounds(); break;
    case kWindowTitleBarRgn:
    // Computed from the class even for custom windows, whose GetWindowRegion strip is empty.
    case kWindowDragRgn: *globalBounds = TitleBar(*window); break;
    case kWindowUpdateRgn: *globalBounds = window->update.Bounds(); break;
    default: return errWindowRegionCodeInvalid;
  }
  return noErr;
}

OSStatus GetWindowRegion(WindowRef window, WindowRegionCode code, RgnHandle rgn) {
  // A null region also gives errInvalidWindowRef.
  if (!Known(window) || !rgn) return errInvalidWindowRef;
  switch (code) {
    case kWindowStructureRgn: qdStoreRegion(rgn, window->structure); break;
    case kWindowContentRgn: qdStoreRegion(rgn, window->contentRgn); break;
    case kWindowUpdateRgn: qdStoreRegion(rgn, window->update); break;
    case kWindowGlobalPortRgn: qdStoreRegion(rgn, qdRegion::FromRect(window->content)); break;
    case kWindowTitleBarRgn:
    case kWindowDragRgn: qdStoreRegion(rgn, window->defProc ? qdRegion() : qdRegion::FromRect(TitleBar(*window))); break;
    default: return errWindowRegionCodeInvalid;
  }
  return noErr;
}

Rect* GetWindowPortBounds(WindowRef window, Rect* bounds) {
  *bounds = Known(window) ? window->port->portRect : Rect{0, 0, 0, 0};
  return bounds;
}
OSStatus GetWindowClass(WindowRef window, WindowClass* outClass) {
  if (!Known(window)) return errInvalidWindowRef;
  *outClass = window->windowClass;
  return noErr;
}
OSStatus GetWindowAttributes(WindowRef window, WindowAttributes* out) {
  if (!Known(window)) return errInvalidWindowRef;
  *out = window->attributes;
  return noErr;
}

OSStatus InvalWindowRect(WindowRef window, const Rect* bounds) {
  if (!Known(window)) return errInvalidWindowRef;
  // bounds is local to the port. It is moved to global coordinates and clipped to the content
  // region. Example: offset v 100, h 50 turns {0,0,10,10} into {100,50,110,60}.
  Point off = PortOffset(window);
  window->update = window->update.United(qdRegion::FromRect(*bounds).Translated(off.h, off.v).Intersected(window->contentRgn));
  return noErr;
}
OSStatus InvalWindowRgn(WindowRef window, RgnHandle region) {
  if (!Known(window)) return errInvalidWindowRef;
  Point off = PortOffset(window);
  window->update = window->update.United(qdRegionOf(region).Translated(off.h, off.v).Intersected(window->contentRgn));
  return noErr;
}
OSStatus ValidWindowRect(WindowRef window, const Rect* bounds) {
  if (!Known(window)) return errInvalidWindowRef;
  Point off = PortOffset(window);
  // Not clipped, since subtracting can only shrink the update region.
  window->update = window->update.Subtracted(qdRegion::FromRect(*bounds).Translated(off.h, off.v));
  return noErr;
}

void BeginUpdate(WindowRef window) {
  if (!Known(window)) return;
  if (!window->savedVis) window->savedVis = NewRgn();
  // The port's current visRgn is saved so EndUpdate can restore it.
  CopyRgn(window->port->visRgn, window->savedVis);
  Point off = PortOffset(window);
  qdRegion local = window->update.Translated(-off.h, -off.v);
  // Drawing until EndUpdate reaches only the area that was invalid, now in local coordinates.
  qdStoreRegion(window->port->visRgn, qdRegionOf(window->port->visRgn).Intersected(local));
  // Cleared here, so invalidations made while drawing start a new update.
  window->update = qdRegion();
}

void EndUpdate(WindowRef window) {
  if (!Known(window)) return;
  // Restores only if BeginUpdate has run for this window at some point.
  if (window->savedVis) CopyRgn(window->savedVis, window->port->visRgn);
  Present(window);
}

// The frame (and its size box) is the screen's; nothing of it is drawn into the port.
void DrawGrowIcon(WindowRef) {}

CGrafPtr GetWindowPort(WindowRef window) { return Known(window) ? window->port : nullptr; }
WindowRef GetWindowFromPort(CGrafPtr port) {
  // Null for ports of no known window, such as offscreen ones.
  auto w = port ? static_cast<WindowRef>(port->window) : nullptr;
  return Known(w) ? w : nullptr;
}
void SetPortWindowPort(WindowRef window) {
  if (Known(window)) SetPort(window->port);
}
void SetWTitle(WindowRef window, ConstStr255Param title) {
  if (!Known(window) || !title) return;
  // Copies the length byte and that many characters; a Str255 holds any length a length byte can
  // give.
  std::memcpy(window->title, title, title[0] + 1u);
  Sync(window);
}
void GetWTitle(WindowRef window, Str255 title) {
  // An unknown window gives an empty title.
  if (Known(window)) std::memcpy(title, window->title, window->title[0] + 1u);
  else title[0] = 0;
}

// No menu bar on this desktop: the whole screen is the desktop.
SInt16 GetMBarHeight() { return 0; }

RgnHandle GetGrayRgn() {
  wmEnsureDisplay();
  // One static region is reused: every call rewrites it to the current screen, and the handle
  // stays owned here.
  static RgnHandle gray = NewRgn();
  Rect screen = qdScreenBounds();
  // GetMBarHeight is zero, so the region is the whole screen.
  screen.top = static_cast<SInt16>(screen.top + GetMBarHeight());
  RectRgn(gray, &screen);
  return gray;
}
