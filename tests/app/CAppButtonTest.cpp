/*
 * Checks which items dropped on the main window's function buttons become stored target
 * applications, and how the buttons hold their icons. SetUp fills a scratch folder with
 * candidates: a shell-script tool, a desktop entry with its own icon, symlinks to both, an
 * application bundle, a desktop entry whose program is absent, a document and a folder. Read takes
 * a fresh snapshot of every stored target name plus the mail list count. Each test compares that
 * snapshot after a Drop, which delivers a file at a button's centre and pumps events, against one
 * built from the snapshot before it.
 */
#include "app/CAppButton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppTestEnv.h"
#include "support/TestEnv.h"
#include "windows/TestDriver.h"

namespace wxapp {
namespace {

namespace fs = std::filesystem;
using namespace wxframework;

// Only the spec's name is compared, so two targets with the same name in different folders read as
// equal.
std::string NameOf(const FSSpec& spec) { return PStrToString(spec.name); }

// The target applications of Mail, OCR, the five File records, Scan-1 and Scan-2, and the
// mail list's count.
struct Targets {
  // Kept in the order Read pushes them: 0 Mail, 1 OCR, 2 to 6 the File records, 7 Scan-1, 8
  // Scan-2; the test's write indexes rely on this order.
  std::vector<std::string> names;
  UInt32 mailCount = 0;
  // Defaulted equality lets EXPECT_EQ compare whole snapshots, and the printer below makes a
  // failure show both.
  bool operator==(const Targets&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Targets& t) {
  for (const std::string& n : t.names) out << '"' << n << "\" ";
  return out << "mail list " << t.mailCount;
}

class AppButtonTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    mApps = mRoot.path() / "apps";
    fs::create_directories(mApps);
    Executable(mApps / "Tool");
    // The viewer names an icon of its own; the tool has none.
    EXPECT_EQ(0, wxtest::Run("convert -size 4x4 xc:'#00ff00' '" + (mApps / "viewer.png").string() + "'"));
    std::ofstream(mApps / "Viewer.desktop") << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %F\nIcon="
                                            << (mApps / "viewer.png").string() << "\n";
    // A taking button should store the link's target name, not the link's own name.
    fs::create_symlink(mApps / "Tool", mApps / "Tool link");
    fs::create_symlink(mApps / "Viewer.desktop", mApps / "Viewer link");
    fs::create_directories(mApps / "Bundle.app" / "Contents" / "MacOS");
    // The plist declares an application package and names Contents/MacOS/Bundle as its executable,
    // which Executable then creates.
    std::ofstream(mApps / "Bundle.app" / "Contents" / "Info.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundlePackageType</key><string>APPL</string>"
           "<key>CFBundleExecutable</key><string>Bundle</string></dict></plist>";
    Executable(mApps / "Bundle.app" / "Contents" / "MacOS" / "Bundle");
    // Its Exec names a program that does not exist, so every button should refuse it.
    std::ofstream(mApps / "Broken.desktop") << "[Desktop Entry]\nType=Application\nName=Broken\nExec=/no/such/program\n";
    std::ofstream(mApps / "notes.txt") << "a document";
    fs::create_directories(mApps / "Folder");
  }
  static void Executable(const fs::path& file) {
    std::ofstream(file) << "#!/bin/sh\nexit 0\n";
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  }
  // Each call reopens the preferences file, so it sees only what the application has written
  // there.
  Targets Read() {
    Targets t;
    WithPrefs([&](RecordBytes all) {
      t.names.push_back(NameOf(PREF_MAIL::kMailApp.get(PREF_ALL::kMail.in(all))));
      t.names.push_back(NameOf(PREF_OCR::kOCRApp.get(PREF_ALL::kOCR.in(all))));
      for (UInt32 k = 0; k < PREF_ALL::kFileRecords; ++k)
        t.names.push_back(NameOf(PREF_FILE::kTargetApp.get(PREF_ALL::File(k).in(all))));
      t.names.push_back(NameOf(PREF_SCANX::kTargetApp.get(PREF_ALL::kScan1.in(all))));
      t.names.push_back(NameOf(PREF_SCANX::kTargetApp.get(PREF_ALL::kScan2.in(all))));
      t.mailCount = PREF_MAIL::kMailAppCount.get(PREF_ALL::kMail.in(all));
    });
    return t;
  }
  void Drop(PaneIDT button, const fs::path& item) {
    wxdriver::DropFiles(Centre(Window()->FindPaneByID(button)), {item.string()});
    // The drop is only queued by the driver; pumping lets the button handle it before the next
    // Read.
    PumpEvents();
  }
  fs::path mApps;
};

TEST_F(AppButtonTest, OnlyTheFiveApplicationButtonsTakeApplicationsThatRunHere) {
  Start();
  Window()->Select();
  struct Item {
    const char* name;
    const char* stored;  // what a taking button stores, or null when refused
  } items[] = {
      {"Tool", "Tool"},
      {"Viewer.desktop", "Viewer.desktop"},
      {"Tool link", "Tool"},
      {"Viewer link", "Viewer.desktop"},
      {"Bundle.app", "Bundle.app"},
      {"Broken.desktop", nullptr},
      {"notes.txt", nullptr},
      {"Folder", nullptr},
  };
  // The button, and the indexes of Targets::names it writes.
  struct Button {
    PaneIDT id;
    std::vector<int> writes;
  } buttons[] = {
      {'COPY', {}},     {'PRNT', {}},     {'SAVE', {}},  {'SET ', {}}, {'MAIL', {0}},
      {'OCR ', {1}},    {'FILE', {2, 3, 4, 5, 6}}, {'SCN1', {7}}, {'SCN2', {8}},
  };
  // The expectation starts from the current snapshot because earlier drops have already changed
  // it. For example, "Tool link" on 'FILE' turns names 2 to 6 into "Tool" and leaves every other
  // index alone.
  for (const Item& item : items) {
    for (const Button& button : buttons) {
      char text[7];
      FourCharCodeText(button.id, text);
      SCOPED_TRACE(testing::Message() << item.name << " on " << text);
      Targets want = Read();
      if (item.stored) {
        for (int i : button.writes) want.names[size_t(i)] = item.stored;
        if (button.id == 'MAIL') ++want.mailCount;
      }
      Drop(button.id, mApps / item.name);
      EXPECT_EQ(want, Read());
      if (item.stored && !button.writes.empty()) {
        auto* target = dynamic_cast<CAppButton*>(Window()->FindPaneByID(button.id));
        ASSERT_NE(nullptr, target);
        if (std::string(item.stored) == "Tool") {
          EXPECT_EQ(nullptr, target->GetIconRef()) << "without an icon of its own the function's artwork stays";
        } else {
          ASSERT_NE(nullptr, target->GetIconRef()) << "the icon follows the application";
          // A count of one shows that replacing the icon released the previous one.
          EXPECT_EQ(1, IconRefHoldCount(target->GetIconRef()));
        }
      }
    }
  }
}

TEST_F(AppButtonTest, TheMailListTakesNoMoreThan256) {
  Start();
  Window()->Select();
  std::vector<UInt8> ocrBefore;
  WithPrefs([&](RecordBytes all) {
    // Starting at 255, the first drop fills entry 255 and makes 256; the second finds the list
    // full.
    PREF_MAIL::kMailAppCount.set(PREF_ALL::kMail.in(all), 255);
    RecordBytes ocr = PREF_ALL::kOCR.in(all);
    // The OCR record's raw bytes are kept so that any write past the mail list would show as a
    // change.
    ocrBefore.assign(ocr.data(), ocr.data() + PREF_OCR::kSize);
  });
  Drop('MAIL', mApps / "Tool");
  Drop('MAIL', mApps / "Viewer.desktop");
  const Targets t = Read();
  EXPECT_EQ(256u, t.mailCount);
  EXPECT_EQ("Viewer.desktop", t.names[0]) << "the 257th still becomes the mail application";
  WithPrefs([&](RecordBytes all) {
    RecordBytes mail = PREF_ALL::kMail.in(all);
    EXPECT_EQ("Tool", NameOf(PREF_MAIL::kMailApps.get(mail, 255)));
    RecordBytes ocr = PREF_ALL::kOCR.in(all);
    EXPECT_EQ(ocrBefore, std::vector<UInt8>(ocr.data(), ocr.data() + PREF_OCR::kSize)) << "the OCR record is untouched";
  });
}

TEST_F(AppButtonTest, IconsStayHeldOnceAndNothingIsTakenWhileADialogIsOpen) {
  Start();
  Window()->Select();
  auto* scan1 = dynamic_cast<CAppButton*>(Window()->FindPaneByID('SCN1'));
  for (int i = 0; i < 10; ++i) {
    // Alternating ten times ends on i = 9, the viewer, so the button finishes with an icon to
    // check.
    Drop('SCN1', mApps / (i % 2 ? "Viewer.desktop" : "Tool"));
    Window()->Refresh();
    Window()->UpdatePort();
  }
  ASSERT_NE(nullptr, scan1->GetIconRef());
  EXPECT_EQ(1, IconRefHoldCount(scan1->GetIconRef()));
  const Targets before = Read();
  Window()->ListenToMessage('COPY', nullptr);
  Window()->Select();
  Drop('SCN2', mApps / "Tool");
  Drop('MAIL', mApps / "Tool");
  EXPECT_EQ(before, Read());
  delete CStandInDialog::Made().front();
}

}  // namespace
}  // namespace wxapp
