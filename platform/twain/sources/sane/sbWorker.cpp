#include "sbWorker.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "sbDevices.h"

namespace {

// How long ending a page or closing the device may hold the program before the device is let go.
constexpr std::chrono::milliseconds kLetGo{1000};
// How long an open may hold the program: longer than a scanner takes to load its firmware.
constexpr std::chrono::seconds kOpenLimit{30};
// How long an open waits for the devices let go to be closed by their threads: a network
// scanner that answers again serves the old device and the new one on one connection.
constexpr std::chrono::milliseconds kLetGoClosing{2000};

struct SbWorker {
  std::mutex lock;
  std::condition_variable changed;
  SANE_Handle handle = nullptr;
  SbCallKind kind = SbCallKind::kStart;
  SbCall call;
  bool asked = false;    // a call waits to be taken
  bool running = false;  // taken and under way
  bool ended = false;    // ended, its outcome not yet taken
  SANE_Status status = SANE_STATUS_GOOD;
  std::vector<unsigned char> bytes;
  bool closing = false;
  bool closed = false;
};

// Shared with the thread, which outlives the device's session when the device is let go.
std::shared_ptr<SbWorker> gWorker;
bool gLost = false;
// The devices let go whose threads may still be closing them.
std::vector<std::weak_ptr<SbWorker>> gLetGo;

// A network device that went away makes the backend write to a dropped socket: the write
// fails with its error instead of the signal ending the program.
void BlockBrokenPipes() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

void sbWorkerLoop(std::shared_ptr<SbWorker> w) {
  BlockBrokenPipes();
  std::unique_lock<std::mutex> hold(w->lock);
  for (;;) {
    w->changed.wait(hold, [&] { return w->asked || w->closing; });
    if (w->closing) break;
    w->asked = false;
    w->running = true;
    SbCall call = std::move(w->call);
    hold.unlock();
    std::vector<unsigned char> bytes;
    const SANE_Status status = call(w->handle, bytes);
    hold.lock();
    w->running = false;
    w->ended = true;
    w->status = status;
    w->bytes = std::move(bytes);
    w->changed.notify_all();
  }
  hold.unlock();
  sane_cancel(w->handle);
  {
    std::lock_guard<std::mutex> sane(sbSaneLock());
    sane_close(w->handle);
  }
  hold.lock();
  w->closed = true;
  w->changed.notify_all();
}

// Asks the thread to close the device once its call ends, and waits until `deadline` at most.
void sbWorkerEnd(std::chrono::steady_clock::time_point deadline) {
  std::shared_ptr<SbWorker> w = std::move(gWorker);
  std::unique_lock<std::mutex> hold(w->lock);
  w->closing = true;
  w->changed.notify_all();
  if (!w->changed.wait_until(hold, deadline, [&] { return w->closed; })) gLetGo.push_back(w);
}

}  // namespace

bool sbWorkerAwaitLetGo() {
  const auto deadline = std::chrono::steady_clock::now() + kLetGoClosing;
  for (const std::weak_ptr<SbWorker>& letGo : gLetGo) {
    if (std::shared_ptr<SbWorker> w = letGo.lock()) {
      std::unique_lock<std::mutex> hold(w->lock);
      w->changed.wait_until(hold, deadline, [&] { return w->closed; });
    }
  }
  std::erase_if(gLetGo, [](const std::weak_ptr<SbWorker>& letGo) {
    const std::shared_ptr<SbWorker> w = letGo.lock();
    return !w || w->closed;
  });
  return gLetGo.empty();
}

std::optional<SANE_Status> sbWorkerOpenDevice(const std::string& name, bool restart, SANE_Handle* handle) {
  struct Opening {
    std::mutex lock;
    std::condition_variable ended;
    bool answered = false, letGo = false;
    SANE_Status status = SANE_STATUS_IO_ERROR;
    SANE_Handle handle = nullptr;
  };
  auto o = std::make_shared<Opening>();
  try {
    std::thread([o, name, restart] {
      BlockBrokenPipes();
      std::lock_guard<std::mutex> sane(sbSaneLock());
      SANE_Handle h = nullptr;
      const SANE_Status status = !restart || sbRestartSane() ? sane_open(name.c_str(), &h) : SANE_STATUS_IO_ERROR;
      std::lock_guard<std::mutex> hold(o->lock);
      if (o->letGo) {
        if (status == SANE_STATUS_GOOD) sane_close(h);
        return;
      }
      o->answered = true;
      o->status = status;
      o->handle = h;
      o->ended.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return SANE_STATUS_NO_MEM;
  }
  std::unique_lock<std::mutex> hold(o->lock);
  if (!o->ended.wait_for(hold, kOpenLimit, [&] { return o->answered; })) {
    o->letGo = true;
    return std::nullopt;
  }
  *handle = o->handle;
  return o->status;
}

void sbWorkerOpen(SANE_Handle handle) {
  gWorker = std::make_shared<SbWorker>();
  gWorker->handle = handle;
  gLost = false;
  std::thread(sbWorkerLoop, gWorker).detach();
}

bool sbWorkerRun(SbCallKind kind, const SbCall& call, long waitMs, SANE_Status* status,
                 std::vector<unsigned char>* bytes) {
  if (!gWorker) {
    *status = SANE_STATUS_IO_ERROR;
    return true;
  }
  SbWorker& w = *gWorker;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  std::unique_lock<std::mutex> hold(w.lock);
  if (w.kind != kind) {
    if (!w.changed.wait_until(hold, deadline, [&] { return !w.asked && !w.running; })) return false;
    w.ended = false;
  }
  if (!w.asked && !w.running && !w.ended) {
    w.kind = kind;
    w.call = call;
    w.asked = true;
    w.changed.notify_all();
  }
  if (!w.changed.wait_until(hold, deadline, [&] { return w.ended; })) return false;
  w.ended = false;
  *status = w.status;
  if (bytes) *bytes = std::move(w.bytes);
  return true;
}

bool sbWorkerCancel() {
  if (!gWorker) return false;
  const auto cancel = [](SANE_Handle h, std::vector<unsigned char>&) {
    sane_cancel(h);
    return SANE_STATUS_GOOD;
  };
  SANE_Status ignored;
  if (sbWorkerRun(SbCallKind::kCancel, cancel, kLetGo.count(), &ignored)) return true;
  sbWorkerEnd(std::chrono::steady_clock::now());
  gLost = true;
  return false;
}

void sbWorkerClose() {
  if (gWorker) sbWorkerEnd(std::chrono::steady_clock::now() + kLetGo);
  gLost = false;
}

bool sbWorkerLost() { return gLost; }
