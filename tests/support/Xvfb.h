// A private X server (Xvfb) for tests that need a real screen: started on first use on a
// display number the server picks itself, stopped when the test program exits. A window
// manager runs on it when the test is run under one: WX_TEST_WINDOW_MANAGER names the
// program (openbox, metacity, xfwm4), started on the server as a desktop session starts it,
// xfwm4 with a session bus of its own for its settings and Xfce's panel along the top of the
// screen (tests/support/xdg holds its settings), as a new Xfce user has it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/TestEnv.h"

namespace wxtest {

class Xvfb {
 public:
  // The program's server, started the first time this is called; ok() is false when Xvfb
  // is missing or did not come up.
  static Xvfb& Get();
  // A server of the caller's own, for a test that ends it under a running program, or that
  // compares the program's windows with and without a window manager ("" for none).
  explicit Xvfb(const std::string& windowManager = "");
  ~Xvfb();
  bool ok() const { return mDisplay >= 0 && (mWindowManager.empty() || (mManagerPid > 0 && (mWindowManager != "xfwm4" || mPanelPid > 0))); }
  // The window manager running on the server, "" on a bare server.
  const std::string& windowManager() const { return mWindowManager; }
  // Ends the server now, as when a user's X session ends.
  void Stop();
  // Sends the server `signal`: SIGSTOP freezes it (a hung server), SIGCONT thaws it, SIGKILL
  // ends it without a word to its clients.
  void Signal(int signal) const;
  // ":N", what DISPLAY names it by.
  std::string name() const { return ":" + std::to_string(mDisplay); }

  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

 private:
  void StartWindowManager();
  // A private session bus for the window manager: its address, or "" when none started.
  std::string StartSessionBus();
  // The desktop's panel, once the window manager runs; left running once it holds its strip
  // of the screen.
  void StartPanel(const std::string& bus);
  // A program of the desktop started on the server, its output dropped: its process.
  int StartOnServer(const char* program, const std::string& bus);

  int mPipe = -1;
  int mPid = -1;
  int mDisplay = -1;
  std::string mWindowManager;
  int mManagerPid = -1;
  int mPanelPid = -1;
  int mBusPid = -1;
};

}  // namespace wxtest

// Skips the current test when Xvfb is not installed, fails it when the server does not
// start, and otherwise points DISPLAY at the private server.
#define WX_REQUIRE_XVFB() \
  do { \
    if (!::wxtest::HaveTool("Xvfb")) GTEST_SKIP() << "'Xvfb' is not installed (scripts/setup installs it)"; \
    ASSERT_TRUE(::wxtest::Xvfb::Get().ok()) << "Xvfb (or its window manager) did not start"; \
    setenv("DISPLAY", ::wxtest::Xvfb::Get().name().c_str(), 1); \
  } while (0)

// Skips the current test on a server without a window manager: the row is about what one does.
#define WX_REQUIRE_WINDOW_MANAGER() \
  do { \
    if (::wxtest::Xvfb::Get().windowManager().empty()) GTEST_SKIP() << "runs under a window manager (WX_TEST_WINDOW_MANAGER)"; \
  } while (0)
