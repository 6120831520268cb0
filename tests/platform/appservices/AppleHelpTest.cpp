#include "appservices/AppleHelp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "appservices/Openers.h"
#include "support/TestEnv.h"
#include "toolbox/MacErrors.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The openers run beside the caller: their work is seen once they have ended.
bool WaitForOpeners() {
  // Polls every 10 ms for up to 6000 rounds, about 60 seconds, and reports whether all openers
  // have ended.
  for (int i = 0; i < 6000 && OpenerCountRunning() > 0; ++i) usleep(10000);
  return OpenerCountRunning() == 0;
}

std::string TakeFailure() {
  OpenerKind kind = OpenerKind::kItem;
  std::string shown;
  if (!OpenerTakeFailure(&kind, &shown)) return "none";
  // Returns "none" when no failure is queued; otherwise it prefixes the shown path with its kind.
  return (kind == OpenerKind::kPage ? "page " : "item ") + shown;
}

// A help book in a scratch folder and an opener that writes down the URL it was given.
class Help : public ::testing::Test {
 protected:
  void SetUp() override {
    mBook = mDir / "Scanner Guide.help";
    fs::create_directories(mBook / "pages");
    Write(mBook / "index.html", "<html><body>Guide</body></html>");
    Write(mBook / "pages" / "scan.html", "<html><body>Scan</body></html>");
    mOpener = mDir / "opener.sh";
    // The opener writes its first argument with no trailing newline, so the file can be compared
    // directly with a URL.
    Write(mOpener, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + (mDir / "opened.txt").string() + "\"\n");
    chmod(mOpener.c_str(), 0755);
    setenv("WX_OPENER", mOpener.c_str(), 1);
    FSRef ref;
    Boolean isDirectory = 0;
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(mBook.c_str()), &ref, &isDirectory), noErr);
    ASSERT_EQ(AHRegisterHelpBook(&ref), noErr);
  }
  void TearDown() override {
    EXPECT_TRUE(WaitForOpeners());
    EXPECT_EQ(TakeFailure(), "none");
    unsetenv("WX_OPENER");
  }

  wxtest::ScratchDir mDir;
  fs::path mBook, mOpener;
};

TEST_F(Help, OpensPagesOfARegisteredBookThroughTheOpener) {
  ASSERT_EQ(AHGotoPage("Scanner Guide.help", nullptr, nullptr), noErr);
  ASSERT_TRUE(WaitForOpeners());
  // With no page, AHGotoPage opens index.html, and the space in the book's folder name is expected
  // to appear as %20.
  EXPECT_EQ(Read(mDir / "opened.txt"), "file://" + (mBook.parent_path() / "Scanner%20Guide.help/index.html").string());

  ASSERT_EQ(AHGotoPage("Scanner Guide.help", "pages/scan.html", "start"), noErr);
  ASSERT_TRUE(WaitForOpeners());
  // The third argument becomes the URL's fragment.
  EXPECT_EQ(Read(mDir / "opened.txt"), AHPageURL((mBook / "pages" / "scan.html").string(), "start"));
  EXPECT_NE(Read(mDir / "opened.txt").find("#start"), std::string::npos);
}

TEST_F(Help, RefusesWhatItCannotOpen) {
  // An unknown book gives kAHInternalErrNoBook and a missing page gives fnfErr. Pages that climb
  // out of the book or are absolute give paramErr. No opener runs in any of these cases.
  EXPECT_EQ(AHGotoPage("Other.help", nullptr, nullptr), kAHInternalErrNoBook);
  EXPECT_EQ(AHGotoPage("Scanner Guide.help", "missing.html", nullptr), fnfErr);
  EXPECT_EQ(AHGotoPage("Scanner Guide.help", "../opener.sh", nullptr), paramErr);
  EXPECT_EQ(AHGotoPage("Scanner Guide.help", "/etc/passwd", nullptr), paramErr);
  EXPECT_FALSE(fs::exists(mDir / "opened.txt"));
}

// An opener that fails, or cannot start, leaves a failure naming the page's file.
TEST_F(Help, AFailedOpenerIsReportedWithThePage) {
  const std::string index = (mBook / "index.html").string();
  // "false" starts and exits non-zero, and the second path cannot start at all. Each is expected
  // to leave exactly one failure, naming index.html.
  for (const std::string& opener : {std::string("false"), (mDir / "no-such-opener").string()}) {
    setenv("WX_OPENER", opener.c_str(), 1);
    EXPECT_EQ(AHGotoPage("Scanner Guide.help", nullptr, nullptr), noErr) << opener;
    ASSERT_TRUE(WaitForOpeners());
    EXPECT_EQ(TakeFailure(), "page " + index) << opener;
    EXPECT_EQ(TakeFailure(), "none") << opener;
  }
}

// The page is handed over while the opener still runs (a browser in the foreground), and the
// opener's end is found later.
TEST_F(Help, TheCallerDoesNotWaitForTheOpener) {
  const fs::path release = mDir / "release";
  // This opener waits for the release file for up to 600 × 0.1 s and then exits with 3, a failure.
  Write(mOpener, "#!/bin/sh\ni=0\nwhile [ ! -e '" + release.string() +
                     "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\nexit 3\n");
  chmod(mOpener.c_str(), 0755);
  ASSERT_EQ(AHGotoPage("Scanner Guide.help", nullptr, nullptr), noErr);
  // AHGotoPage has already returned while the opener is still running, and no failure is known
  // yet.
  EXPECT_EQ(OpenerCountRunning(), 1u);
  EXPECT_EQ(TakeFailure(), "none");
  Write(release, "");
  ASSERT_TRUE(WaitForOpeners());
  EXPECT_EQ(TakeFailure(), "page " + (mBook / "index.html").string());
}

TEST_F(Help, ABundleIsFoundByItsLocalizedBookName) {
  const fs::path book = mDir / "Dremlo Help";
  fs::create_directories(book / "Contents/Resources/English.lproj");
  fs::create_directories(book / "Contents/Resources/French.lproj");
  const std::string plist = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleHelpBookName</key><string>";
  Write(book / "Contents/Info.plist", plist + "Dremlo Help</string></dict></plist>");
  // The book is registered under its Info.plist name, and each localized InfoPlist.strings
  // supplies another name to find it by.
  Write(book / "Contents/Resources/English.lproj/InfoPlist.strings", plist + "Dremlo Guide</string></dict></plist>");
  Write(book / "Contents/Resources/French.lproj/InfoPlist.strings", plist + "Guide Dremlo</string></dict></plist>");
  Write(book / "index.html", "<html></html>");
  FSRef ref;
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(book.c_str()), &ref, nullptr), noErr);
  ASSERT_EQ(AHRegisterHelpBook(&ref), noErr);
  for (const char* name : {"Dremlo Help", "Dremlo Guide", "Guide Dremlo"}) {
    // Removes the previous URL so that a stale file cannot pass the check.
    fs::remove(mDir / "opened.txt");
    ASSERT_EQ(AHGotoPage(name, nullptr, nullptr), noErr) << name;
    ASSERT_TRUE(WaitForOpeners());
    EXPECT_EQ(Read(mDir / "opened.txt"), AHPageURL((book / "index.html").string(), nullptr)) << name;
  }
  // After the registrations are forgotten, a name that was found before is no longer found.
  AHForgetHelpBooks();
  EXPECT_EQ(AHGotoPage("Dremlo Guide", nullptr, nullptr), kAHInternalErrNoBook);
}

}  // namespace
