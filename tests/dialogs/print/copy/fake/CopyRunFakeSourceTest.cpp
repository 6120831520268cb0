// Copy runs from the scriptable fake source: what the end of a refused or cancelled scan
// shows, and which pages are printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CopyDialogTestEnv.h"
#include "FakeScript.h"
#include "tests/output/DialogTestEnv.h"
#include "tests/output/export/Alerts.h"

namespace wxapp {
namespace {

// Runs the Copy dialog against the scriptable fake source. Each test writes the source's behaviour
// into a script file under mScript before it opens the dialog or pushes a scanner button.
class CopyRunFakeSource : public CopyDialogTest {
 protected:
  // Runs once for the whole suite, so every test here talks to the fake source rather than a real
  // one.
  static void SetUpTestSuite() { wxfake::UseFakeSource(); }
  wxtest::ScratchDir mScript;
};

// Each case scripts the source, sets kCheckUION from the case's driverWindow, opens the dialog and
// sends OK inside AnswerAlerts. Every alert raised while the scan runs to its end is answered and
// its text collected. For example, "pages=2" with "cancel_page=2" expects no alert and one PDF.
TEST_F(CopyRunFakeSource, TheEndOfAScanShowsWhatWasRefusedAndPrintsThePagesThatArrived) {
  const struct {
    const char* what;
    const char* script;
    UInt8 driverWindow;
    std::vector<SInt16> alerts;  // items of string list 400
    size_t prints;
  } cases[] = {
      {"two pages, each its own job", "pages=2", 0, {}, 2},
      {"16 bits per sample are refused", "depth=16", 0, {38}, 0},
      {"an image too large for the driver's window", "width=20000\nheight=20000\ndepth=24", 1, {37}, 0},
      {"a page cancelled without the driver's window", "pages=2\ncancel_page=2", 0, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every script begins with the same source name line, and the case's own lines follow it.
    wxfake::WriteFakeScript(mScript.path(), std::string("name=Dremlo Model A\n") + c.script);
    Store([&](RecordBytes copy, RecordBytes) { PREF_COPY::kCheckUION.set(copy, c.driverWindow); });
    ASSERT_NE(nullptr, Open());
    std::vector<std::string> expected;
    for (SInt16 item : c.alerts) expected.push_back(wxtest::ResourceText(400, item));
    const auto shown = wxtest::AnswerAlerts([&] {
      // OK is sent as a message rather than a click, so the whole run, with its alerts, happens
      // inside the lambda AnswerAlerts watches.
      Dialog()->ListenToMessage(msg_OK, nullptr);
      RunToTheEnd();
    });
    EXPECT_EQ(expected, shown);
    EXPECT_EQ(c.prints, Prints().size());
    EXPECT_TRUE(Dialog()->IsEnabled());
    // A refused page is given up with its raw file at once; the printed pages' go too.
    EXPECT_EQ(0u, wxscan::FilesIn(TempFolder()));
    // The temp folder and the print folder are emptied and the app is deleted, so the next case
    // opens a fresh app with nothing left over.
    for (const auto& e : std::filesystem::directory_iterator(TempFolder())) std::filesystem::remove_all(e.path());
    for (const auto& pdf : Prints()) std::filesystem::remove(pdf);
    Click('CNCL');
    delete mApp;
    mApp = nullptr;
  }
}

TEST_F(CopyRunFakeSource, AScannerButtonRunCancelledInTheSourceClosesWithoutQuitting) {
  wxfake::WriteFakeScript(mScript.path(), "name=Dremlo Model A\npages=2\ncancel_page=2");
  Store([](RecordBytes, RecordBytes setting) { PREF_SETTING::kQuitOption.set(setting, 1); });
  Push();
  RunToTheEnd();
  // Runs the window's closing, which is processed only after the scan loop has ended.
  PumpEvents();
  EXPECT_EQ(1u, Prints().size());
  EXPECT_EQ(nullptr, Dialog());
  EXPECT_NE(programState_Quitting, mApp->GetState());
}

}  // namespace
}  // namespace wxapp
