#include "sbDevices.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sane/sane.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <utility>

#include "sbConfig.h"

namespace {

struct SbFound {
  std::string name, vendor, model;
};

// Never destroyed: a search thread may still run when the process ends.
struct SbFoundList {
  std::mutex lock;
  std::vector<SbFound> devices;
  bool searched = false;  // a search has listed them
  std::atomic<bool> started{false};
  std::mutex starting;
};
SbFoundList& sbFound() {
  static auto* list = new SbFoundList;
  return *list;
}

bool sbIsTestDevice(const std::string& name) { return name.compare(0, 5, "test:") == 0; }

void sbKeep(std::vector<SbFound> devices) {
  std::lock_guard<std::mutex> keep(sbFound().lock);
  sbFound().devices = std::move(devices);
  sbFound().searched = true;
}

// The search program stands beside this module.
std::string sbSearchProgram() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&sbKeep), &info) || !info.dli_fname) return "";
  std::string path = info.dli_fname;
  return path.substr(0, path.rfind('/') + 1) + "wendrix-sane-search";
}

// What the search program printed, or false when it could not run or failed. It is killed
// when this thread ends, which waits for it: a search still running at the exit goes too.
bool sbRunSearchProgram(std::string* out) {
  const std::string program = sbSearchProgram();
  int pipe[2];
  if (program.empty() || pipe2(pipe, O_CLOEXEC) != 0) return false;
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(pipe[1], STDOUT_FILENO);
    close_range(STDERR_FILENO + 1, ~0U, 0);
    execv(argv[0], argv);
    _exit(127);
  }
  close(pipe[1]);
  if (child < 0) {
    close(pipe[0]);
    return false;
  }
  char block[4096];
  for (ssize_t got; (got = read(pipe[0], block, sizeof block)) != 0;) {
    if (got > 0) out->append(block, static_cast<size_t>(got));
    else if (errno != EINTR) break;
  }
  close(pipe[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool sbContains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

std::mutex& sbSaneLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

bool sbStartSane() {
  if (sbFound().started) return true;
  std::lock_guard<std::mutex> once(sbFound().starting);
  if (sbFound().started) return true;
  std::lock_guard<std::mutex> hold(sbSaneLock());
  sbPrepareSaneConfig();
  SANE_Int version = 0;
  if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return false;
  sbFound().started = true;
  return true;
}

bool sbRestartSane() {
  sane_exit();
  SANE_Int version = 0;
  sbFound().started = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
  return sbFound().started;
}

void sbSearchDevices() {
  if (!sbStartSane()) return;
  std::string out;
  if (!sbRunSearchProgram(&out)) {
    // The devices named so far stay offered; only the scanners the search would add are missing.
    const std::string program = sbSearchProgram();
    std::fprintf(stderr, "wendrix: the search for scanners failed (%s)\n",
                 program.empty() ? "its program is not installed" : program.c_str());
    return;
  }
  std::vector<SbFound> devices;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    SbFound f;
    std::getline(fields, f.name, '\t');
    std::getline(fields, f.vendor, '\t');
    std::getline(fields, f.model);
    if (!f.name.empty()) devices.push_back(std::move(f));
  }
  sbKeep(std::move(devices));
}

std::vector<SbDevice> sbDevices(const std::vector<std::string>& products) {
  std::vector<SbFound> found;
  bool searched = false;
  {
    std::lock_guard<std::mutex> keep(sbFound().lock);
    found = sbFound().devices;
    searched = sbFound().searched;
  }
  const std::vector<std::pair<std::string, std::string>> named = sbNamedDevices();
  if (!searched) {
    // The devices named open by name; the test device is always there.
    for (const auto& entry : named) found.push_back(SbFound{entry.first, "", ""});
    if (std::none_of(found.begin(), found.end(), [](const SbFound& f) { return sbIsTestDevice(f.name); }))
      found.push_back(SbFound{"test:0", "", ""});
  }
  std::stable_partition(found.begin(), found.end(), [](const SbFound& f) { return !sbIsTestDevice(f.name); });
  std::vector<std::string> taken;
  for (const auto& entry : named) taken.push_back(entry.second);
  std::vector<SbDevice> devices;
  for (const SbFound& f : found) {
    auto line = std::find_if(named.begin(), named.end(), [&](const auto& entry) { return entry.first == f.name; });
    if (line != named.end()) {
      devices.push_back(SbDevice{f.name, line->second, f.vendor, f.model});
      continue;
    }
    std::string product;
    for (const std::string& spelled : {f.vendor + " " + f.model, f.model}) {
      if (product.empty() && sbContains(products, spelled) && !sbContains(taken, spelled)) product = spelled;
    }
    for (const std::string& next : products) {
      if (product.empty() && !sbContains(taken, next)) product = next;
    }
    if (product.empty()) {
      devices.push_back(SbDevice{f.name, f.model + " (" + f.name + ")", f.vendor, f.model});
      continue;
    }
    taken.push_back(product);
    sbRememberProductName(f.name, product);
    devices.push_back(SbDevice{f.name, product, f.vendor, f.model});
  }
  return devices;
}
