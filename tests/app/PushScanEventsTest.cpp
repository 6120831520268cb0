/*
 * Checks how the app finds scanner-button event files in the event folder, reads them, and hands
 * the pushed button to a function dialog. Helpers write property-list files named
 * KVQR.<yyyymmddhhmmss>.plist for a time some seconds before the fake clock, whose EventData holds
 * the button number as the first of 16 bytes. FindKVQR, loadPushScanInfo and ReadPushScanInfo are
 * called directly, while Start and a reopen Apple event drive the path through the app.
 * PushScanTest points mFolder at the event folder, and its TearDown resets the gestalt values and
 * the CWXUtility statics the cases set.
 */
#include "app/PushScanEvents.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "AppTestEnv.h"
#include "framework/LCheckBox.h"
#include "output/hub/WXDialogFlags.h"
#include "output/hubdialogs/WXAlert.h"
#include "toolbox/Files.h"
#include "toolbox/Gestalt.h"

namespace wxapp {
namespace {

namespace fs = std::filesystem;
using namespace wxframework;

// The event file's name for `secondsAgo` before the clock's time.
std::string EventName(int secondsAgo) {
  // Takes the clock's seconds, subtracts the age, and formats the date as
  // KVQR.YYYYMMDDhhmmss.plist; 12:00:05 with an age of 4 ends in 120001.plist.
  UInt32 now = 0;
  GetDateTime(&now);
  DateTimeRec d{};
  SecondsToDate(now - UInt32(secondsAgo), &d);
  char name[64];
  std::snprintf(name, sizeof name, "KVQR.%04d%02d%02d%02d%02d%02d.plist", d.year, d.month, d.day, d.hour, d.minute,
                d.second);
  return name;
}

// Base64 with '=' padding: each 3 bytes become 4 digits. The two bytes 0x03 0x07 give n = 0x030700
// and the digits Awc=.
std::string Base64(const std::string& bytes) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The byte goes through UInt8 first, so a char above 0x7F is not sign-extended into the higher
    // bits.
    UInt32 n = UInt8(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= UInt8(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= UInt8(bytes[i + 2]);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

// An XML property list whose root dictionary holds `entries` (already written as XML).
std::string Plist(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n" +
         entries + "</dict>\n</plist>\n";
}

// Writes the three keys the reader looks for; the FileID default is the value these tests treat as
// valid, and EventData is base64, as a property-list <data> element holds it.
std::string Entries(const std::string& device, const std::string& data, const std::string& fileID = "OstrelZenbo_PushScan") {
  return "<key>FileID</key><string>" + fileID + "</string>\n<key>DeviceName</key><string>" + device +
         "</string>\n<key>EventData</key><data>" + Base64(data) + "</data>\n";
}

// Sixteen bytes of event data: the button number, then 15 zeros.
std::string Push(int button) { return std::string(1, char(button)) + std::string(15, '\0'); }

class PushScanTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    mFolder = FolderEventDir();
  }
  void TearDown() override {
    GestaltReset();
    // The statics the cases set are reset so later tests start from zero.
    CWXUtility::sIsOpen = 0;
    CWXUtility::sEZMag = 0;
    CWXUtility::sTabMode = 0;
    AppTest::TearDown();
  }

  fs::path Write(const std::string& name, const std::string& content) {
    const fs::path file = fs::path(mFolder) / name;
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }
  fs::path WriteEvent(int secondsAgo, const std::string& device, int button) {
    return Write(EventName(secondsAgo), Plist(Entries(device, Push(button))));
  }
  void Clear() {
    // Empties the folder so each case sees only its own files.
    for (const auto& entry : fs::directory_iterator(mFolder)) fs::remove(entry.path());
  }

  // The file spec FindKVQR fills is discarded; only its result, the info and the product ID are
  // used.
  long Find(KVQRInfo* info, unsigned short* productID) {
    FSSpec file{};
    return FindKVQR(info, productID, &file);
  }

  UInt16 LastButton() {
    UInt16 button = 0;
    // The last button handled, as stored in the preferences.
    WithPrefs([&](RecordBytes all) { button = PREF_ALL::kLastButton.get(all); });
    return button;
  }

  std::string mFolder;
};

TEST_F(PushScanTest, AFileFourSecondsOldIsTakenFiveIsNot) {
  // Files 0 and 4 seconds old are found, while one 5 seconds old, below, is not.
  for (int age : {0, 4}) {
    Clear();
    WriteEvent(age, "Dremlo Model B", 2);
    KVQRInfo info{};
    unsigned short product = 0;
    ASSERT_EQ(0, Find(&info, &product)) << age;
    // The test expects product 0x1230 for this device name.
    EXPECT_EQ(0x1230, product);
    EXPECT_STREQ("Dremlo Model B", info.deviceName);
    EXPECT_EQ(2, info.eventData[0]);
    EXPECT_EQ((fs::path(mFolder) / EventName(age)).string(), info.path);
  }
  Clear();
  WriteEvent(5, "Dremlo Model B", 2);
  KVQRInfo info{};
  unsigned short product = 0;
  EXPECT_EQ(-1, Find(&info, &product));
}

// A push handled long after it came (the program waited on a scanner meanwhile) is looked
// for around the time it came.
TEST_F(PushScanTest, APushHandledLateFindsTheFileOfTheTimeItCame) {
  // The file is 20 seconds old, outside the window searched from now.
  WriteEvent(20, "Dremlo Model B", 2);
  KVQRInfo info{};
  unsigned short product = 0;
  FSSpec file{};
  // Searched from now - 18 the file lies 2 seconds before that time and is found; from now - 25 it
  // lies 5 seconds after it and is rejected.
  EXPECT_EQ(-1, FindKVQR(&info, &product, &file));
  UInt32 now = 0;
  GetDateTime(&now);
  ASSERT_EQ(0, FindKVQR(&info, &product, &file, now - 18));
  EXPECT_EQ(2, info.eventData[0]);
  EXPECT_EQ(-1, FindKVQR(&info, &product, &file, now - 25)) << "a file newer than the push is not its";
}

TEST_F(PushScanTest, NewestFirstAndAnUnknownDeviceFallsThrough) {
  // Of two valid files the newer, 1 second old, wins; when the newer names an unknown device, the
  // older one, product 0x1250 and button 5, is used.
  WriteEvent(3, "Dremlo Model C", 5);
  WriteEvent(1, "Dremlo Model D", 4);
  KVQRInfo info{};
  unsigned short product = 0;
  ASSERT_EQ(0, Find(&info, &product));
  EXPECT_EQ(0x1240, product);
  Clear();
  WriteEvent(3, "Dremlo Model C", 5);
  WriteEvent(1, "Unknown Scanner", 4);
  ASSERT_EQ(0, Find(&info, &product));
  EXPECT_EQ(0x1250, product);
  EXPECT_EQ(5, info.eventData[0]);
}

TEST_F(PushScanTest, LooseNamesOnOlderSystems) {
  // With system version 0x1050, 14 free characters between KVQR. and .plist (25 in all) are
  // accepted, and 15 (26 in all) are not.
  GestaltSetValue(gestaltSystemVersion, 0x1050);
  Write("KVQR.abcdefghijklmn.plist", Plist(Entries("Dremlo Model A", Push(1))));
  KVQRInfo info{};
  unsigned short product = 0;
  EXPECT_EQ(0, Find(&info, &product));
  Clear();
  Write("KVQR.abcdefghijklmno.plist", Plist(Entries("Dremlo Model A", Push(1))));
  EXPECT_EQ(-1, Find(&info, &product)) << "26 characters";
}

TEST_F(PushScanTest, MalformedFilesAreSkippedWithoutHarm) {
  const std::string good = Plist(Entries("Dremlo Model A", Push(1)));
  // Each case writes one file, named as a valid push 1 second old, that breaks one rule, and
  // FindKVQR must return -1 for it.
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> make;
  } cases[] = {
      {"wrong FileID", [&](const fs::path& f) { std::ofstream(f) << Plist(Entries("Dremlo Model A", Push(1), "Other")); }},
      {"no DeviceName",
       [&](const fs::path& f) {
         std::ofstream(f) << Plist("<key>FileID</key><string>OstrelZenbo_PushScan</string><key>EventData</key><data>" +
                                   Base64(Push(1)) + "</data>");
       }},
      {"DeviceName a number",
       [&](const fs::path& f) {
         std::ofstream(f) << Plist("<key>FileID</key><string>OstrelZenbo_PushScan</string><key>DeviceName</key>"
                                   "<integer>3</integer><key>EventData</key><data>" +
                                   Base64(Push(1)) + "</data>");
       }},
      {"no EventData",
       [&](const fs::path& f) {
         std::ofstream(f) << Plist("<key>FileID</key><string>OstrelZenbo_PushScan</string><key>DeviceName</key>"
                                   "<string>Dremlo Model A</string>");
       }},
      {"EventData a string",
       [&](const fs::path& f) {
         std::ofstream(f) << Plist("<key>FileID</key><string>OstrelZenbo_PushScan</string><key>DeviceName</key>"
                                   "<string>Dremlo Model A</string><key>EventData</key><string>1</string>");
       }},
      {"empty EventData", [&](const fs::path& f) { std::ofstream(f) << Plist(Entries("Dremlo Model A", "")); }},
      {"not a dictionary",
       [&](const fs::path& f) {
         std::ofstream(f) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>";
       }},
      {"not a property list", [&](const fs::path& f) { std::ofstream(f) << "FileID=OstrelZenbo_PushScan\n"; }},
      {"oversized",
       [&](const fs::path& f) {
         std::string big = good;
         // 70 KiB of blanks before <dict> keep the XML valid but make the file large.
         big.insert(big.find("<dict>"), std::string(70 * 1024, ' '));
         std::ofstream(f) << big;
       }},
      {"a link",
       [&](const fs::path& f) {
         const fs::path target = fs::path(mFolder) / "target.plist";
         std::ofstream(target) << good;
         // A symbolic link to a good file is refused, although the file it points to would be
         // read.
         fs::create_symlink(target, f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    c.make(fs::path(mFolder) / EventName(1));
    KVQRInfo info{};
    unsigned short product = 0;
    EXPECT_EQ(-1, Find(&info, &product));
  }
  // Another user's file.
  Clear();
  const fs::path file = Write(EventName(1), good);
  // Changing a file's owner needs privilege; without it the case is skipped instead of failed.
  if (chown(file.c_str(), 12345, 12345) != 0) GTEST_SKIP() << "this test may not change a file's owner";
  KVQRInfo info{};
  unsigned short product = 0;
  EXPECT_EQ(-1, Find(&info, &product));
}

TEST_F(PushScanTest, ShortEventDataIsPaddedAndLongNamesCutBetweenCharacters) {
  // The two bytes of EventData fill the first two places and the other 14 are zero.
  Write(EventName(1), Plist(Entries("Dremlo Model A", "\x03\x07")));
  KVQRInfo info{};
  unsigned short product = 0;
  ASSERT_EQ(0, Find(&info, &product));
  EXPECT_EQ(3, info.eventData[0]);
  EXPECT_EQ(7, info.eventData[1]);
  for (int i = 2; i < 16; ++i) EXPECT_EQ(0, info.eventData[i]);
  // 30 ASCII bytes and then a three-byte character: the character does not fit.
  const std::string name = std::string(30, 'x') + "\xE3\x82\xA2" + "y";
  Clear();
  const fs::path file = Write(EventName(1), Plist(Entries(name, Push(1))));
  // Loads the file by its path and reads it without the folder search; the dictionary returned is
  // released after use.
  CFDictionaryRef event = loadPushScanInfo(file.c_str());
  ASSERT_NE(nullptr, event);
  KVQRInfo read{};
  EXPECT_TRUE(ReadPushScanInfo(event, &read));
  CFRelease(event);
  EXPECT_EQ(std::string(30, 'x'), read.deviceName);
}

TEST_F(PushScanTest, AButtonLaunchStartsTheFunctionAndIsNotHandledTwice) {
  WriteEvent(1, "Dremlo Model A", 1);
  // A push file written before Start is taken at launch: button 1 opens 'Cdlg' with start flag 1
  // and the one message 900.
  Start();
  ASSERT_EQ(1u, CStandInDialog::Made().size());
  CStandInDialog* dialog = CStandInDialog::Made().front();
  EXPECT_EQ(ClassIDT('Cdlg'), dialog->mClassID);
  EXPECT_EQ(1, dialog->mStartFlag);
  EXPECT_EQ(std::vector<MessageT>{900}, dialog->mMessages);
  delete dialog;
  // The reopen that follows within the same seconds starts nothing again.
  SendEvent(kAEReopenApplication, ae_ReopenApp);
  EXPECT_TRUE(CStandInDialog::Made().empty());
  // A new push a second later is taken.
  ClockSetFake(FixedDate() + 1, 2000);
  WriteEvent(0, "Dremlo Model A", 2);
  SendEvent(kAEReopenApplication, ae_ReopenApp);
  ASSERT_EQ(1u, CStandInDialog::Made().size());
  EXPECT_EQ(ClassIDT('S1lg'), CStandInDialog::Made().front()->mClassID);
  delete CStandInDialog::Made().front();
}

// The button tool starts a program never run before to learn its scanner, writes its push as
// soon as the settings name one, and hands the push over by a reopen: that reopen takes it,
// and the tool hears that the program acted on it. The start, which came first, does not.
TEST_F(PushScanTest, APushWrittenOnceAFirstStartStoredItsSettingsIsTakenByItsReopen) {
  // With no preferences file the start is a first start; the write hook puts the push file in
  // place during the writes Start makes.
  fs::remove(PrefsFile());
  // The hook lambda captures nothing, so the path and content it writes are kept in statics.
  static fs::path sEvent;
  static std::string sContent;
  sEvent = fs::path(mFolder) / EventName(0);
  sContent = Plist(Entries("Dremlo Model A", Push(1)));
  FSTestSetWriteStop(0, [] { std::ofstream(sEvent, std::ios::binary) << sContent; });
  Start();
  // The hook is cleared right after Start, so no later write rewrites the push file.
  FSTestSetWriteStop(0, nullptr);
  ASSERT_TRUE(fs::exists(PrefsFile()));
  EXPECT_TRUE(CStandInDialog::Made().empty()) << "the start took the push its reopen brings";
  SendEvent(kAEReopenApplication, ae_ReopenApp);
  ASSERT_EQ(1u, CStandInDialog::Made().size());
  EXPECT_EQ(ClassIDT('Cdlg'), CStandInDialog::Made().front()->mClassID);
  // The reopen removed the file it took.
  EXPECT_FALSE(fs::exists(sEvent));
  delete CStandInDialog::Made().front();
}

// Each event file the program reads is removed, whether its push starts a function or is
// turned away; a file of the pattern that is no push is named on the standard error and kept,
// and so is any other file of the folder.
TEST_F(PushScanTest, AnEventFileReadIsRemovedAndAnyOtherKept) {
  const fs::path launch = WriteEvent(1, "Dremlo Model A", 1);
  Start();
  // The launch dialogs are deleted through a copy of Made, since each delete changes the list.
  for (CStandInDialog* d : std::vector<CStandInDialog*>(CStandInDialog::Made())) delete d;
  EXPECT_FALSE(fs::exists(launch)) << "taken at the launch";
  const fs::path other = Write("notes.txt", "x");
  struct Case {
    const char* name;
    bool dialogOpen;
  } cases[] = {{"taken on a reopen", false}, {"turned away on a reopen", true}};
  int second = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case moves the clock ten seconds further, so its files get new names.
    ClockSetFake(FixedDate() + UInt32(++second * 10), 2000);
    const fs::path taken = WriteEvent(1, "Dremlo Model A", 2);
    // A malformed file of the pattern, named for now, lies next to a good file 1 second old.
    const fs::path malformed = Write(EventName(0), "FileID=OstrelZenbo_PushScan\n");
    mApp->mFunctionDialogOpen = c.dialogOpen;
    // No dialog stands here to come to the front: the alert says why the push is turned away.
    if (c.dialogOpen) AnswerNextDialog(900);
    // Standard error is captured around the reopen to check the line naming the malformed file.
    testing::internal::CaptureStderr();
    SendEvent(kAEReopenApplication, ae_ReopenApp);
    const std::string said = testing::internal::GetCapturedStderr();
    mApp->mFunctionDialogOpen = 0;
    // With a function dialog open the push is turned away and no dialog opens, yet its file is
    // removed as a taken one is.
    EXPECT_EQ(c.dialogOpen ? 0u : 1u, CStandInDialog::Made().size());
    for (CStandInDialog* d : std::vector<CStandInDialog*>(CStandInDialog::Made())) delete d;
    EXPECT_FALSE(fs::exists(taken));
    EXPECT_TRUE(fs::exists(malformed));
    EXPECT_NE(said.find(malformed.string() + " is no property list of the scanner-button service; it is left as it is"),
              std::string::npos)
        << said;
  }
  EXPECT_TRUE(fs::exists(other));
}

// Two pushes a second apart whose first reopen takes the second push's file: the second reopen
// then meets the first push's file, which the taken one answered, and starts nothing more.
TEST_F(PushScanTest, AnEarlierPushMetAfterALaterOneWasTakenStartsNothing) {
  Start();
  // Both files exist before the first reopen; the newer, button 2, is taken, and the second reopen
  // meets button 1's file, starts nothing and removes it.
  const fs::path earlier = WriteEvent(1, "Dremlo Model A", 1);
  WriteEvent(0, "Dremlo Model A", 2);
  SendEvent(kAEReopenApplication, ae_ReopenApp);
  ASSERT_EQ(1u, CStandInDialog::Made().size());
  EXPECT_EQ(ClassIDT('S1lg'), CStandInDialog::Made().front()->mClassID);
  delete CStandInDialog::Made().front();
  SendEvent(kAEReopenApplication, ae_ReopenApp);
  EXPECT_TRUE(CStandInDialog::Made().empty());
  EXPECT_FALSE(fs::exists(earlier));
}

// The file of a push handled is removed, so the next push of the same second may get its
// name: that is a new push, and it runs.
TEST_F(PushScanTest, APushNamedAsTheLastOneHandledIsANewPush) {
  Start();
  WriteEvent(0, "Dremlo Model A", 1);
  SendEvent(kAEReopenApplication, ae_ReopenApp);
  ASSERT_EQ(1u, CStandInDialog::Made().size());
  delete CStandInDialog::Made().front();
  // The same second gives the same name as the file just removed; it is taken as a new push of
  // button 2.
  WriteEvent(0, "Dremlo Model A", 2);
  SendEvent(kAEReopenApplication, ae_ReopenApp);
  ASSERT_EQ(1u, CStandInDialog::Made().size());
  EXPECT_EQ(ClassIDT('S1lg'), CStandInDialog::Made().front()->mClassID);
  delete CStandInDialog::Made().front();
}

TEST_F(PushScanTest, ModelChangesResetTheAssignments) {
  Start();
  struct Case {
    const char* from;
    const char* to;
    UInt32 thirdSlot;
    UInt32 fileTag;
  } cases[] = {
      {"Dremlo Model A", "Dremlo Model D", 8, 2002},
      {"Dremlo Model D", "Dremlo Model B", 0, 0},
  };
  int second = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    // Each case starts from the 'from' model with each slot set to 7 and Print tagged 2003; a push
    // of button 9 from the 'to' model then changes the model.
    Configure(c.from);
    WithPrefs([](RecordBytes all) {
      for (UInt32 k = 0; k < PREF_SETTING::kSlots; ++k) PREF_SETTING::ButtonSlot(k).set(PREF_ALL::kSetting.in(all), 7);
      PREF_PRINT::kTag.set(PREF_ALL::kPrint.in(all), 2003);
    });
    ClockSetFake(FixedDate() + UInt32(++second), 2000);
    Clear();
    WriteEvent(0, c.to, 9);  // no function: only the model changes
    SendEvent(kAEReopenApplication, ae_ReopenApp);
    // After the reset, slots 0, 1 and 3 hold 1, 6 and 3 for both models; slot 2 and the File tags
    // are 8 and 2002 for Model D and 0 for Model B.
    WithPrefs([&](RecordBytes all) {
      RecordBytes setting = PREF_ALL::kSetting.in(all);
      Str255 model;
      PREF_SETTING::kModelName.get(setting, model);
      EXPECT_EQ(c.to, PStrToString(model));
      EXPECT_EQ(1u, PREF_SETTING::ButtonSlot(0).get(setting));
      EXPECT_EQ(6u, PREF_SETTING::ButtonSlot(1).get(setting));
      EXPECT_EQ(c.thirdSlot, PREF_SETTING::ButtonSlot(2).get(setting));
      EXPECT_EQ(3u, PREF_SETTING::ButtonSlot(3).get(setting));
      EXPECT_EQ(2000u, PREF_COPY::kTag.get(PREF_ALL::kCopy.in(all)));
      EXPECT_EQ(2001u, PREF_SCANX::kTag.get(PREF_ALL::kScan1.in(all)));
      EXPECT_EQ(2003u, PREF_MAIL::kTag.get(PREF_ALL::kMail.in(all)));
      EXPECT_EQ(0u, PREF_PRINT::kTag.get(PREF_ALL::kPrint.in(all)));
      for (UInt32 k = 0; k < PREF_ALL::kFileRecords; ++k)
        EXPECT_EQ(c.fileTag, PREF_FILE::kTag.get(PREF_ALL::File(k).in(all)));
    });
    // Only Model D has the 'FILM' move pane once the model changes.
    EXPECT_EQ(std::string(c.to) == "Dremlo Model D", Window()->FindPaneByID('FILM') != nullptr);
  }
}

TEST_F(PushScanTest, GateMatrix) {
  Start();
  // Each row names the pushing scanner, whether a function dialog is open, whether a prompt waits,
  // the configured model, and whether the push is taken, seen as button 4 stored as the last one
  // or 0.
  struct Case {
    const char* device;   // the pushing scanner
    bool dialogOpen;
    bool promptWaits;
    const char* configured;
    bool taken;
    UInt8 twain = 1;  // the configured road: 0 the plug-in
  } cases[] = {
      {"Dremlo Model A", false, false, "Dremlo Model A", true},
      {"Dremlo Model A", true, false, "Dremlo Model A", false},
      {"Dremlo Model A", true, true, "Dremlo Model A", true},
      {"Dremlo Model A", false, true, "Dremlo Model B", false},
      {"Dremlo Model A", true, true, "Dremlo Model B", false},
      {"Dremlo Model D", false, false, "Dremlo Model D", true},
      {"Dremlo Model D", true, false, "Dremlo Model D", false},
      {"Dremlo Model D", true, true, "Dremlo Model D", false},
      {"Dremlo Model D", false, true, "Dremlo Model A", true},
      {"Dremlo Model A", true, true, "Dremlo Model A", true, 0},
      {"Dremlo Model A", false, true, "Dremlo Model B", false, 0},
  };
  int second = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.device << " open " << c.dialogOpen << " waits " << c.promptWaits << " set "
                                    << c.configured << " road " << int(c.twain));
    Configure(c.configured);
    WithPrefs([&](RecordBytes all) { PREF_SETTING::kTWAIN.set(PREF_ALL::kSetting.in(all), c.twain); });
    // The last button is zeroed each pass, so a 4 can only come from this pass's push.
    WithPrefs([](RecordBytes all) { PREF_ALL::kLastButton.set(all, 0); });
    mApp->mFunctionDialogOpen = c.dialogOpen;
    CWXUtility::sIsOpen = c.promptWaits;
    CWXUtility::sTabMode = 1;
    // A new second per row gives each push file a new name.
    ClockSetFake(FixedDate() + UInt32(++second), 2000);
    Clear();
    WriteEvent(0, c.device, 4);
    // A push kept for later has no dialog here to bring forward: the alert says why.
    if (!c.taken) AnswerNextDialog(900);
    SendEvent(kAEReopenApplication, ae_ReopenApp);
    EXPECT_EQ(c.taken ? 4 : 0, LastButton());
    // sFromAppleEvent is expected back at 0 after each reopen.
    EXPECT_EQ(0, CAppearanceApp::sFromAppleEvent);
    for (CStandInDialog* d : std::vector<CStandInDialog*>(CStandInDialog::Made())) delete d;
    mApp->mFunctionDialogOpen = 0;
  }
}

TEST_F(PushScanTest, SevenButtonDispatch) {
  Start();
  // The wrong-button alert text expected is item 42 of 'STR#' 400.
  const std::string wrongButton = [] {
    Str255 item;
    GetIndString(item, 400, 42);
    return PStrToString(item);
  }();
  // Each row gives the button, whether a prompt waits, the tab mode, the dialog class opened (0
  // for none), the reply left in sEZMag, and whether the alert shows: button 4 with a prompt
  // waiting in tab 1 opens nothing and replies 900, while button 1 in the same state shows the
  // alert.
  struct Case {
    long button;
    bool waits;
    UInt16 tab;
    ClassIDT opens;      // 0: no dialog
    SInt32 reply;        // sEZMag afterwards
    bool alert;
  } cases[] = {
      {1, false, 0, 'Cdlg', 0, false}, {2, false, 0, 'S1lg', 0, false}, {3, false, 0, 'Mdlg', 0, false},
      {4, false, 0, 'Fdlg', 0, false}, {5, false, 0, 'Fdlg', 0, false}, {6, false, 0, 'Fdlg', 0, false},
      {1, true, 1, 0, 0, true},        {3, true, 1, 0, 0, true},        {4, true, 1, 0, 900, false},
      {5, true, 2, 0, 900, false},     {5, true, 1, 0, 0, true},        {6, true, 3, 0, 900, false},
      {7, true, 1, 0, 901, false},     {8, false, 0, 0, 0, false},      {0, true, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << c.button << " waits " << c.waits << " tab " << c.tab);
    CWXUtility::sIsOpen = c.waits;
    CWXUtility::sTabMode = c.tab;
    CWXUtility::sEZMag = 0;
    std::string shown;
    if (c.alert) {
      // The queued action reads the alert's 'TXMS' text before AnswerNextDialog closes it with
      // 900.
      QueueDialogAction([&](LWindow* alert) { shown = PaneText(alert, 'TXMS'); });
      AnswerNextDialog(900);
    }
    // Each row stores its button as the last one, even 0 and 8, which open nothing.
    mApp->ButtonStarting(c.button, 0x1200);
    EXPECT_EQ(c.alert ? wrongButton : std::string(), shown);
    EXPECT_EQ(c.reply, CWXUtility::sEZMag);
    EXPECT_EQ(c.opens != 0, CStandInDialog::Made().size() == 1);
    if (c.opens) {
      EXPECT_EQ(c.opens, CStandInDialog::Made().front()->mClassID);
    }
    for (CStandInDialog* d : std::vector<CStandInDialog*>(CStandInDialog::Made())) delete d;
    EXPECT_EQ(UInt16(c.button), LastButton());
  }
}

TEST_F(PushScanTest, FourButtonDispatch) {
  Configure("Dremlo Model D");
  Start();
  // The assignments are reset for four buttons after Start, so 3 opens 'Fdlg' and 4 'Mdlg' on this
  // model.
  WithPrefs([](RecordBytes all) { ResetButtonAssignments(all, 4); });
  struct Case {
    long button;
    bool waits;
    ClassIDT opens;
    SInt32 reply;
  } cases[] = {
      {1, false, 'Cdlg', 0}, {2, false, 'S1lg', 0}, {3, false, 'Fdlg', 0}, {4, false, 'Mdlg', 0},
      {3, true, 0, 900},     {5, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << c.button << " waits " << c.waits);
    CWXUtility::sIsOpen = c.waits;
    CWXUtility::sEZMag = 0;
    mApp->ButtonStarting(c.button, 0x1240);
    EXPECT_EQ(c.reply, CWXUtility::sEZMag);
    EXPECT_EQ(c.opens != 0, CStandInDialog::Made().size() == 1);
    if (c.opens) {
      EXPECT_EQ(c.opens, CStandInDialog::Made().front()->mClassID);
    }
    for (CStandInDialog* d : std::vector<CStandInDialog*>(CStandInDialog::Made())) delete d;
  }
}

TEST_F(PushScanTest, ButtonSevenShowsThePDFNoticeAndClearsItWhenAsked) {
  Start();
  for (bool tick : {false, true}) {
    SCOPED_TRACE(tick ? "ticked" : "not ticked");
    WithPrefs([](RecordBytes all) {
      // Each pass first sets the pending flag of all five File records.
      for (UInt32 k = 0; k < PREF_ALL::kFileRecords; ++k) PREF_FILE::kButtonPending.set(PREF_ALL::File(k).in(all), 1);
    });
    SInt32 boxOnEntry = -1;
    // The notice's 'HTZP' box must start unticked; in the second pass the action ticks it before
    // 900 answers the notice.
    QueueDialogAction([&](LWindow* notice) {
      boxOnEntry = PaneValue(notice, 'HTZP');
      if (tick) ClickPane(notice, 'HTZP');
    });
    AnswerNextDialog(900);
    mApp->ButtonStarting(7, 0x1200);
    EXPECT_EQ(0, boxOnEntry);
    // The queued action was used up, so the notice did appear.
    EXPECT_FALSE(HasDialogActions());
    WithPrefs([&](RecordBytes all) {
      // Ticking clears the pending flag of each File record but index 1, which keeps 1 in both
      // passes.
      const UInt8 expected[] = {UInt8(tick ? 0 : 1), 1, UInt8(tick ? 0 : 1), UInt8(tick ? 0 : 1), UInt8(tick ? 0 : 1)};
      for (UInt32 k = 0; k < PREF_ALL::kFileRecords; ++k)
        EXPECT_EQ(expected[k], PREF_FILE::kButtonPending.get(PREF_ALL::File(k).in(all))) << "record " << k;
    });
  }
}

}  // namespace
}  // namespace wxapp
