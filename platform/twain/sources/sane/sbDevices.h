// The devices the bridge offers: SANE's list, made once for the process (the local
// backends at the start, the network when asked) and named with the products the host knows.
#pragma once

#include <mutex>
#include <string>
#include <vector>

struct SbDevice {
  std::string saneName;
  std::string product;
};

// Held around every call into the program's SANE: the thread of a search may be the one
// that starts it, and SANE is not made for two threads.
std::mutex& sbSaneLock();

// Starts SANE and lists the local devices, once; false when SANE does not start.
bool sbStartSane();

// Lists the devices of every backend, the network's included, and keeps that list. The
// listing runs in a program of its own (wendrix-sane-search, beside this module), so the
// program's SANE stays free for scans meanwhile however long the network takes; the
// search ends with the thread that asked for it.
void sbSearchDevices();

// The devices found, real scanners first and the test device last, each named: by its
// sources.conf line, else by the product of `products` that its SANE vendor and model
// spell, else by the next product no other device has. Until a search of every backend,
// devices named in sources.conf but not found locally are offered too: they open by name.
std::vector<SbDevice> sbDevices(const std::vector<std::string>& products);
