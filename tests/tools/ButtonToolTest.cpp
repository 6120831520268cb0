#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>

#include "prefs/LanguageTables.h"
#include "prefs/PrefRecords.h"
#include "appservices/InstanceChannel.h"
#include "appservices/Processes.h"
#include "support/ChildProcess.h"
#include "support/TestEnv.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/MacErrors.h"
#include "tools/wendrix-button/ButtonEvent.h"
#include "windows/Events.h"

namespace {

namespace fs = std::filesystem;

class ButtonTool : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("WENDRIX_ROOT", mDir.path().c_str(), 1);
    mFolder = FolderEventDir();
    mTool = std::string(std::getenv("WX_BINARY_DIR")) + "/bin/wendrix-button";
  }
  void TearDown() override {
    AEStopListening();
    FlushEvents(everyEvent, 0);
    unsetenv("WENDRIX_ROOT");
  }
  // What `command` exits with, run while this process serves as the display's instance: it
  // takes each event as the program does, shows it to `taken`, and answers its sender that
  // it acted on it, or not.
  int RunServed(const std::string& command, bool acted = true,
                const std::function<void(const AppleEvent&)>& taken = [](const AppleEvent&) {}) {
    if (AEClaimSingleInstance(nullptr) != InstanceRole::kFirst) return -1;
    const pid_t pid = fork();
    if (pid == 0) _exit(wxtest::Run(command));
    int status = 0;
    EXPECT_TRUE(wxtest::ChildEnds(pid, &status, wxtest::kChildBodySeconds, [&] {
      EventRecord record;
      while (GetNextEvent(highLevelEventMask, &record))
        if (const AppleEvent* event = AECurrentEventOf(CurrentHighLevelEventPayload())) {
          taken(*event);
          AEAnswerSender(AEAnswerTicket(*event), acted);
        }
    }));
    FlushEvents(everyEvent, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The event files in the folder.
  std::vector<fs::path> EventFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(mFolder))
      if (entry.path().filename().string().rfind("KVQR.", 0) == 0) files.push_back(entry.path());
    return files;
  }
  wxtest::ScratchDir mDir;
  std::string mFolder, mTool;
};

TEST_F(ButtonTool, TheEventFileIsAPropertyListPythonReads) {
  std::string error;
  const std::string file = WriteButtonEvent(mFolder, "Dremlo <A&B> \xc3\xa9", 3, &error);
  ASSERT_FALSE(file.empty()) << error;
  const std::string name = fs::path(file).filename().string();
  EXPECT_EQ(name.size(), 25u);
  EXPECT_EQ(name.substr(0, 5), "KVQR.");
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string out;
  ASSERT_EQ(wxtest::Run(WX_PYTHON " -c \"import plistlib,sys; d=plistlib.load(open(sys.argv[1],'rb')); "
                        "print(d['FileID'], d['DeviceName'], len(d['EventData']), d['EventData'][0], sorted(d))\" '" + file + "'",
                        &out),
            0);
  EXPECT_EQ(out, "OstrelZenbo_PushScan Dremlo <A&B> \xc3\xa9 16 3 ['DeviceName', 'EventData', 'FileID']\n");
  // Nothing but the event file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(mFolder), fs::directory_iterator()), 1);
}

// A push takes back its own file when nobody took it, and leaves every other file of the
// folder as it found it, however old: a file that is no push of its own, or one the
// application has not read, is not the tool's to remove.
TEST_F(ButtonTool, APushLeavesTheFolderAsItFoundIt) {
  const std::time_t now = std::time(nullptr);
  const std::string names[] = {"KVQR.20260101000000.plist", "KVQR.20260101000001.plist", "other.20260101000000.plist"};
  const std::string contents[] = {ButtonEventContents("Dremlo Model A", 4), "not a property list", "x"};
  for (size_t i = 0; i < std::size(names); ++i) {
    const fs::path path = fs::path(mFolder) / names[i];
    std::ofstream(path) << contents[i];
    const timeval times[2] = {{now - 600, 0}, {now - 600, 0}};
    utimes(path.c_str(), times);
  }
  std::string out;
  EXPECT_EQ(wxtest::Run("'" + mTool + "' --device 'Dremlo Model A' --button 2 --app /bin/false 2>&1", &out), 1) << out;
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(mFolder))
    if (entry.path().filename().string().rfind("wendrix-", 0) != 0) left.insert(entry.path().filename().string());  // not the instance's lock
  EXPECT_EQ(left, std::set<std::string>(std::begin(names), std::end(names)));
}

TEST_F(ButtonTool, WithNoApplicationRunningItStartsTheOneGivenAndFailsWhenItShowsNothing) {
  const fs::path record = mDir / "record.txt";
  const fs::path app = mDir / "bin" / "wendrix";
  fs::create_directories(app.parent_path());
  std::ofstream(app) << "#!/bin/sh\nprintf '%s:%s\\n' \"$WX_LAUNCHER_SIGNATURE\" \"$#\" >> '" << record.string() << "'\nexit 3\n";
  chmod(app.c_str(), 0755);
  std::string out;
  EXPECT_EQ(wxtest::Run("'" + mTool + "' --device 'Dremlo Model A' --button 2 --app '" + app.string() + "' 2>&1", &out), 1);
  EXPECT_NE(out.find("ended without showing a window"), std::string::npos) << out;
  EXPECT_NE(out.find("exit status 3"), std::string::npos) << out;
  std::ifstream in(record);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "syui:0");
  // The push that reached nobody is withdrawn: a later start must not take it.
  EXPECT_EQ(EventFiles().size(), 0u);
}

TEST_F(ButtonTool, ARunningApplicationGetsAReopenFromTheButtonService) {
  // The open-application event comes first, then the push's.
  OSType sender = 0;
  const auto taken = [&](const AppleEvent& event) {
    ProcessSerialNumber psn{};
    DescType type;
    Size size;
    ProcessInfoRec info{};
    info.processInfoLength = kProcessInfoRecLength;
    if (AEGetAttributePtr(&event, keyAddressAttr, typeProcessSerialNumber, &type, &psn, sizeof psn, &size) == noErr &&
        GetProcessInformation(&psn, &info) == noErr)
      sender = info.processSignature;
  };
  EXPECT_EQ(RunServed("'" + mTool + "' --device 'Dremlo Model A' --button 5 --app /no/such/app", true, taken), 0);
  EXPECT_EQ(sender, OSType('syui'));
  ASSERT_EQ(EventFiles().size(), 1u);
  std::vector<uint8_t> bytes = wxtest::ReadBytes(EventFiles()[0]);
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Dremlo Model A"), std::string::npos);
}

TEST_F(ButtonTool, TheDeviceDefaultsToTheModelOfThePreferencesFile) {
  std::string folder;
  ASSERT_EQ(FindFolderPath(kUserDomain, kPreferencesFolderType, kCreateFolder, &folder), 0);
  std::vector<uint8_t> prefs(PREF_ALL::kSize, 0);
  const std::string model = "Dremlo Model B";
  prefs[PREF_ALL::kSetting.off] = static_cast<uint8_t>(model.size());
  std::copy(model.begin(), model.end(), prefs.begin() + PREF_ALL::kSetting.off + 1);
  const unsigned char* name = gOpenApp[1].prefsFileName;
  wxtest::WriteBytes(fs::path(folder) / std::string(reinterpret_cast<const char*>(name + 1), name[0]), prefs);
  ASSERT_EQ(RunServed("'" + mTool + "' --button 4 --app /no/such/app"), 0);
  ASSERT_EQ(EventFiles().size(), 1u);
  std::vector<uint8_t> bytes = wxtest::ReadBytes(EventFiles()[0]);
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("<string>Dremlo Model B</string>"), std::string::npos);
}

TEST_F(ButtonTool, BadArgumentsAndNothingReachedFailClearly) {
  struct Case {
    std::string args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"--device X", 2, "--button is missing"},
      {"--device X --button 0", 2, "--button takes a number"},
      {"--device X --button two", 2, "--button takes a number"},
      {"--button 1 --colour red", 2, "unknown argument --colour"},
      // The name goes into an XML file: bytes that are not UTF-8, or control characters, cannot.
      {"--device \"$(printf 'Model \\377')\" --button 1 --app /no/such/app", 2, "UTF-8"},
      {"--device \"$(printf 'Model \\300\\201')\" --button 1 --app /no/such/app", 2, "UTF-8"},
      {"--device \"$(printf 'Model \\001')\" --button 1 --app /no/such/app", 2, "UTF-8"},
  };
  for (const Case& c : cases) {
    std::string out;
    const int status = wxtest::Run("'" + mTool + "' " + c.args + " 2>&1", &out);
    EXPECT_EQ(status, c.status) << c.args;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << ": " << out;
  }
}

// Whoever runs the tool learns from its status whether a program took the push and acted on
// it, as its help says.
TEST_F(ButtonTool, TheStatusSaysWhetherAProgramTookThePushAndActedOnIt) {
  enum class Instance { kNone, kActing, kNotActing, kSilent };
  struct Case {
    const char* name;
    std::string args;
    Instance instance;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"help", "--help", Instance::kNone, 0, "3 when it took\nthe push but could not act on it"},
      {"acted on", "--device 'Dremlo Model A' --button 1 --app /no/such/app", Instance::kActing, 0, ""},
      // Its window says why: another function's dialog is open, say.
      {"not acted on", "--device 'Dremlo Model A' --button 1 --app /no/such/app", Instance::kNotActing, 3,
       "took the push but could not act on it"},
      // A program stopped or busy beyond the wait: its late look would find a stale event.
      {"not taken in time", "--device 'Dremlo Model A' --button 1 --app /no/such/app", Instance::kSilent, 1,
       "did not take the push in time"},
      {"nothing to start", "--device 'Dremlo Model A' --button 1 --app /no/such/app", Instance::kNone, 1, "cannot be started"},
      // No preferences yet: the program is started to choose the scanner, not refused.
      {"no preferences yet", "--button 1 --app /no/such/app", Instance::kNone, 1, "/no/such/app cannot be started"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string command = "'" + mTool + "' " + c.args + " 2>&1";
    std::string out;
    int status = -1;
    if (c.instance == Instance::kActing || c.instance == Instance::kNotActing) {
      status = RunServed(command + " > '" + (mDir / "out.txt").string() + "'", c.instance == Instance::kActing);
      const std::vector<uint8_t> said = wxtest::ReadBytes(mDir / "out.txt");
      out.assign(said.begin(), said.end());
    } else if (c.instance == Instance::kSilent) {
      ASSERT_EQ(AEClaimSingleInstance(nullptr), InstanceRole::kFirst);
      status = wxtest::Run(command, &out);
    } else {
      status = wxtest::Run(command, &out);
    }
    AEStopListening();
    FlushEvents(everyEvent, 0);
    EXPECT_EQ(status, c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    // A push no program took is withdrawn; one a program took is the program's.
    const bool took = c.instance == Instance::kActing || c.instance == Instance::kNotActing;
    EXPECT_EQ(EventFiles().size(), took ? 1u : 0u);
    for (const fs::path& file : EventFiles()) fs::remove(file);
  }
}

TEST_F(ButtonTool, PushesInQuickSuccessionEachGetAFileOfTheirOwn) {
  for (int push = 1; push <= 10; ++push) {
    EXPECT_EQ(RunServed("'" + mTool + "' --device 'Dremlo Model A' --button 9 --app /no/such/app"), 0) << "push " << push;
    AEStopListening();
  }
  std::set<std::string> names;
  for (const fs::path& file : EventFiles()) names.insert(file.filename().string());
  EXPECT_EQ(names.size(), 10u);
}

}  // namespace
