// Printing where no printer is set up: the program says so, and how to add one, before it
// scans anything.
#include "e2e/UserSession.h"

namespace wxe2e {
namespace {

// The Print button of the main window; in the Print dialog a blank spot (the first click into a
// dialog the main window opened only brings it forward) and its Scan button.
constexpr int kPrintX = 107, kPrintY = 92;
constexpr int kBlankX = 8, kBlankFromBottom = 8, kScanX = 393, kScanY = 231;
// An alert's layout.
constexpr int kAlertWidth = 420, kAlertHeight = 132;

class NoPrinter : public UserSession {};

TEST_F(NoPrinter, PrintSaysSoBeforeScanning) {
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the row reads the English alert";
  UseCupsServer((Root() / "no-cups.sock").string());
  StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(MainWindow(), kPrintX, kPrintY);
  Rect print;
  ASSERT_TRUE(WaitForWindow("Print", &print)) << "the Print dialog opens";
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(print, kBlankX, print.height - kBlankFromBottom);
  ClickIn(print, kScanX, kScanY);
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
