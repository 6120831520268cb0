// Printing where no printer is set up: the program says so, and how to add one, before it
// scans anything.
#include "e2e/Layouts.h"
#include "e2e/UserSession.h"

namespace wxe2e {
namespace {

// An alert's layout.
constexpr int kAlertWidth = 420, kAlertHeight = 132;

class NoPrinter : public UserSession {};

TEST_F(NoPrinter, PrintSaysSoBeforeScanning) {
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the row reads the English alert";
  UseCupsServer((Root() / "no-cups.sock").string());
  StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(MainWindow(), kMainPrint);
  Rect print;
  ASSERT_TRUE(WaitForWindow("Print", &print)) << "the Print dialog opens";
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(print, kForward);
  ClickIn(print, kPrintScan);
  Rect alert;
  ASSERT_TRUE(WaitForWindowSized(kAlertWidth, kAlertHeight, &alert, 60)) << "an alert shows";
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("no-printer");
  EXPECT_NE(std::string::npos, TextIn(alert).find("The print service is not running")) << TextIn(alert);
  EXPECT_TRUE(FilesIn(ScanTemporaryFolder(), "").empty()) << "nothing was scanned";
  Key("Return");
  EXPECT_TRUE(WaitForWindowGone(alert));
}

}  // namespace
}  // namespace wxe2e
