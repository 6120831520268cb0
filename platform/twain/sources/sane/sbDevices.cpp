#include "sbDevices.h"

#include <sane/sane.h>

#include <algorithm>
#include <atomic>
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
  bool searched = false;  // every backend was asked
  std::atomic<bool> started{false};
  std::mutex starting;
};
SbFoundList& sbFound() {
  static auto* list = new SbFoundList;
  return *list;
}

bool sbIsTestDevice(const std::string& name) { return name.compare(0, 5, "test:") == 0; }

void sbKeepList(bool everyBackend) {
  const SANE_Device** list = nullptr;
  std::vector<SbFound> devices;
  if (sane_get_devices(&list, everyBackend ? SANE_FALSE : SANE_TRUE) == SANE_STATUS_GOOD) {
    for (int i = 0; list[i]; ++i) devices.push_back(SbFound{list[i]->name, list[i]->vendor, list[i]->model});
  }
  std::lock_guard<std::mutex> keep(sbFound().lock);
  sbFound().devices = std::move(devices);
  sbFound().searched = sbFound().searched || everyBackend;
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
  // Once started, a listing never waits for a search that holds SANE.
  if (sbFound().started) return true;
  std::lock_guard<std::mutex> once(sbFound().starting);
  if (sbFound().started) return true;
  std::lock_guard<std::mutex> hold(sbSaneLock());
  sbPrepareSaneConfig();
  SANE_Int version = 0;
  if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return false;
  sbFound().started = true;
  sbKeepList(false);
  return true;
}

void sbSearchDevices() {
  if (!sbStartSane()) return;
  std::lock_guard<std::mutex> hold(sbSaneLock());
  sbKeepList(true);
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
    for (const auto& [device, product] : named) {
      bool listed = std::any_of(found.begin(), found.end(), [&](const SbFound& f) { return f.name == device; });
      if (!listed && !sbIsTestDevice(device)) found.push_back(SbFound{device, "", ""});
    }
  }
  std::stable_partition(found.begin(), found.end(), [](const SbFound& f) { return !sbIsTestDevice(f.name); });
  std::vector<std::string> taken;
  for (const auto& entry : named) taken.push_back(entry.second);
  std::vector<SbDevice> devices;
  for (const SbFound& f : found) {
    auto line = std::find_if(named.begin(), named.end(), [&](const auto& entry) { return entry.first == f.name; });
    if (line != named.end()) {
      devices.push_back(SbDevice{f.name, line->second});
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
      devices.push_back(SbDevice{f.name, f.model + " (" + f.name + ")"});
      continue;
    }
    taken.push_back(product);
    sbRememberProductName(f.name, product);
    devices.push_back(SbDevice{f.name, product});
  }
  return devices;
}
