#include "support/Xvfb.h"

#include <signal.h>
#include <sys/prctl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "support/ChildProcess.h"
#include "support/TestEnv.h"
#include "support/XScreen.h"

namespace wxtest {

namespace {

std::string NamedWindowManager() {
  const char* name = std::getenv("WX_TEST_WINDOW_MANAGER");
  return name ? name : "";
}

}  // namespace

Xvfb& Xvfb::Get() {
  static Xvfb server(NamedWindowManager());
  return server;
}

Xvfb::Xvfb(const std::string& windowManager) : mWindowManager(windowManager) {
  if (!HaveTool("Xvfb")) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  mPid = fork();
  if (mPid == 0) {
    // A test binary that is killed must not leave its server behind.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    // -noreset: the server would start again each time its last client went, turning the
    // next connection away meanwhile, between a test's short-lived clients. -r: a typed key
    // whose release a busy machine delays past the repeat delay would be typed again; the
    // long delay keeps that so where a window manager turns repeating on.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset",
           "-r", "-ardelay", "60000", nullptr);
    _exit(127);
  }
  close(fds[1]);
  if (mPid < 0) {
    close(fds[0]);
    return;
  }
  // The server writes its display number and a newline once it accepts connections; the
  // pipe stays open for the server's life.
  mPipe = fds[0];
  std::string number;
  char c;
  while (read(mPipe, &c, 1) == 1 && c != '\n') number += c;
  if (!number.empty()) mDisplay = std::atoi(number.c_str());
  if (mDisplay >= 0 && !mWindowManager.empty()) StartWindowManager();
}

std::string Xvfb::StartSessionBus() {
  int fds[2];
  if (pipe(fds) != 0) return std::string();
  mBusPid = fork();
  if (mBusPid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A group of its own, with the services it starts.
    setpgid(0, 0);
    close(fds[0]);
    // The settings services it starts read the machine's defaults too, and the panel's of the tests.
    setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
    setenv("XDG_CONFIG_DIRS", ((SourceDir() / "tests/support/xdg").string() + ":/etc/xdg").c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    const std::string printTo = "--print-address=" + std::to_string(fds[1]);
    execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", printTo.c_str(), nullptr);
    _exit(127);
  }
  close(fds[1]);
  // The daemon writes its address and a newline once it listens.
  std::string address;
  char c;
  while (mBusPid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') address += c;
  close(fds[0]);
  return address;
}

int Xvfb::StartOnServer(const char* program, const std::string& bus) {
  const int pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A group of its own, with what it starts (the panel's plugins).
    setpgid(0, 0);
    setenv("DISPLAY", name().c_str(), 1);
    if (!bus.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    // No accessibility bus: it would be started beside the session's and stay.
    setenv("NO_AT_BRIDGE", "1", 1);
    // Its own configuration and none of the user's: the machine's defaults.
    setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execlp(program, program, nullptr);
    _exit(127);
  }
  return pid;
}

void Xvfb::StartWindowManager() {
  // xfwm4 keeps its settings behind a session bus, and would otherwise start one of its own
  // that outlives the test.
  const std::string bus = mWindowManager == "xfwm4" ? StartSessionBus() : std::string();
  mManagerPid = StartOnServer(mWindowManager.c_str(), bus);
  // One that cannot start is not waited for.
  if (mManagerPid > 0)
    WaitUntil([&] { return XWindowManagerRuns(name()) || WaitForChild(mManagerPid, 0); }, kWaitSeconds,
              std::chrono::milliseconds(100));
  if (mManagerPid > 0 && !XWindowManagerRuns(name())) {
    EndChildGroup(mManagerPid);
    mManagerPid = -1;
  }
  // metacity applies the desktop's keyboard settings as it takes the screen.
  if (mManagerPid > 0) XStopKeyRepeat(name());
  if (mManagerPid > 0 && mWindowManager == "xfwm4") StartPanel(bus);
}

void Xvfb::StartPanel(const std::string& bus) {
  mPanelPid = StartOnServer("xfce4-panel", bus);
  if (mPanelPid > 0)
    WaitUntil([&] { return XWorkArea(name()).y != 0 || WaitForChild(mPanelPid, 0); }, kWaitSeconds,
              std::chrono::milliseconds(100));
  if (mPanelPid > 0 && XWorkArea(name()).y == 0) {
    EndChildGroup(mPanelPid);
    mPanelPid = -1;
  }
}

Xvfb::~Xvfb() {
  Stop();
  if (mPipe >= 0) close(mPipe);
}

void Xvfb::Signal(int signal) const {
  if (mPid > 0) kill(mPid, signal);
}

void Xvfb::Stop() {
  // Each within its bound: a window manager busy elsewhere may not take SIGTERM.
  for (int* pid : {&mPanelPid, &mManagerPid, &mBusPid}) {
    EndChildGroup(*pid);
    *pid = -1;
  }
  EndChild(mPid);
  mPid = -1;
}

}  // namespace wxtest
