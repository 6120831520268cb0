// What every test may need of its surroundings: a private scratch folder, the folder
// where samples of checked output are kept, and whether an outside checking tool exists.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace wxtest {

// A fresh, empty folder for this test case, removed when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return mPath; }
  std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

 private:
  friend void RemoveScratchFolders();
  void Remove();

  std::filesystem::path mPath;
};

// An environment variable set for a scope, as it was again afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string mName, mBefore;
  bool mWasSet;
};

// Removes every scratch folder still held: a death test's process ends inside its statement,
// where no destructor runs. Only in the "threadsafe" style, whose process made its own folders:
// a forked one holds its parent's.
void RemoveScratchFolders();

// Runs `body` in a fresh process of this test (a "threadsafe" death test, which starts the
// program again), for what a library keeps once per process: GLib, for one, reads the
// desktop's folders at its first use, and each test has folders of its own. The row fails
// when `body` records a failure there.
void InFreshProcess(const std::function<void()>& body);

// <build>/test-output/<area>, created on demand: keep one sample of each checked file here.
std::filesystem::path OutputDir(const std::string& area);

// The source tree (for fixtures kept with the tests).
std::filesystem::path SourceDir();

// True when `tool` is on PATH.
bool HaveTool(const std::string& tool);

// A whole file's bytes (empty when it cannot be read), and a file made of `bytes`.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// How long a shell command run by Run may take.
constexpr double kRunSeconds = 300;

// `word` as one word of a shell command, whatever it holds.
std::string Quote(const std::string& word);

// The pages pdfinfo counts in `pdf`; -1 where it cannot read it.
int PdfPages(const std::filesystem::path& pdf);

// Runs a shell command, returns its exit status and (optionally) what it printed. A command
// not done within `seconds` is ended with all it started: -1, and a note of it in `output`
// (or on the standard error).
int Run(const std::string& command, std::string* output = nullptr, double seconds = kRunSeconds);

// How long a row waits for what another process does (a detached program's file, an event
// over a socket): far more than an idle machine needs, so that a busy one is not a failure.
constexpr double kWaitSeconds = 60;

// True once `done` holds, looking again every `every` until `seconds` have passed.
bool WaitUntil(const std::function<bool()>& done, double seconds = kWaitSeconds,
               std::chrono::milliseconds every = std::chrono::milliseconds(10));

// True once another process (a print queue) has written `file`: it is there and holds bytes.
bool WaitUntilWritten(const std::filesystem::path& file, double seconds = kWaitSeconds);

// Root may write anywhere: as root `check` runs in a child that has become the unprivileged
// user 65534 (what it needs must be open to that user); otherwise here. Whether it held.
bool HoldsForAnUnprivilegedUser(const std::function<bool()>& check);

}  // namespace wxtest

// Skips the current test with a clear message when an outside tool is missing.
#define WX_REQUIRE_TOOL(tool) \
  do { \
    if (!::wxtest::HaveTool(tool)) GTEST_SKIP() << "'" << tool << "' is not installed (scripts/setup installs it)"; \
  } while (0)
