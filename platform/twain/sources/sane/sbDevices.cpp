/*
 * Keeps the devices a search program reported and turns them into named devices. sbSearchDevices
 * runs wendrix-sane-search, parses its tab-separated lines and stores them under a mutex in a list
 * that lives for the whole process. A failed run keeps the previous list. sbDevices copies that
 * list; before any successful search it builds one from the sources.conf names plus test:0
 * instead. It then puts test devices last and gives each device a product name, appending new
 * choices to sources.conf.
 */
#include "sbDevices.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <utility>

#include "sbConfig.h"
#include "sbProgram.h"

namespace {

// vendor and model stay empty for devices taken from sources.conf rather than from a search.
struct SbFound {
  std::string name, vendor, model;
};

// Never destroyed: a search thread may still run when the process ends.
struct SbFoundList {
  std::mutex lock;
  std::vector<SbFound> devices;
  // Set only by a successful search; until then sbDevices falls back to sources.conf.
  bool searched = false;  // a search has listed them
  std::once_flag prepared;
};
SbFoundList& sbFound() {
  static auto* list = new SbFoundList;
  return *list;
}

// Compares only the first five characters: "test:0" matches, while "test" does not.
bool sbIsTestDevice(const std::string& name) { return name.compare(0, 5, "test:") == 0; }

void sbKeep(std::vector<SbFound> devices) {
  std::lock_guard<std::mutex> keep(sbFound().lock);
  sbFound().devices = std::move(devices);
  sbFound().searched = true;
}

// What the search program printed, or false when it could not run or failed. It is killed
// when this thread ends, which waits for it: a search still running at the exit goes too.
bool sbRunSearchProgram(const std::string& program, std::string* out) {
  int pipe[2];
  // Both ends are close-on-exec so that other programs do not inherit them. The write end is
  // handed to sbStartProgram together with STDOUT_FILENO.
  if (program.empty() || pipe2(pipe, O_CLOEXEC) != 0) return false;
  const pid_t child = sbStartProgram(program, pipe[1], STDOUT_FILENO);
  // Our copy of the write end must close, or read would never see end-of-file and the loop would
  // block.
  close(pipe[1]);
  if (child < 0) {
    close(pipe[0]);
    return false;
  }
  char block[4096];
  // Reads until end-of-file and retries on EINTR. Any other error stops the reading but still
  // waits for the child.
  for (ssize_t got; (got = read(pipe[0], block, sizeof block)) != 0;) {
    if (got > 0) out->append(block, static_cast<size_t>(got));
    else if (errno != EINTR) break;
  }
  close(pipe[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Only an exit with status 0 counts as success; on failure the caller ignores `out`.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool sbContains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

void sbPrepareSane() {
  std::call_once(sbFound().prepared, sbPrepareSaneConfig);
}

void sbSearchDevices() {
  sbPrepareSane();
  std::string out;
  const std::string program = sbProgramBeside("wendrix-sane-search");
  if (!sbRunSearchProgram(program, &out)) {
    // The devices named so far stay offered; only the scanners the search would add are missing.
    std::fprintf(stderr, "wendrix: the search for scanners failed (%s)\n",
                 program.empty() ? "its program is not installed" : program.c_str());
    return;
  }
  std::vector<SbFound> devices;
  std::istringstream lines(out);
  // Each line is "name\tvendor\tmodel", and missing fields stay empty. For example, "a:1\tV\tM"
  // gives the name a:1, vendor V and model M.
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    SbFound f;
    std::getline(fields, f.name, '\t');
    std::getline(fields, f.vendor, '\t');
    std::getline(fields, f.model);
    if (!f.name.empty()) devices.push_back(std::move(f));
  }
  // Replaces the whole list, even with an empty one. After that, sbDevices no longer adds
  // sources.conf names or test:0.
  sbKeep(std::move(devices));
}

std::vector<SbDevice> sbDevices(const std::vector<std::string>& products) {
  std::vector<SbFound> found;
  bool searched = false;
  {
    std::lock_guard<std::mutex> keep(sbFound().lock);
    // Copied under the lock, so that the naming and file writes below run without holding it.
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
  // The stable partition moves test devices last and keeps the other devices in their listed
  // order.
  std::stable_partition(found.begin(), found.end(), [](const SbFound& f) { return !sbIsTestDevice(f.name); });
  std::vector<std::string> taken;
  // Every name already in sources.conf is reserved, so no product is handed to two devices.
  for (const auto& entry : named) taken.push_back(entry.second);
  std::vector<SbDevice> devices;
  for (const SbFound& f : found) {
    auto line = std::find_if(named.begin(), named.end(), [&](const auto& entry) { return entry.first == f.name; });
    if (line != named.end()) {
      devices.push_back(SbDevice{f.name, line->second, f.vendor, f.model});
      continue;
    }
    std::string product;
    // Tries "vendor model" first, then the model alone; only an exact entry of `products` matches.
    for (const std::string& spelled : {f.vendor + " " + f.model, f.model}) {
      if (product.empty() && sbContains(products, spelled) && !sbContains(taken, spelled)) product = spelled;
    }
    // Otherwise the first product not yet taken is used. For example, with products {A, B} and the
    // line test:0=A, a new device gets B.
    for (const std::string& next : products) {
      if (product.empty() && !sbContains(taken, next)) product = next;
    }
    if (product.empty()) {
      // With no product left, the name becomes, for example, "M (a:1)". It is not remembered, so
      // it is made again on each call.
      devices.push_back(SbDevice{f.name, f.model + " (" + f.name + ")", f.vendor, f.model});
      continue;
    }
    // Marking the product taken makes the next device get a different one. Remembering it lets the
    // next start find it through its sources.conf line.
    taken.push_back(product);
    sbRememberProductName(f.name, product);
    devices.push_back(SbDevice{f.name, product, f.vendor, f.model});
  }
  return devices;
}
