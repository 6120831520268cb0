/*
 * Tests drive a TWAIN data source that scans through SANE, calling DSM_Entry as an application
 * would. SetUp opens the source manager and then the source named "Dremlo Model A"; TearDown
 * closes them in reverse order. Helpers set capabilities as one-value containers, negotiate a
 * page, and read it in memory blocks, resending while the source answers busy. Tests compare
 * pixels with a reference scan of the same test device, and check capabilities, feeder sheets, the
 * reaping of driver child processes and the source's own window. Tests that reopen the source call
 * TearDown and SetUp themselves, and leave it open for the framework's final TearDown.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display/Display.h"
#include "framework/FrameworkDriver.h"
#include "framework/LApplication.h"
#include "framework/LWindow.h"
#include "platform/twain/sane/SaneTestConfig.h"
#include "support/TestEnv.h"
#include "toolbox/MacMemory.h"
#include "toolbox/TextUtils.h"
#include "twain/twManager.h"
#include "twain/twSourceWindow.h"
#include "windows/Events.h"
#include "windows/TestDriver.h"

namespace {

::testing::Environment* const gSaneEnvironment =
    ::testing::AddGlobalTestEnvironment(new wxsane::SaneTestEnvironment(WX_TWAIN_SOURCE_DIR));

// One transferred page: its image info, its rows cut to their data bytes, and the stride the
// source reported.
struct Page {
  TW_IMAGEINFO info{};
  std::vector<std::vector<unsigned char>> rows;  // data bytes of each row, padding left out
  // Taken from the last memory block, so it can be larger than a row's data bytes when the source
  // pads rows.
  TW_UINT32 bytesPerRow = 0;
};

class SaneBridgeTest : public ::testing::Test {
 protected:
  // The application's product name is filled in before MSG_OPENDSM, and the source is opened by
  // product name, which must match the configured test device; a failing ASSERT here stops the
  // test before its body runs.
  void SetUp() override {
    PStrFromString("Tester", mApp.ProductName, sizeof mApp.ProductName);
    ASSERT_EQ(TWRC_SUCCESS, Send(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr));
    PStrFromString("Dremlo Model A", mSource.ProductName, sizeof mSource.ProductName);
    ASSERT_EQ(TWRC_SUCCESS, Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &mSource));
  }
  // Return codes are ignored, so this can run when an open failed and still close whatever did
  // open.
  void TearDown() override {
    Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &mSource);
    Send(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, nullptr);
  }
  // Every message names mApp as its origin; a null destination addresses the source manager rather
  // than the source.
  TW_UINT16 Send(TW_IDENTITY* dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) {
    return DSM_Entry(&mApp, dest, dg, dat, msg, static_cast<TW_MEMREF>(data));
  }
  // A page's message sent again while the source answers that the device is busy, as the
  // application does (a busy machine keeps the driver waiting).
  TW_UINT16 SendToPage(TW_UINT16 dat, void* data) {
    // The 60-second deadline bounds the retries; if it passes while the source is still busy,
    // TWRC_BUSY is returned and the caller's check fails.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    TW_UINT16 rc = TWRC_BUSY;
    while (rc == TWRC_BUSY && std::chrono::steady_clock::now() < end) rc = Send(&mSource, DG_IMAGE, dat, MSG_GET, data);
    return rc;
  }
  // The container is freed as soon as MSG_SET returns, so it lives only for that one call.
  TW_UINT16 SetOne(TW_UINT16 capability, TW_UINT16 type, const void* item, size_t size) {
    // Item is given at least 4 bytes, so a short value still fills it; a 16-byte TW_FRAME extends
    // the allocation past Item.
    Handle h = NewHandleClear(offsetof(TW_ONEVALUE, Item) + std::max<size_t>(size, 4));
    auto* one = reinterpret_cast<TW_ONEVALUE*>(*h);
    one->ItemType = type;
    std::memcpy(&one->Item, item, size);
    TW_CAPABILITY cap{capability, TWON_ONEVALUE, h};
    TW_UINT16 rc = Send(&mSource, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
    DisposeHandle(h);
    return rc;
  }
  TW_UINT16 SetU16(TW_UINT16 capability, TW_UINT16 value) {
    // Passed as a full 32-bit item, so a later read of Item & 0xFFFF gives the value back.
    TW_UINT32 item = value;
    return SetOne(capability, TWTY_UINT16, &item, 4);
  }
  TW_UINT16 SetFix(TW_UINT16 capability, int value) {
    // Whole part only: 50 becomes Whole 50, Frac 0.
    TW_UINT32 item = TWFix32ToItem(TW_FIX32{static_cast<TW_INT16>(value), 0});
    return SetOne(capability, TWTY_FIX32, &item, 4);
  }
  // With pixel units, the frame is in pixels: 40 by 30 pixels at 50 dpi is 0.8 by 0.6 inch.
  // Vanilla asks for zero as the lightest shade.
  void Negotiate(TW_UINT16 pixelType, TW_UINT16 depth, int resolution, int widthPx, int heightPx) {
    ASSERT_EQ(TWRC_SUCCESS, SetU16(ICAP_PIXELTYPE, pixelType));
    ASSERT_EQ(TWRC_SUCCESS, SetU16(ICAP_BITDEPTH, depth));
    ASSERT_EQ(TWRC_SUCCESS, SetU16(ICAP_PIXELFLAVOR, TWPF_VANILLA));
    ASSERT_EQ(TWRC_SUCCESS, SetU16(ICAP_UNITS, TWUN_PIXELS));
    ASSERT_EQ(TWRC_SUCCESS, SetFix(ICAP_XRESOLUTION, resolution));
    ASSERT_EQ(TWRC_SUCCESS, SetFix(ICAP_YRESOLUTION, resolution));
    // Left, Top, Right and Bottom, each a fixed-point {Whole, Frac}.
    TW_FRAME frame{{0, 0}, {0, 0}, {static_cast<TW_INT16>(widthPx), 0}, {static_cast<TW_INT16>(heightPx), 0}};
    ASSERT_EQ(TWRC_SUCCESS, SetOne(ICAP_FRAMES, TWTY_FRAME, &frame, sizeof frame));
  }
  // An empty event record is passed; TWRC_DSEVENT means the source had a message for the
  // application, which is copied out.
  TW_UINT16 ProcessEvent(TW_UINT16* message) {
    EventRecord record{};
    TW_EVENT event{reinterpret_cast<TW_MEMREF>(&record), 0};
    TW_UINT16 rc = Send(&mSource, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
    *message = event.TWMessage;
    return rc;
  }
  // Enables the source without its window, expects the page to be announced on the first event,
  // reads it as the only page and disables the source. It uses EXPECT, because ASSERT cannot be
  // used in a function that returns a value.
  Page Transfer() {
    TW_USERINTERFACE ui{0, 1, nullptr};
    EXPECT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui));
    TW_UINT16 message = 0;
    EXPECT_EQ(TWRC_DSEVENT, ProcessEvent(&message));
    EXPECT_EQ(MSG_XFERREADY, message);
    Page page = ReadPage();
    EXPECT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui));
    return page;
  }
  // The page announced as ready, block by block, then the end of its transfer; without
  // `pagesLeft` the page must be the last.
  Page ReadPage(TW_UINT16* pagesLeft = nullptr) {
    Page page;
    EXPECT_EQ(TWRC_SUCCESS, SendToPage(DAT_IMAGEINFO, &page.info));
    // Data bytes per row, rounded up: a 40-pixel row is 5 bytes at 1 bit, 40 at 8 bits and 120 at
    // 24 bits.
    size_t dataBytes = (size_t(page.info.ImageWidth) * page.info.BitsPerPixel + 7) / 8;
    std::vector<char> buffer(1000);  // small, so a page takes several blocks
    TW_UINT16 rc = TWRC_SUCCESS;
    // The block cap ends a source that never stops answering success.
    for (int blocks = 0; rc == TWRC_SUCCESS && blocks < 10000; ++blocks) {
      TW_IMAGEMEMXFER xfer{};
      xfer.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(buffer.size()), buffer.data()};
      rc = SendToPage(DAT_IMAGEMEMXFER, &xfer);
      // A busy timeout or a failure leaves the loop, and the check below reports it.
      if (rc != TWRC_SUCCESS && rc != TWRC_XFERDONE) break;
      page.bytesPerRow = xfer.BytesPerRow;
      for (TW_UINT32 r = 0; r < xfer.Rows; ++r) {
        // Row r of the block starts at r times the block's BytesPerRow. Only the first dataBytes
        // are kept, so the padding never reaches the comparison.
        const auto* row = reinterpret_cast<const unsigned char*>(buffer.data()) + r * xfer.BytesPerRow;
        page.rows.emplace_back(row, row + dataBytes);
      }
    }
    EXPECT_EQ(TWRC_XFERDONE, rc);
    TW_PENDINGXFERS pending{};
    // Ending the transfer reports in Count how many pages are still pending.
    EXPECT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending));
    if (pagesLeft) *pagesLeft = pending.Count;
    else EXPECT_EQ(0, pending.Count);
    return page;
  }

  // A grey page started, its driver then killed as a backend that crashed ends it.
  void StartPageAndKillItsDriver();

  // mScratch holds the reference scan files.
  TW_IDENTITY mApp{}, mSource{};
  wxtest::ScratchDir mScratch;
};

// Pairs a TWAIN pixel type and depth with the SANE mode and depth for the reference scan, and
// gives the bits per pixel the page must report.
struct Mode {
  const char* name;
  TW_UINT16 pixelType, depth;
  const char* saneMode;
  int saneDepth;
  int bitsPerPixel;
};

TEST_F(SaneBridgeTest, DeliversThePixelsSaneScansInEveryMode) {
  WX_REQUIRE_TOOL("scanimage");
  const Mode modes[] = {
      {"black and white", TWPT_BW, 1, "Gray", 1, 1},
      {"grey", TWPT_GRAY, 8, "Gray", 8, 8},
      {"colour", TWPT_RGB, 8, "Color", 8, 24},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.name);
    Negotiate(m.pixelType, m.depth, 50, 40, 30);
    Page page = Transfer();
    wxsane::Pnm reference;
    // The reference region is in millimetres: 40 pixels at 50 dpi is 40 × 25.4 / 50 = 20.32 mm
    // wide, and 30 pixels is 15.24 mm high.
    ASSERT_TRUE(wxsane::ScanImage(m.saneMode, m.saneDepth, 50, 40 * 25.4 / 50, 30 * 25.4 / 50, mScratch / "ref.pnm", &reference));
    EXPECT_EQ(m.bitsPerPixel, page.info.BitsPerPixel);
    ASSERT_EQ(reference.width, page.info.ImageWidth);
    ASSERT_EQ(reference.height, page.info.ImageLength);
    // One stored row per image line, so a short or extra block shows here before any pixels are
    // compared.
    ASSERT_EQ(size_t(reference.height), page.rows.size());
    for (int y = 0; y < reference.height; ++y) {
      std::vector<unsigned char> want(reference.data.begin() + y * reference.rowBytes,
                                      reference.data.begin() + (y + 1) * reference.rowBytes);
      // Grey comes with zero as the lightest shade (as asked), the reverse of SANE's.
      if (m.pixelType == TWPT_GRAY) for (auto& b : want) b = static_cast<unsigned char>(~b);
      ASSERT_EQ(want, page.rows[y]) << "row " << y;
    }
  }
}

TEST_F(SaneBridgeTest, ReportsTheConfiguredProductAndPhysicalSize) {
  // Units and X resolution are set first so the width comes back in pixels: 200 / 25.4 = 7.874
  // inches, × 100 = 787.4, whole part 787.
  ASSERT_EQ(TWRC_SUCCESS, SetU16(ICAP_UNITS, TWUN_PIXELS));
  ASSERT_EQ(TWRC_SUCCESS, SetFix(ICAP_XRESOLUTION, 100));
  TW_CAPABILITY cap{ICAP_PHYSICALWIDTH, 0, nullptr};
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &cap));
  ASSERT_NE(nullptr, cap.hContainer);
  auto* one = reinterpret_cast<TW_ONEVALUE*>(*cap.hContainer);
  EXPECT_EQ(TWTY_FIX32, one->ItemType);
  EXPECT_EQ(787, TWItemToFix32(one->Item).Whole);  // 200 mm at 100 dpi
  DisposeHandle(cap.hContainer);

  TW_CAPABILITY model{0x8423, 0, nullptr};
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &model));
  // The text is a length-prefixed string stored from the Item field onward.
  auto* text = reinterpret_cast<const unsigned char*>(&reinterpret_cast<TW_ONEVALUE*>(*model.hContainer)->Item);
  EXPECT_EQ("Dremlo Model A", PStrToString(text));
  DisposeHandle(model.hContainer);
}

TEST_F(SaneBridgeTest, KeepsTheMakersCapabilitiesAndReportsThemBack) {
  ASSERT_EQ(TWRC_SUCCESS, SetU16(0x8414, 1));
  TW_CAPABILITY cap{0x8414, 0, nullptr};
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, &cap));
  // Set as a 16-bit value, so only the low 16 bits of Item are compared.
  EXPECT_EQ(1u, reinterpret_cast<TW_ONEVALUE*>(*cap.hContainer)->Item & 0xFFFF);
  DisposeHandle(cap.hContainer);
}

// The test device's sources are the flatbed and a feeder: it has no film adapter to offer.
TEST_F(SaneBridgeTest, RefusesTheTransmissiveLightPathWithoutAFilmSource) {
  EXPECT_EQ(TWRC_FAILURE, SetU16(ICAP_LIGHTPATH, TWLP_TRANSMISSIVE));
  TW_STATUS status{};
  // After the refusal, the source's status gives the reason as a condition code.
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_STATUS, MSG_GET, &status));
  EXPECT_EQ(TWCC_BADVALUE, status.ConditionCode);

  // A refused value does not leave the capability unusable: reflective is still accepted and reads
  // back.
  ASSERT_EQ(TWRC_SUCCESS, SetU16(ICAP_LIGHTPATH, TWLP_REFLECTIVE));
  TW_CAPABILITY cap{ICAP_LIGHTPATH, 0, nullptr};
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, &cap));
  EXPECT_EQ(TWLP_REFLECTIVE, reinterpret_cast<TW_ONEVALUE*>(*cap.hContainer)->Item & 0xFFFF);
  DisposeHandle(cap.hContainer);
}

// The source the configuration names for documents is what a reflective light path selects;
// from a feeder one scan takes every sheet (the test device's holds 10), unless the transfer
// count asks for fewer.
TEST_F(SaneBridgeTest, AConfiguredFeederGivesEverySheetInOneScan) {
  const struct {
    const char* name;
    bool feeder;
    int transferCount;  // 0: not set
    // Pages expected from one scan; a transfer count of -1 asks for every sheet.
    size_t pages;
  } cases[] = {
      {"flatbed", false, 0, 1},
      {"feeder", true, 0, 10},
      {"feeder, every sheet asked", true, -1, 10},
      {"feeder, three sheets asked", true, 3, 3},
      {"feeder, one sheet asked", true, 1, 1},
      // The device keeps its source between sessions: the flatbed must be chosen back.
      {"flatbed after the feeder", false, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The document source is configured only while the source is closed, and the new setting is in
    // use after SetUp reopens it.
    TearDown();
    wxsane::UseSaneDocumentSource("Dremlo Model A", c.feeder ? wxsane::kSaneTestFeeder : "");
    SetUp();
    Negotiate(TWPT_GRAY, 8, 50, 40, 30);
    ASSERT_EQ(TWRC_SUCCESS, SetU16(ICAP_LIGHTPATH, TWLP_REFLECTIVE));
    if (c.transferCount != 0) {
      // Cast to 16 bits so that -1 is stored as 0xFFFF in Item's low half.
      TW_UINT32 item = static_cast<TW_UINT16>(c.transferCount);
      ASSERT_EQ(TWRC_SUCCESS, SetOne(CAP_XFERCOUNT, TWTY_INT16, &item, 4));
    }
    TW_USERINTERFACE ui{0, 1, nullptr};
    ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui));
    TW_UINT16 message = 0;
    ASSERT_EQ(TWRC_DSEVENT, ProcessEvent(&message));
    ASSERT_EQ(MSG_XFERREADY, message);
    std::vector<Page> pages;
    // left starts at 1 so the first page is read; the 20-page cap ends a source whose pending
    // count never reaches zero.
    TW_UINT16 left = 1;
    while (left != 0 && pages.size() < 20) pages.push_back(ReadPage(&left));
    EXPECT_EQ(c.pages, pages.size());
    for (const Page& page : pages) EXPECT_EQ(size_t(page.info.ImageLength), page.rows.size());
    // After the last sheet, no further event reports another page.
    EXPECT_EQ(TWRC_NOTDSEVENT, ProcessEvent(&message));
    ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui));
  }
  // Restores the flatbed and reopens the source, so the fixture's own TearDown finds it open.
  TearDown();
  wxsane::UseSaneDocumentSource("Dremlo Model A", "");
  SetUp();
}

// The open device's driver programs, children of this process that have not ended.
std::vector<pid_t> Drivers() {
  std::vector<pid_t> drivers;
  for (const wxtest::ProcessEntry& child : wxsane::Children("wendrix-sane-dr"))
    if (child.state != 'Z') drivers.push_back(child.pid);
  return drivers;
}

// Drivers that ended and wait to be reaped.
size_t EndedDrivers() {
  size_t ended = 0;
  for (const wxtest::ProcessEntry& child : wxsane::Children("wendrix-sane-dr")) ended += child.state == 'Z' ? 1 : 0;
  return ended;
}

// Kills the driver after the image info but before any block is read. The ASSERTs return only from
// this helper, so its caller must check HasFatalFailure.
void SaneBridgeTest::StartPageAndKillItsDriver() {
  Negotiate(TWPT_GRAY, 8, 50, 40, 30);
  TW_USERINTERFACE ui{0, 1, nullptr};
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui));
  TW_UINT16 message = 0;
  ASSERT_EQ(TWRC_DSEVENT, ProcessEvent(&message));
  TW_IMAGEINFO info{};
  ASSERT_EQ(TWRC_SUCCESS, SendToPage(DAT_IMAGEINFO, &info));
  const std::vector<pid_t> drivers = Drivers();
  ASSERT_EQ(1u, drivers.size());
  ASSERT_EQ(0, kill(drivers[0], SIGKILL));
}

// Scanning runs SANE in a program of its own: no scanner library (and no thread of one, which
// may end inside the C library with its locks held) ever enters this process.
TEST_F(SaneBridgeTest, TheProgramLoadsNoScannerLibrary) {
  // A full scan first, so the driver has done real work before the process's mappings are read.
  Negotiate(TWPT_GRAY, 8, 50, 40, 30);
  Page page = Transfer();
  EXPECT_EQ(size_t(page.info.ImageLength), page.rows.size());
  EXPECT_EQ(1u, Drivers().size());
  // The Linux map of this process's loaded files; no mapping may name libsane.
  std::ifstream maps("/proc/self/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)), {});
  EXPECT_EQ(mapped.find("libsane"), std::string::npos);
}

// A driver that ends in the middle of a page (a backend that crashed) is reaped at once, and
// fails the page as the device's fault instead of holding the scan; the device opened again
// scans, and its driver, which ends once it closed the device, is reaped at once too: no zombie
// waits for the next open.
TEST_F(SaneBridgeTest, ADriverThatEndsIsReapedAtOnceAndTheNextOpenScans) {
  StartPageAndKillItsDriver();
  // Stops if the helper failed fatally, since no page was started.
  if (HasFatalFailure()) return;
  // Both counts are checked: the killed driver must be neither running nor left as a zombie.
  EXPECT_TRUE(wxtest::WaitUntil([] { return Drivers().empty() && EndedDrivers() == 0; })) << "the killed driver stays";
  std::vector<char> buffer(1000);
  TW_IMAGEMEMXFER xfer{};
  xfer.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(buffer.size()), buffer.data()};
  // The page that lost its driver fails instead of staying busy.
  EXPECT_EQ(TWRC_FAILURE, SendToPage(DAT_IMAGEMEMXFER, &xfer));
  TW_STATUS status{};
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_STATUS, MSG_GET, &status));
  EXPECT_EQ(TWCC_OPERATIONERROR, status.ConditionCode);
  TW_PENDINGXFERS pending{};
  // Return codes are ignored here; these calls only bring the source back to a state where it can
  // close.
  Send(&mSource, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
  TW_USERINTERFACE ui{0, 1, nullptr};
  Send(&mSource, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);

  TearDown();
  SetUp();
  Negotiate(TWPT_GRAY, 8, 50, 40, 30);
  Page page = Transfer();
  EXPECT_EQ(size_t(page.info.ImageLength), page.rows.size());
  ASSERT_EQ(1u, Drivers().size());
  // The pid is taken before closing, so its process can be watched after TearDown.
  const pid_t closed = Drivers()[0];
  TearDown();
  EXPECT_TRUE(wxtest::WaitUntil([closed] {
    const std::vector<pid_t> left = Drivers();
    return EndedDrivers() == 0 && std::find(left.begin(), left.end(), closed) == left.end();
  })) << "the driver that closed the device stays";
  // Reopens so the fixture's TearDown finds the source open.
  SetUp();
}

TEST_F(SaneBridgeTest, TheSourcesOwnWindowChoosesTheKindAndStartsOrCancelsTheScan) {
  // Headless display with input and the event queue emptied, so no stale event reaches the window.
  DpyUseHeadless();
  DpyClearInput();
  FlushEvents(everyEvent, 0);
  // An application object is created before the source shows its window and is kept until the test
  // ends.
  struct App : LApplication {};
  std::unique_ptr<App> app(new App);
  Negotiate(TWPT_GRAY, 8, 50, 40, 30);
  // ShowUI is 1: the source shows its own window instead of announcing a page.
  TW_USERINTERFACE ui{1, 1, nullptr};
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui));
  LWindow* window = LWindow::GetActiveWindow();
  ASSERT_NE(nullptr, window);
  // The window starts on grey, the negotiated pixel type.
  EXPECT_EQ(1, wxframework::PaneValue(window, kTwWindowGray));
  TW_UINT16 message = 0;
  EXPECT_EQ(TWRC_NOTDSEVENT, ProcessEvent(&message));  // nothing until the user clicks Scan

  wxframework::ClickPane(window, kTwWindowRGB);
  // Events are pumped after each click so the window handles it before the next check.
  wxframework::PumpEvents();
  int width = 0, height = 0;
  std::vector<UInt32> pixels = wxdriver::WindowPixels(window->GetMacWindow(), &width, &height);
  ASSERT_GT(width * height, 0);
  // A snapshot of the window is written as a PNG to the test output directory.
  EXPECT_TRUE(DpyWritePNG((wxtest::OutputDir("scanner") / "source-window.png").string(), pixels.data(), width, height));
  wxframework::ClickPane(window, kTwWindowScan);
  wxframework::PumpEvents();
  ASSERT_EQ(TWRC_DSEVENT, ProcessEvent(&message));
  ASSERT_EQ(MSG_XFERREADY, message);
  Page page = ReadPage();
  // 24 bits per pixel: the colour chosen in the window replaces the negotiated grey.
  EXPECT_EQ(24, page.info.BitsPerPixel);
  EXPECT_EQ(size_t(page.info.ImageLength), page.rows.size());
  EXPECT_EQ(TWRC_NOTDSEVENT, ProcessEvent(&message));  // the window stays for the next scan

  wxframework::ClickPane(window, kTwWindowCancel);
  wxframework::PumpEvents();
  EXPECT_EQ(TWRC_DSEVENT, ProcessEvent(&message));
  // Cancel asks the application to close the source instead of starting a scan.
  EXPECT_EQ(MSG_CLOSEDSREQ, message);
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui));
  // Disabling the source closes its window.
  EXPECT_EQ(nullptr, LWindow::GetActiveWindow());
}

}  // namespace
