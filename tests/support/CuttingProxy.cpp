/*
 * Relays each connection accepted on its own socket to a new connection to the server, on one
 * thread running Serve. The destructor writes a byte into the wake pipe; Serve sees it first,
 * closes every pair and returns, and only then is the thread joined and the listener closed. mCuts
 * is the one field both threads touch.
 */
#include "support/CuttingProxy.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace wxtest {

namespace {

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The last byte stays zero from the value-initialisation, so a longer path is cut short rather
  // than left unterminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// One client's connection and the server's behind it, with what the client sent so far.
struct Pair {
  int client, server;
  size_t sent = 0;
};

// Moves what `from` has to `to`, at most `most` bytes; false when either end is closed.
bool Pass(int from, int to, size_t most, size_t* counted) {
  char buffer[65536];
  const ssize_t got = recv(from, buffer, std::min(most, sizeof buffer), 0);
  if (got <= 0) return false;
  // Partial sends are retried until all that was read is passed on; MSG_NOSIGNAL turns a closed
  // peer into a failed send instead of SIGPIPE. Only a read passed in full is added to `counted`.
  for (ssize_t done = 0; done < got;) {
    const ssize_t n = send(to, buffer + done, size_t(got - done), MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += n;
  }
  if (counted) *counted += size_t(got);
  return true;
}

}  // namespace

CuttingProxy::CuttingProxy(const std::filesystem::path& socket, const std::string& server, size_t limit, Past past)
    : mSocket(socket), mServer(server), mLimit(limit), mPast(past) {
  const sockaddr_un address = AddressOf(mSocket.string());
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // On any failure mListener stays -1: Started() is false, no thread runs, and the destructor does
  // nothing.
  if (listener < 0) return;
  if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener, 16) != 0 ||
      pipe(mWake) != 0) {
    close(listener);
    return;
  }
  mListener = listener;
  mThread = std::thread([this] { Serve(); });
}

CuttingProxy::~CuttingProxy() {
  if (mListener < 0) return;
  (void)!write(mWake[1], "x", 1);
  mThread.join();
  close(mListener);
  close(mWake[0]);
  close(mWake[1]);
  unlink(mSocket.c_str());
}

void CuttingProxy::Serve() {
  std::vector<Pair> pairs, silenced;
  const sockaddr_un server = AddressOf(mServer);
  for (;;) {
    std::vector<pollfd> fds = {{mWake[0], POLLIN, 0}, {mListener, POLLIN, 0}};
    for (const Pair& p : pairs) {
      fds.push_back({p.client, POLLIN, 0});
      fds.push_back({p.server, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents) break;
    std::vector<Pair> kept;
    for (size_t i = 0; i < pairs.size(); ++i) {
      Pair p = pairs[i];
      // Pair i's ends sit at 2+2i and 3+2i, after the wake pipe and the listener; pair 1 is at 4
      // and 5.
      const short fromClient = fds[2 + 2 * i].revents, fromServer = fds[3 + 2 * i].revents;
      bool open = true;
      // Never past the limit: a cut that let the document's end through would let it print.
      if (fromClient) open = Pass(p.client, p.server, mLimit - p.sent, &p.sent);
      if (open && fromServer) open = Pass(p.server, p.client, SIZE_MAX, nullptr);
      // With limit 100, a client sending 60 then 70 has only 40 passed the second time; sent
      // reaches 100 and the pair is cut, and the last 30 bytes never reach the server.
      if (open && p.sent >= mLimit) {
        open = false;
        ++mCuts;
      }
      if (open) {
        kept.push_back(p);
      } else if (mPast == Past::kFallSilent && p.sent >= mLimit) {
        silenced.push_back(p);
      } else {
        close(p.client);
        close(p.server);
      }
    }
    pairs = kept;
    if (fds[1].revents) {
      const int client = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const int upstream = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (upstream < 0 || connect(upstream, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        if (upstream >= 0) close(upstream);
        close(client);
        continue;
      }
      pairs.push_back({client, upstream});
    }
  }
  for (const std::vector<Pair>* held : {&pairs, &silenced})
    for (const Pair& p : *held) {
      close(p.client);
      close(p.server);
    }
}

}  // namespace wxtest
