// A scratch root for the application-services tests, and programs that write down how they
// were started.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "appservices/Processes.h"
#include "support/TestEnv.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"

namespace wxtest {

class AppServicesRoot {
 public:
  AppServicesRoot() { setenv("WENDRIX_ROOT", mDir.path().c_str(), 1); }
  ~AppServicesRoot() { unsetenv("WENDRIX_ROOT"); }
  const std::filesystem::path& path() const { return mDir.path(); }
  std::filesystem::path operator/(const std::string& name) const { return mDir / name; }

 private:
  ScratchDir mDir;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& text, mode_t mode = 0644) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
  chmod(path.c_str(), mode);
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A script that appends one line per run to `record`: its arguments separated by '|', then
// after a '#' the launcher signature it found in the environment (none from the program).
inline void WriteRecorder(const std::filesystem::path& script, const std::filesystem::path& record) {
  WriteFile(script,
            "#!/bin/sh\nout=\"\"\nfor a in \"$@\"; do out=\"$out|$a\"; done\n"
            "printf '%s#%s\\n' \"$out\" \"$WX_LAUNCHER_SIGNATURE\" >> '" + record.string() + "'\n",
            0755);
}

// What a detached program wrote to `record` once it holds `lines` lines (or the wait's bound passed).
inline std::string WaitForLines(const std::filesystem::path& record, size_t lines) {
  WaitUntil([&] {
    const std::string text = ReadFile(record);
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines;
  });
  return ReadFile(record);
}

// `text` with every key of `values` replaced by its value.
inline std::string Expanded(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [key, value] : values)
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
      text.replace(at, key.size(), value);
  return text;
}

// The lines of `text` sorted: detached runs write theirs in any order.
inline std::string SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The application at `app` launched as the hand-on launches it; its serial number.
inline ProcessSerialNumber Launched(const std::filesystem::path& app) {
  FSSpec spec{};
  EXPECT_EQ(FSpMakeFromPOSIXPath(app.string(), &spec), noErr) << app;
  LaunchParamBlockRec pb{};
  pb.launchBlockID = extendedBlock;
  pb.launchEPBLength = extendedBlockLen;
  pb.launchControlFlags = launchContinue | launchNoFileFlags;
  pb.launchAppSpec = &spec;
  EXPECT_EQ(LaunchApplication(&pb), noErr) << app;
  return pb.launchProcessSN;
}

// A scratch root and a fresh process table, with PATH put back after the test: the launch
// road's tables.
class LaunchRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ProcessResetTable();
    mSavedPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  }
  void TearDown() override {
    setenv("PATH", mSavedPath.c_str(), 1);
    ProcessResetTable();
  }
  // The terminal an entry with Terminal=true is run in writes down what it was asked to run.
  void RecordingTerminal(const std::filesystem::path& record) {
    WriteRecorder(mRoot / "terminal/xterm", record);
    setenv("PATH", ((mRoot / "terminal").string() + ":" + mSavedPath).c_str(), 1);
  }

  AppServicesRoot mRoot;
  std::string mSavedPath;
};

}  // namespace wxtest
