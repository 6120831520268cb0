// SANE's network on this machine for a test: saned (from sane-utils) serving the SANE test
// device on a loopback address of its own, or a host there that takes connections and never
// answers; and the configuration that points a SANE client's net backend at either.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "support/TestEnv.h"

namespace wxtest {

// saned with `devices` test devices, each answering every read with `readStatus` (a SANE
// status name; "Default" scans) after `readDelayUs` microseconds, on its own 127.x.y.z at the
// SANE port; stopped with the object.
class SaneServer {
 public:
  explicit SaneServer(int devices, const std::string& readStatus = "Default", long readDelayUs = 0);
  ~SaneServer();
  SaneServer(const SaneServer&) = delete;
  SaneServer& operator=(const SaneServer&) = delete;

  // False when saned could not be started (then the test skips or fails as it sees fit).
  bool Running() const { return mPid > 0; }
  const std::string& Host() const { return mHost; }
  // The net backend's name for the server's device `index`: "net:<host>:test:<index>".
  std::string Device(int index) const;
  // Sends `signal` to saned and to the children serving its clients, as a switched-off
  // (SIGKILL) or frozen (SIGSTOP) scanner would behave.
  void Signal(int signal) const;
  // saned started again at the same address, the one before ended first (a scanner switched
  // on again after SIGKILL); false when it did not start.
  bool SwitchOn();

 private:
  ScratchDir mConfig;
  std::string mHost;
  pid_t mPid = -1;
};

// A host at the SANE port that takes connections and never answers: a search that asks it
// waits for good.
class SilentSaneHost {
 public:
  SilentSaneHost();
  ~SilentSaneHost();
  SilentSaneHost(const SilentSaneHost&) = delete;
  SilentSaneHost& operator=(const SilentSaneHost&) = delete;

  bool Listening() const { return mSocket >= 0; }
  const std::string& Host() const { return mHost; }

 private:
  std::string mHost;
  int mSocket = -1;
};

// A SANE configuration folder as a system holds one: an empty dll.conf, and the net backend
// enabled by a package's dll.d entry, its net.conf naming `host`.
void WriteNetClientConfig(const std::filesystem::path& folder, const std::string& host);

}  // namespace wxtest

// Skips when saned, the SANE network server, is not installed.
#define WX_REQUIRE_SANED() \
  do { \
    if (!std::filesystem::exists("/usr/sbin/saned")) \
      GTEST_SKIP() << "saned is not installed (scripts/setup installs sane-utils)"; \
  } while (0)
