// Which display is in use, and the raw input queue both displays fill.
#include "display/Display.h"

#include <cstdlib>
#include <cstring>

#include "display/dpyRootProfile.h"
#include "quickdraw/qdPort.h"

namespace {

// Function-local statics are built on first call, so any code running at startup can reach them.
std::unique_ptr<DpyBackend>& Current() {
  static std::unique_ptr<DpyBackend> backend;
  return backend;
}

std::deque<DpyInput>& Queue() {
  static std::deque<DpyInput> queue;
  return queue;
}

// Counts every beep since start; nothing here resets it.
int sBeeps = 0;
bool sCursorShown = false;
Cursor sShownCursor{};
DpyMovedHook sMovedHook = nullptr;
DpyMinimisedHook sMinimisedHook = nullptr;

bool HeadlessAsked() {
  const char* mode = std::getenv("WX_DISPLAY");
  return mode && std::strcmp(mode, "headless") == 0;
}

bool ScreenNamed() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

bool WantsScreen() { return !HeadlessAsked() && ScreenNamed(); }

// Replacing the backend destroys the previous one. The cursor hook records the cursor for
// DpyShownCursor before forwarding it to whichever backend is current at the call.
void Install(std::unique_ptr<DpyBackend> backend) {
  Current() = std::move(backend);
  qdSetScreenBounds(Current()->ScreenBounds());
  qdSetCursorHook([](const Cursor* cursor) {
    sCursorShown = cursor != nullptr;
    if (cursor) sShownCursor = *cursor;
    DpyCurrent().SetCursorImage(cursor);
  });
}

}  // namespace

// True when headless is asked for even without a named screen.
bool DpyEnvironmentCanRun() { return HeadlessAsked() || ScreenNamed(); }

std::string DpyNoScreenMessage(const char* program) {
  return std::string(program) + ": no display found (DISPLAY and WAYLAND_DISPLAY are not set); run it under Xvfb, e.g. xvfb-run -a " + program;
}

DpyBackend& DpyCurrent() {
  if (!Current()) {
    // If the screen cannot be opened, the display falls back to headless rather than failing.
    std::unique_ptr<DpyBackend> screen = WantsScreen() ? DpyMakeScreen() : nullptr;
    Install(screen ? std::move(screen) : DpyMakeHeadless());
  }
  return *Current();
}

void DpyUseHeadless() {
  // Clearing the queue stops input meant for the previous backend from reaching the new one.
  Install(DpyMakeHeadless());
  DpyClearInput();
}

bool DpyUseScreen() {
  std::unique_ptr<DpyBackend> screen = DpyMakeScreen();
  if (!screen) return false;
  Install(std::move(screen));
  DpyClearInput();
  return true;
}

// When no screen is wanted there is nothing to open, so this succeeds.
bool DpyOpenNamedScreen() { return !WantsScreen() || DpyUseScreen(); }

void DpyPostInput(const DpyInput& input) { Queue().push_back(input); }

bool DpyPeekInput(DpyInput* input) {
  // Polling first moves the screen's waiting input into the queue before the front is read.
  DpyCurrent().Poll();
  if (Queue().empty()) return false;
  *input = Queue().front();
  return true;
}

bool DpyPeekInputAt(size_t index, DpyInput* input) {
  if (index >= Queue().size()) return false;
  *input = Queue()[index];
  return true;
}

void DpyPopInput() {
  // An empty queue is left as is, as is an index past the end below.
  if (!Queue().empty()) Queue().pop_front();
}

void DpyRemoveInputAt(size_t index) {
  if (index < Queue().size()) Queue().erase(Queue().begin() + static_cast<std::ptrdiff_t>(index));
}

void DpyClearInput() { Queue().clear(); }

int DpyBeepCount() { return sBeeps; }
void DpyCountBeep() { ++sBeeps; }

void DpySetMovedHook(DpyMovedHook hook) { sMovedHook = hook; }
void DpyReportMoved(DpyWindowID id, Point topLeft) {
  if (sMovedHook) sMovedHook(id, topLeft);
}

void DpySetMinimisedHook(DpyMinimisedHook hook) { sMinimisedHook = hook; }
void DpyReportMinimised(DpyWindowID id, bool minimised) {
  if (sMinimisedHook) sMinimisedHook(id, minimised);
}

bool DpyShownCursor(Cursor* out) {
  // `out` is left untouched while the cursor is hidden.
  if (sCursorShown) *out = sShownCursor;
  return sCursorShown;
}

bool DpyScreenICCProfile(std::vector<uint8_t>* bytes) {
  // Cleared first, so a false return always leaves `bytes` empty; headless never reads the X root
  // window.
  bytes->clear();
  return !DpyCurrent().IsHeadless() && DpyReadRootICCProfile(bytes);
}
