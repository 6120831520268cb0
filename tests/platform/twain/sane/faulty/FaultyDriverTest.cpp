// The SANE bridge believes nothing its driver program sends that cannot be: a page it describes
// that no device delivers, a read that brings more than asked, a reply announced longer than
// any, or one cut short and never finished. Each fails the page as the device's fault (or, cut
// short, keeps the bridge answering that the device is busy, so the application's limit
// counts), and the driver is let go and reaped. A driver that hangs once it closed the device is
// ended, and what a driver forked ends with it.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/twain/sane/SaneTestConfig.h"
#include "support/TestEnv.h"
#include "toolbox/TextUtils.h"
#include "twain/twManager.h"
#include "windows/Events.h"

namespace {

// Every device is one of the stand-in driver's faults, named after it.
const char* const kFaults[] = {"zero-row-bytes", "short-rows", "negative-lines", "too-much",
                               "endless-frame",  "cut-short",  "stuck-in-exit",  "forks-child"};

class FaultyDriverEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::ofstream sources(mConfig / "sources.conf");
    for (const char* fault : kFaults) sources << "faulty:" << fault << "=" << fault << "\n";
    setenv("WX_SANE_CONFIG", mConfig.path().c_str(), 1);
    setenv("SANE_CONFIG_DIR", mConfig.path().c_str(), 1);
    setenv("WX_TWAIN_SOURCES", WX_TWAIN_SOURCE_DIR, 1);
    setenv("WX_SANE_DRIVER", WX_FAULTY_SANE_DRIVER, 1);
  }

 private:
  wxtest::ScratchDir mConfig;
};

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new FaultyDriverEnvironment);

// The stand-in drivers that ended and wait to be reaped (`ended`), or that still run.
size_t Drivers(bool ended) {
  size_t count = 0;
  for (const wxtest::ProcessEntry& child : wxsane::Children("wx-faulty-sane-")) count += (child.state == 'Z') == ended;
  return count;
}

// The child a running stand-in driver of this process forked, once there is one.
bool ForkedChild(wxtest::ProcessEntry* found) {
  for (const wxtest::ProcessEntry& forked : wxtest::ProcessesNamed("wx-faulty-child"))
    for (const wxtest::ProcessEntry& driver : wxsane::Children("wx-faulty-sane-"))
      if (forked.state != 'Z' && forked.parent == driver.pid && driver.state != 'Z') {
        *found = forked;
        return true;
      }
  return false;
}

// Whether the child a driver forked has ended.
bool Ended(const wxtest::ProcessEntry& forked) {
  for (const wxtest::ProcessEntry& process : wxtest::ProcessesNamed("wx-faulty-child"))
    if (process.pid == forked.pid && process.state != 'Z') return false;
  return true;
}

class FaultyDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PStrFromString("Tester", mApp.ProductName, sizeof mApp.ProductName);
    ASSERT_EQ(TWRC_SUCCESS, Send(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr));
  }
  void TearDown() override { Send(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, nullptr); }
  TW_UINT16 Send(TW_IDENTITY* dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) {
    return DSM_Entry(&mApp, dest, dg, dat, msg, static_cast<TW_MEMREF>(data));
  }
  // The device of `fault` opened and enabled, its page announced ready.
  void Start(const std::string& fault) {
    mSource = TW_IDENTITY{};
    PStrFromString(fault, mSource.ProductName, sizeof mSource.ProductName);
    ASSERT_EQ(TWRC_SUCCESS, Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &mSource));
    TW_USERINTERFACE ui{0, 1, nullptr};
    ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui));
    EventRecord record{};
    TW_EVENT event{reinterpret_cast<TW_MEMREF>(&record), 0};
    ASSERT_EQ(TWRC_DSEVENT, Send(&mSource, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event));
    ASSERT_EQ(MSG_XFERREADY, event.TWMessage);
  }
  // A page message sent again while the source answers that the device is busy, `times` at most.
  TW_UINT16 SendToPage(TW_UINT16 dat, void* data, int times = 1000) {
    TW_UINT16 rc = TWRC_BUSY;
    for (int i = 0; i < times && rc == TWRC_BUSY; ++i) rc = Send(&mSource, DG_IMAGE, dat, MSG_GET, data);
    return rc;
  }
  TW_UINT16 Block(int times = 1000) {
    TW_IMAGEMEMXFER xfer{};
    xfer.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(mBuffer.size()), mBuffer.data()};
    return SendToPage(DAT_IMAGEMEMXFER, &xfer, times);
  }
  TW_UINT16 Condition() {
    TW_STATUS status{};
    EXPECT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_STATUS, MSG_GET, &status));
    return status.ConditionCode;
  }
  // The scan ended as the application ends a failed one, and the source closed.
  void End() {
    TW_PENDINGXFERS pending{};
    Send(&mSource, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
    TW_USERINTERFACE ui{0, 1, nullptr};
    Send(&mSource, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &mSource);
  }

  TW_IDENTITY mApp{}, mSource{};
  std::vector<char> mBuffer = std::vector<char>(1000);
};

// A page that cannot be fails as it starts; a read that brings what cannot be fails its block.
// Either way the driver is let go at once, and reaped.
TEST_F(FaultyDriverTest, WhatCannotBeFailsThePageAsTheDevicesFault) {
  const struct {
    const char* fault;
    bool startFails;
  } cases[] = {
      {"zero-row-bytes", true}, {"short-rows", true}, {"negative-lines", true}, {"too-much", false}, {"endless-frame", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    Start(c.fault);
    if (HasFatalFailure()) return;
    TW_IMAGEINFO info{};
    const TW_UINT16 started = SendToPage(DAT_IMAGEINFO, &info);
    EXPECT_EQ(c.startFails ? TWRC_FAILURE : TWRC_SUCCESS, started);
    if (started == TWRC_SUCCESS) {
      EXPECT_EQ(TWRC_FAILURE, Block());
    }
    EXPECT_EQ(TWCC_OPERATIONERROR, Condition());
    EXPECT_TRUE(wxtest::WaitUntil([] { return Drivers(false) == 0 && Drivers(true) == 0; })) << "the driver stays";
    End();
  }
}

// A reply cut short holds no message: each answers that the device is busy, so the
// application counts the time without data and serves its user; the scan's end lets the driver
// go, and it is reaped.
TEST_F(FaultyDriverTest, AReplyCutShortLeavesEveryMessageBusyUntilTheScanEnds) {
  Start("cut-short");
  if (HasFatalFailure()) return;
  TW_IMAGEINFO info{};
  ASSERT_EQ(TWRC_SUCCESS, SendToPage(DAT_IMAGEINFO, &info));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(TWRC_BUSY, Block(1)) << "message " << i;
  End();
  EXPECT_TRUE(wxtest::WaitUntil([] { return Drivers(true) == 0; })) << "the driver is not reaped";
  EXPECT_EQ(1u, Drivers(false)) << "one driver waits for the next open, the one cut short is gone";
}

// A driver whose backend hangs in its exit, deaf to SIGTERM, once it has answered close: it is
// ended all the same, and reaped.
TEST_F(FaultyDriverTest, ADriverStuckInItsExitIsEndedOnceItClosed) {
  Start("stuck-in-exit");
  if (HasFatalFailure()) return;
  ASSERT_EQ(1u, wxsane::Children("wx-faulty-stuck").size());
  End();
  EXPECT_TRUE(wxtest::WaitUntil([] { return wxsane::Children("wx-faulty-stuck").empty(); })) << "the driver stays";
}

// What a driver forked (a backend's reader process, deaf to SIGTERM) ends with it, however the
// driver ends: of itself once it closed the device, killed in the middle of a page (a backend
// that crashed), or let go as it stopped answering.
TEST_F(FaultyDriverTest, WhatADriverForkedEndsWithIt) {
  enum class Ending { kClosed, kCrashed, kLetGo };
  const struct {
    const char* name;
    Ending ending;
  } cases[] = {{"closed", Ending::kClosed}, {"crashed mid-page", Ending::kCrashed}, {"let go", Ending::kLetGo}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start("forks-child");
    if (HasFatalFailure()) return;
    wxtest::ProcessEntry forked;
    ASSERT_TRUE(wxtest::WaitUntil([&] { return ForkedChild(&forked); })) << "the driver forks no child";
    if (c.ending == Ending::kCrashed) {
      TW_IMAGEINFO info{};
      EXPECT_EQ(TWRC_SUCCESS, SendToPage(DAT_IMAGEINFO, &info));
      kill(forked.parent, SIGKILL);
    }
    if (c.ending == Ending::kLetGo) kill(forked.parent, SIGSTOP);
    End();
    const bool ended = wxtest::WaitUntil([&] { return Ended(forked); });
    EXPECT_TRUE(ended) << "the child stays";
    if (!ended) kill(forked.pid, SIGKILL);
  }
}

}  // namespace
