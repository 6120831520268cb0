/*
 * Puts a Window Manager window behind a view and commander. All three constructors end in
 * AdoptMacWindow, which registers the object for FetchWindowObject and sizes the frame and image
 * to the port. A single active window is kept in sActiveWindow. Select, Activate and Deactivate
 * update it, set the window's highlight, move the commander target, and refuse while a running
 * dialog keeps the window behind. Clicks are routed by window part, updates draw through
 * UpdatePort, and closing goes through cmd_Close, AttemptClose and DoClose, which deletes the
 * object.
 */
#include "framework/LWindow.h"

#include <algorithm>
#include <vector>

#include "framework/LException.h"
#include "framework/LStream.h"
#include "framework/ReadLayoutFields.h"
#include "framework/StDialogHandler.h"
#include "framework/UReanimator.h"
#include "quickdraw/QDOffscreen.h"

// Null when no window is active; Deactivate and the destructor clear it.
LWindow* LWindow::sActiveWindow = nullptr;

namespace {

std::vector<LWindow*>& LiveWindows() {
  // As a function-local static, the list exists before any window is built, whatever order statics
  // are initialised in.
  static std::vector<LWindow*> windows;
  return windows;
}

UInt32 AttributesFor(WindowClass windowClass, WindowAttributes wmAttributes) {
  // Every window is targetable. A floating window with a close box, for example, gets Targetable,
  // Floating, TitleBar, Movable and CloseBox.
  UInt32 attrs = windAttr_Targetable;
  switch (windowClass) {
    case kModalWindowClass:
    case kAlertWindowClass:
      attrs |= windAttr_Modal;
      break;
    case kMovableModalWindowClass:
    case kMovableAlertWindowClass:
      attrs |= windAttr_Modal | windAttr_TitleBar | windAttr_Movable;
      break;
    case kFloatingWindowClass:
    case kUtilityWindowClass:
      attrs |= windAttr_Floating | windAttr_TitleBar | windAttr_Movable;
      break;
    default:
      attrs |= windAttr_Regular | windAttr_TitleBar | windAttr_Movable;
      break;
  }
  if (wmAttributes & kWindowCloseBoxAttribute) attrs |= windAttr_CloseBox;
  if (wmAttributes & kWindowResizableAttribute) attrs |= windAttr_Resizable;
  return attrs;
}

// A window without a position goes to the middle of the main screen, a third of the way down.
Rect Placed(Rect bounds) {
  // A position is kept unless both top and left are 0. On a 1024×768 screen with a 20-pixel menu
  // bar, a 300×200 window gets top 20 + 20 + (768 − 20 − 200) / 3 = 222 and left (1024 − 300) / 2
  // = 362.
  if (bounds.top != 0 || bounds.left != 0) return bounds;
  Rect screen;
  GetDeviceBounds(GetMainDevice(), &screen);
  SInt16 width = static_cast<SInt16>(bounds.right - bounds.left);
  SInt16 height = static_cast<SInt16>(bounds.bottom - bounds.top);
  SInt16 top = static_cast<SInt16>(screen.top + GetMBarHeight() + 20 +
                                   std::max(0, (screen.bottom - screen.top - GetMBarHeight() - height) / 3));
  SInt16 left = static_cast<SInt16>(screen.left + std::max(0, (screen.right - screen.left - width) / 2));
  return Rect{top, left, static_cast<SInt16>(top + height), static_cast<SInt16>(left + width)};
}

}  // namespace

LWindow* LWindow::CreateWindow(ResIDT layoutID, LCommander* super) {
  LWindow* window = UReanimator::CreateFromLayout<LWindow>(layoutID, super);
  // Showing depends on the flag read from the layout, because the constructor only records that
  // flag.
  if (window->IsVisibleSelf()) window->Show();
  return window;
}

LWindow* LWindow::FetchWindowObject(WindowRef window) {
  if (!window) return nullptr;
  // A linear search of the live windows.
  for (LWindow* w : LiveWindows())
    if (w->mMacWindow == window) return w;
  return nullptr;
}

LWindow::LWindow(LStream* stream) : LCommander(LCommander::GetDefaultCommander()) {
  Str255 title;
  UInt32 windowClass, wmAttributes;
  Rect bounds;
  SInt16 minW, minH, maxW, maxH;
  UInt8 visible;
  SInt32 userCon;
  ReadLayoutFields<layout::kWindow>(*stream, title, windowClass, wmAttributes, bounds.top, bounds.left, bounds.bottom,
                                    bounds.right, minW, minH, maxW, maxH, visible, userCon);
  // Left and top hold the least width and height, right and bottom the most, as ResizeWindowBy
  // reads them.
  mMinMaxSize = Rect{minH, minW, maxH, maxW};
  mUserCon = userCon;
  Rect placed = Placed(bounds);
  WindowRef window = nullptr;
  // A failure throws before the window is registered.
  ThrowIfOSErr_(static_cast<OSErr>(CreateNewWindow(windowClass, wmAttributes, &placed, &window)));
  SetWTitle(window, title);
  mAttributes = AttributesFor(windowClass, wmAttributes);
  AdoptMacWindow(window);
  mVisible = visible != 0;
}

LWindow::LWindow(WindowRef window, LCommander* super) : LCommander(super) {
  // A null window throws.
  ThrowIfNil_(window);
  // These are the values AttributesFor uses if the queries below leave them unset.
  WindowClass windowClass = kDocumentWindowClass;
  WindowAttributes wmAttributes = 0;
  GetWindowClass(window, &windowClass);
  GetWindowAttributes(window, &wmAttributes);
  mAttributes = AttributesFor(windowClass, wmAttributes);
  AdoptMacWindow(window);
  mVisible = IsWindowVisible(window) != 0;
}

LWindow::LWindow(const Rect& globalBounds, ConstStr255Param title, WindowClass windowClass,
                 WindowAttributes attributes, LCommander* super)
    : LCommander(super) {
  Rect placed = Placed(globalBounds);
  WindowRef window = nullptr;
  ThrowIfOSErr_(static_cast<OSErr>(CreateNewWindow(windowClass, attributes, &placed, &window)));
  if (title) SetWTitle(window, title);
  mAttributes = AttributesFor(windowClass, attributes);
  AdoptMacWindow(window);
  // The window stays hidden until Show is called.
  mVisible = false;
}

void LWindow::AdoptMacWindow(WindowRef window) {
  mMacWindow = window;
  // Registering here makes windows from every constructor findable. The image matches the frame
  // and starts unscrolled, and the window is inactive until Activate.
  LiveWindows().push_back(this);
  SyncFrameWithWindow();
  mImageSize = {mFrameSize.width, mFrameSize.height};
  mImageLocation = {0, 0};
  mActive = false;
}

void LWindow::SyncFrameWithWindow() {
  Rect port;
  GetWindowPortBounds(mMacWindow, &port);
  mFrameLocation = {0, 0};
  // The frame is the port's size, placed at 0,0 in local coordinates.
  mFrameSize = {static_cast<SInt16>(port.right - port.left), static_cast<SInt16>(port.bottom - port.top)};
}

LWindow::~LWindow() {
  // The window leaves the active slot and the registry first, so lookups made while the panes are
  // deleted never return it.
  if (sActiveWindow == this) sActiveWindow = nullptr;
  std::erase(LiveWindows(), this);
  // Panes go while this is still a window; commanders among them leave the chain as they go.
  DeleteAllSubPanes();
  // If this window holds the keyboard target, the target passes to its super commander.
  if (IsOnDuty()) SwitchTarget(GetSuperCommander());
  if (mMacWindow) DisposeWindow(mMacWindow);
  mMacWindow = nullptr;
}

void LWindow::Show() {
  mVisible = true;
  ShowWindow(mMacWindow);
  Refresh();
}

void LWindow::Hide() {
  // Hiding the active window deactivates it first, which clears sActiveWindow and moves the target
  // away.
  if (IsActiveWindow()) Deactivate();
  mVisible = false;
  HideWindow(mMacWindow);
}

namespace {

// Whether a dialog that runs keeps `window` from the front: one it did not open, which would
// take the keys its answer waits for (a run that ends under an alert activates its dialog).
bool KeptBehind(WindowRef window) {
  const StDialogHandler* modal = StDialogHandler::Running();
  return modal && !modal->AcceptsClickIn(window);
}

}  // namespace

void LWindow::Select() {
  // Does nothing while a running dialog keeps this window behind.
  if (KeptBehind(mMacWindow)) return;
  SelectWindow(mMacWindow);
  if (sActiveWindow != this) {
    if (sActiveWindow) sActiveWindow->Deactivate();
    Activate();
  }
}

void LWindow::Activate() {
  if (KeptBehind(mMacWindow)) return;
  // Only one window is active at a time, so the previous one is deactivated first.
  if (sActiveWindow && sActiveWindow != this) sActiveWindow->Deactivate();
  sActiveWindow = this;
  HiliteWindow(mMacWindow, true);
  LView::Activate();
  // The window takes the keyboard target only if it is targetable and not already on duty.
  if (HasAttribute(windAttr_Targetable) && !IsOnDuty()) SwitchTarget(this);
}

void LWindow::Deactivate() {
  if (sActiveWindow == this) sActiveWindow = nullptr;
  HiliteWindow(mMacWindow, false);
  LView::Deactivate();
  if (IsOnDuty()) SwitchTarget(GetSuperCommander());
}

void LWindow::BeTarget() {}

void LWindow::Refresh() {
  Rect frame;
  CalcLocalFrameRect(frame);
  // The whole frame is invalidated and redrawn at the next update.
  InvalWindowRect(mMacWindow, &frame);
}

void LWindow::EraseContent() {
  Rect frame;
  CalcLocalFrameRect(frame);
  ApplyForeAndBackColors();
  EraseRect(&frame);
}

void LWindow::UpdatePort() {
  GrafPtr savedPort;
  // The caller's port is saved and restored at the end. In between, the port is set to the window
  // at origin 0,0 and clipped to the frame, so the panes draw in local coordinates.
  GetPort(&savedPort);
  BeginUpdate(mMacWindow);
  SetPort(GetWindowPort(mMacWindow));
  SetOrigin(0, 0);
  Rect frame;
  CalcLocalFrameRect(frame);
  ClipRect(&frame);
  EraseContent();
  Draw(nullptr);
  if (HasAttribute(windAttr_Resizable)) DrawGrowIcon(mMacWindow);
  EndUpdate(mMacWindow);
  SetPort(savedPort);
}

bool LWindow::AttemptClose() {
  // AttemptQuitSelf may refuse. On true the object has been deleted, so the caller must not use
  // it.
  if (!AttemptQuitSelf(0)) return false;
  DoClose();
  return true;
}

void LWindow::DoClose() { delete this; }

StringPtr LWindow::GetDescriptor(Str255 out) const {
  GetWTitle(mMacWindow, out);
  return out;
}

void LWindow::SetDescriptor(ConstStr255Param title) { SetWTitle(mMacWindow, title); }

void LWindow::GetGlobalBounds(Rect& out) const { GetWindowBounds(mMacWindow, kWindowContentRgn, &out); }

void LWindow::ResizeWindowBy(SInt16 dw, SInt16 dh) {
  // The new size is held within mMinMaxSize. A width of 300 with dw −400 and a least width of 50
  // gives 50, so dw becomes −250.
  SInt16 width = static_cast<SInt16>(std::clamp<int>(mFrameSize.width + dw, mMinMaxSize.left, mMinMaxSize.right));
  SInt16 height = static_cast<SInt16>(std::clamp<int>(mFrameSize.height + dh, mMinMaxSize.top, mMinMaxSize.bottom));
  dw = static_cast<SInt16>(width - mFrameSize.width);
  dh = static_cast<SInt16>(height - mFrameSize.height);
  // A resize that clamping makes empty does nothing.
  if (dw == 0 && dh == 0) return;
  SizeWindow(mMacWindow, width, height, true);
  // Subpanes follow their bindings.
  LView::ResizeFrameBy(dw, dh, false);
  // The image tracks the frame size.
  mImageSize = {mFrameSize.width, mFrameSize.height};
  Refresh();
}

void LWindow::MoveWindowBy(SInt16 dh, SInt16 dv) {
  Rect bounds;
  GetGlobalBounds(bounds);
  MoveWindow(mMacWindow, static_cast<SInt16>(bounds.left + dh), static_cast<SInt16>(bounds.top + dv), false);
}

void LWindow::HandleClick(const EventRecord& event, WindowPartCode part) {
  // A disabled window ignores every part of a click.
  if (!IsEnabled()) return;
  switch (part) {
    case inContent:
      // As elsewhere on the desktop, a click into an inactive window activates it and acts.
      if (!IsActiveWindow()) Select();
      ClickInContent(event);
      break;
    case inDrag:
      ClickInTitleBar(event);
      break;
    case inGoAway:
      // The close goes through the command chain and reaches ObeyCommand below.
      if (TrackGoAway(mMacWindow, event.where)) ProcessCommand(cmd_Close);
      break;
    case inGrow:
      ClickInGrow(event);
      break;
    case inCollapseBox:
      // Toggles between collapsed and expanded.
      if (TrackBox(mMacWindow, event.where, part)) CollapseWindow(mMacWindow, !IsWindowCollapsed(mMacWindow));
      break;
    default:
      break;
  }
}

void LWindow::ClickInContent(const EventRecord& event) {
  SMouseDownEvent mouse;
  mouse.macEvent = event;
  mouse.wherePort = event.where;
  // The window's frame is at 0,0, so its local coordinates match port coordinates.
  GlobalToPortPoint(mouse.wherePort);
  mouse.whereLocal = mouse.wherePort;
  mouse.delaySelect = false;
  Click(mouse);
}

void LWindow::ClickInTitleBar(const EventRecord& event) {
  // A click in the title bar with the command key held moves the window without bringing it
  // forward.
  if (HasAttribute(windAttr_Movable)) DragWindow(mMacWindow, event.where, nullptr);
  if (!IsActiveWindow() && !(event.modifiers & cmdKey)) Select();
}

void LWindow::ClickInGrow(const EventRecord& event) {
  Point start = event.where, now = event.where;
  // The loop follows the mouse until release and resizes once, by the whole distance moved.
  while (StillDown()) {
    GetMouse(&now);
    LocalToGlobal(&now);
  }
  ResizeWindowBy(static_cast<SInt16>(now.h - start.h), static_cast<SInt16>(now.v - start.v));
}

void LWindow::AdjustContentMouse(Point portPt, const EventRecord& event, RgnHandle mouseRgn) {
  AdjustMouse(portPt, event, mouseRgn);
}

// Over the window's frame parts the cursor is reset to the arrow.
void LWindow::AdjustStructureMouse(WindowPartCode, const EventRecord&, RgnHandle) { InitCursor(); }

bool LWindow::ObeyCommand(CommandT command, void* param) {
  // A window's close is its own: passed up, a dialog's would reach the main window's, which quits.
  if (command == cmd_Close) {
    // Without a close box the close goes to AnswerDesktopClose, which does nothing here.
    if (HasAttribute(windAttr_CloseBox))
      AttemptClose();
    else
      AnswerDesktopClose();
    return true;
  }
  return LCommander::ObeyCommand(command, param);
}

void LWindow::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                                Str255 outName) {
  if (command == cmd_Close) {
    // Close is enabled exactly when the window has a close box.
    outEnabled = HasAttribute(windAttr_CloseBox);
    return;
  }
  LCommander::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}

bool LWindow::ExecuteCommanderAttachments(MessageT message, void* param) { return ExecuteAttachments(message, param); }
