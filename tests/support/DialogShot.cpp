/*
 * Compares what the X screen shows in a window's content area with the window's own port, keeping
 * the screen's part as a PNG.
 */
#include "support/DialogShot.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "display/Display.h"
#include "framework/LWindow.h"
#include "support/TestEnv.h"
#include "support/XScreen.h"
#include "support/Xvfb.h"
#include "windows/TestDriver.h"

namespace wxtest {

int ShootMacWindow(WindowRef window, const std::string& area, const std::string& name) {
  // Twenty rounds of SDL events and display polling give the window time to reach the screen
  // before it is read.
  for (int i = 0; i < 20; ++i) {
    SDL_PumpEvents();
    DpyCurrent().Poll();
  }
  const std::string display = Xvfb::Get().name();
  Run("xdpyinfo -display " + display + " >/dev/null 2>&1");
  Rect bounds;
  GetWindowBounds(window, kWindowContentRgn, &bounds);
  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  const XPixels shot = XScreenArea(display, bounds.left, bounds.top, width, height);
  if (!XKeepPNG(shot, OutputDir(area) / name)) {
    ADD_FAILURE() << "the screen " << display << " could not be read";
    return -1;
  }
  int w = 0, h = 0;
  std::vector<UInt32> port = wxdriver::WindowPixels(window, &w, &h);
  if (w != width || h != height || shot.width != w || shot.height != h) return -1;
  int differ = 0;
  for (size_t i = 0; i < port.size(); ++i)
    if (shot.pixels[i] != (port[i] & 0xFFFFFF)) ++differ;
  return differ;
}

int ShootDialog(LWindow* dialog, const std::string& area, const std::string& name) {
  // Brings the port up to date first, so the comparison sees the dialog as now drawn.
  dialog->UpdatePort();
  return ShootMacWindow(dialog->GetMacWindow(), area, name);
}

}  // namespace wxtest
