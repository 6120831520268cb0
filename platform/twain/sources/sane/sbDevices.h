// The devices the bridge offers, named with the products the host knows: those sources.conf
// names, until a search has listed SANE's devices, then those it found. A device is only
// opened, by name, in a driver program (sbDriver.h); listing them (every backend loaded, some
// probing buses and networks) is left to the search program.
#pragma once

#include <string>
#include <vector>

struct SbDevice {
  std::string saneName;
  std::string product;
  std::string vendor, model;  // as SANE lists the device; "" until a search has
};

// Readies SANE's configuration (sbPrepareSaneConfig) for the programs that run SANE, once.
void sbPrepareSane();

// Lists the devices of every backend, the network's included, and keeps that list. The
// listing runs in a program of its own (wendrix-sane-search, beside this module), so the
// program's SANE stays free for scans meanwhile however long the network takes; the
// search ends with the thread that asked for it.
void sbSearchDevices();

// The devices known, real scanners first and the test device last, each named: by its
// sources.conf line, else by the product of `products` that its SANE vendor and model
// spell, else by the next product no other device has (and that name is kept in
// sources.conf). Until a search has ended, they are the devices sources.conf names.
std::vector<SbDevice> sbDevices(const std::vector<std::string>& products);
