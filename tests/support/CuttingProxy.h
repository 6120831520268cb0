// A print server's socket that hangs up or falls silent: a Unix-socket proxy in front of
// another socket that passes every connection through until the client has sent it `limit`
// bytes, then closes both ends, as a server restarted during a job does, or keeps them open
// and passes nothing more either way, as a server that stops answering does.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>

namespace wxtest {

class CuttingProxy {
 public:
  enum class Past { kHangUp, kFallSilent };
  CuttingProxy(const std::filesystem::path& socket, const std::string& server, size_t limit, Past past = Past::kHangUp);
  ~CuttingProxy();
  CuttingProxy(const CuttingProxy&) = delete;
  CuttingProxy& operator=(const CuttingProxy&) = delete;

  bool Started() const { return mListener >= 0; }
  std::string Socket() const { return mSocket.string(); }
  // How many connections were cut (or silenced) so far.
  int Cuts() const { return mCuts; }

 private:
  void Serve();
  std::filesystem::path mSocket;
  std::string mServer;
  size_t mLimit;
  Past mPast;
  int mListener = -1;
  int mWake[2] = {-1, -1};
  std::atomic<int> mCuts{0};
  std::thread mThread;
};

}  // namespace wxtest
