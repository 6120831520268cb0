// X errors that name a window the program has already destroyed (a request that crossed the
// destruction), or one another program destroyed, are written down and survived, on a real X
// screen (a private Xvfb).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "display/Display.h"
#include "quickdraw/QuickDraw.h"
#include "support/TestEnv.h"
#include "support/XScreen.h"
#include "support/Xvfb.h"
#include "windows/MacWindows.h"

namespace {

TEST(XErrors, SendingToAClosedHelpTagIsLoggedNotFatal) {
  WX_REQUIRE_XVFB();
  ASSERT_TRUE(DpyUseScreen()) << SDL_GetError();
  const std::string display = wxtest::Xvfb::Get().name();
  Rect bounds = {200, 120, 220, 320};
  WindowRef tag = nullptr;
  ASSERT_EQ(0, CreateNewWindow(kHelpWindowClass, kWindowNoAttributes, &bounds, &tag));
  ShowWindow(tag);
  unsigned long id = 0;
  for (int i = 0; i < 200 && !id; ++i) {
    DpyCurrent().Poll();
    for (const wxtest::XTopWindow& w : wxtest::XMappedWindows(display))
      if (w.left == 120 && w.top == 200 && w.width == 200) id = w.id;
  }
  ASSERT_NE(0u, id) << "the help tag is on the screen";
  DisposeWindow(tag);
  DpyCurrent().Poll();

  testing::internal::CaptureStderr();
  EXPECT_TRUE(wxtest::XSendToWindow(display, id));
  const std::string log = testing::internal::GetCapturedStderr();
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%lx", id);
  EXPECT_NE(std::string::npos, log.find("already closed")) << log;
  EXPECT_NE(std::string::npos, log.find(hex)) << log;
  DpyUseHeadless();
}

// Another program destroys a window of the program (as `xdotool windowclose` does): the
// program hears of it (a quit request where it takes them), and what it still does with the
// window, shown, hidden, drawn and disposed of, neither ends it nor waits for the window.
TEST(XErrors, AWindowAnotherProgramDestroyedIsLetGo) {
  WX_REQUIRE_XVFB();
  WX_REQUIRE_TOOL("xdotool");
  ASSERT_TRUE(DpyUseScreen()) << SDL_GetError();
  const std::string display = wxtest::Xvfb::Get().name();
  Rect bounds = {300, 140, 360, 340};
  WindowRef window = nullptr;
  ASSERT_EQ(0, CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window));
  ShowWindow(window);
  unsigned long id = 0;
  for (int i = 0; i < 200 && !id; ++i) {
    DpyCurrent().Poll();
    for (const wxtest::XTopWindow& w : wxtest::XMappedWindows(display))
      if (w.width == 202 && w.height == 62) id = w.id;  // its content, and the display's edge
  }
  ASSERT_NE(0u, id) << "the window is on the screen";

  testing::internal::CaptureStderr();
  ASSERT_EQ(0, wxtest::Run("DISPLAY=" + display + " xdotool windowclose " + std::to_string(id)));
  HideWindow(window);
  ShowWindow(window);
  QDFlushPortBuffer(GetWindowPort(window), nullptr);
  DpyCurrent().Poll();
  DisposeWindow(window);
  DpyCurrent().Poll();
  EXPECT_TRUE(wxtest::XSendToWindow(display, id));
  const std::string log = testing::internal::GetCapturedStderr();
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%lx", id);
  EXPECT_NE(std::string::npos, log.find(std::string("window ") + hex + " was destroyed by another program")) << log;
  DpyUseHeadless();
}

}  // namespace
