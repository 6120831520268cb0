/*
 * Keeps a live set of scratch folders so that a death test's process, which ends without running
 * destructors, can still remove them. InFreshProcess runs a body as a threadsafe death test;
 * RunAndEnd bounds that body with an alarm, gathers its failures through a fake reporter, prints
 * them on standard error and exits 0 or 1. Run spawns sh in a group of its own and reads the
 * merged output from a pipe until end of file or the deadline. On overrun it ends the whole group.
 */
#include "support/TestEnv.h"

#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "support/ChildProcess.h"

namespace fs = std::filesystem;

namespace wxtest {

namespace {

// Never destroyed: the test framework's environments, holding folders, go after statics do.
std::set<ScratchDir*>& LiveScratchDirs() {
  static auto* live = new std::set<ScratchDir*>;
  return *live;
}

}  // namespace

ScratchDir::ScratchDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string stem = info ? std::string(info->test_suite_name()) + "." + info->name() : "scratch";
  // Parameterized names hold '/', which would name a subfolder: suite "Table/EndChild" and case
  // "EndsItWithinItsBoundAndReapsIt/ADeafChild" give the stem
  // "Table_EndChild.EndsItWithinItsBoundAndReapsIt_ADeafChild".
  for (char& c : stem)
    if (c == '/') c = '_';
  std::string templ = (fs::temp_directory_path() / ("wx-" + stem + "-XXXXXX")).string();
  // mkdtemp fills in the six X's and creates the folder. On failure the constructor throws before
  // anything is registered.
  if (!mkdtemp(templ.data())) throw std::runtime_error("cannot make a scratch folder");
  mPath = templ;
  LiveScratchDirs().insert(this);
}

ScratchDir::~ScratchDir() {
  // Remove clears mPath, so a folder that RemoveScratchFolders already removed is not touched
  // again.
  Remove();
  LiveScratchDirs().erase(this);
}

void ScratchDir::Remove() {
  if (mPath.empty()) return;
  std::error_code ec;
  // Make every folder writable again first, in case a test took write permission away.
  for (auto it = fs::recursive_directory_iterator(mPath, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  // The iterator visits only what lies inside, so the top folder is opened up here. Errors are
  // collected in ec and ignored.
  fs::permissions(mPath, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(mPath, ec);
  mPath.clear();
}

void RemoveScratchFolders() {
  for (ScratchDir* dir : LiveScratchDirs()) dir->Remove();
}

namespace {

// The framework waits for a death test's process without a bound: a body that hangs ends here.
void EndOverranBody(int) {
  // write, unlike stdio, may be called from a signal handler. sizeof counts the closing null,
  // hence the minus one.
  static const char kSaid[] = "the row's body did not end within its bound\n";
  (void)!write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
  _exit(1);
}

// Runs `body` and ends the process: 0 when it recorded no failure. The framework prints no
// failure in a death test's process, so each is told on the standard error, which the row's
// report shows. The fixture is never torn down there: the process ends without the leak
// check's word on it.
[[noreturn]] void RunAndEnd(const std::function<void()>& body) {
  signal(SIGALRM, EndOverranBody);
  alarm(unsigned(kChildBodySeconds));
  ::testing::TestPartResultArray results;
  {
    // Every thread's results land in `results` instead of being reported, so they can be counted
    // and printed below.
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
    body();
  }
  bool passed = true;
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& result = results.GetTestPartResult(i);
    if (!result.failed()) continue;
    passed = false;
    std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?", result.line_number(),
                 result.message());
  }
  // _Exit runs no destructors or exit handlers and flushes no streams, so the folders are removed
  // and the streams flushed by hand first.
  RemoveScratchFolders();
  std::fflush(nullptr);
  std::_Exit(passed ? 0 : 1);
}

}  // namespace

void InFreshProcess(const std::function<void()>& body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunAndEnd(body), ::testing::ExitedWithCode(0), "");
}

fs::path OutputDir(const std::string& area) {
  const char* root = std::getenv("WX_TEST_OUTPUT");
  fs::path dir = fs::path(root ? root : fs::temp_directory_path().string()) / area;
  fs::create_directories(dir);
  return dir;
}

fs::path SourceDir() {
  const char* root = std::getenv("WX_SOURCE_DIR");
  return root ? fs::path(root) : fs::current_path();
}

bool HaveTool(const std::string& tool) {
  return Run("command -v '" + tool + "' >/dev/null 2>&1") == 0;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string Quote(const std::string& word) {
  std::string quoted = "'";
  // Each quote closes the quoted run, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

int PdfPages(const std::filesystem::path& pdf) {
  std::string info;
  if (Run("pdfinfo " + Quote(pdf) + " 2>/dev/null", &info) != 0) return -1;
  const size_t at = info.find("Pages:");
  // atoi skips the blanks after "Pages:", so "Pages:   12" gives 12.
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

int Run(const std::string& command, std::string* output, double seconds) {
  int fds[2];
  // Close-on-exec keeps the pipe out of the shell's own copies. The dup2 onto standard output
  // clears the flag on that copy only.
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  // In a group of its own, so that a command that outlives its bound goes with all it started.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the shell's pid the group's id, which is the id EndChildGroup(shell) signals.
  posix_spawnattr_setpgroup(&attributes, 0);
  const std::string line = command + " 2>&1";
  const char* const argv[] = {"sh", "-c", line.c_str(), nullptr};
  pid_t shell = -1;
  const int spawned = posix_spawn(&shell, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end is closed so that end of file arrives once every process of the command
  // has closed its copy.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return -1;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const auto left = [&] { return std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count(); };
  // Its output until the last of its processes lets it go, as popen reads it.
  std::array<char, 4096> buf;
  bool open = true;
  while (open && left() > 0) {
    pollfd readable{fds[0], POLLIN, 0};
    // A timeout or an interrupted poll loops back to left(), which ends the loop at the deadline.
    if (poll(&readable, 1, int(std::ceil(left() * 1000))) <= 0) continue;
    const ssize_t n = read(fds[0], buf.data(), buf.size());
    if (n > 0 && output) output->append(buf.data(), size_t(n));
    // Data or EINTR keep the reading going; end of file, or any other read error, stops it.
    open = n > 0 || (n < 0 && errno == EINTR);
  }
  close(fds[0]);
  int status = 0;
  // A pipe still open at the deadline, or a shell not reaped in the time left (never negative),
  // counts as overrun.
  if (open || !WaitForChild(shell, std::max(left(), 0.0), &status)) {
    EndChildGroup(shell);
    const std::string note = "\n[" + command + ": not done within " + std::to_string(int(seconds)) + " s; ended]\n";
    if (output)
      output->append(note);
    else
      std::fputs(note.c_str(), stderr);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitUntil(const std::function<bool()>& done, double seconds, std::chrono::milliseconds every) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // done is checked once more after the last sleep, so a condition met just at the deadline still
  // counts.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(every);
  }
  return true;
}

bool WaitUntilWritten(const std::filesystem::path& file, double seconds) {
  return WaitUntil(
      [&] {
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        return !ec && size > 0;
      },
      seconds);
}

bool HoldsForAnUnprivilegedUser(const std::function<bool()>& check) {
  if (geteuid() != 0) return check();
  // Flushed so that the child does not write out the parent's buffered output a second time.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // The group is changed first, while still root, since setgid would fail once the user is
    // 65534. A failed switch exits 3, which counts as not holding.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  EXPECT_TRUE(ChildEnds(child, &status));
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : mName(name), mWasSet(std::getenv(name) != nullptr) {
  if (mWasSet) mBefore = std::getenv(name);
  setenv(name, value, 1);
}

ScopedEnv::~ScopedEnv() {
  if (mWasSet)
    setenv(mName.c_str(), mBefore.c_str(), 1);
  else
    unsetenv(mName.c_str());
}

}  // namespace wxtest
