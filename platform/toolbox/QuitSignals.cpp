#include "toolbox/QuitSignals.h"

#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolbox/ChildSignals.h"

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
// A quit ends within five seconds: the last rites get what the loop left of them.
constexpr long kAnswerLimitMs = 4000, kWatchStepMs = 100;

sigset_t sTaken;
// The process that took the signals: its forked children are not held to it.
std::atomic<pid_t> sOwner{0};
int sDescriptor = -1;
// A signal that reached a thread which had it unblocked before the take.
std::atomic<bool> sNoted{false};
std::atomic<bool> sRequested{false};
// Once read, a signal's request stays the reason the program quits.
std::atomic<bool> sBySignal{false};
// When the loop first read a request, or began to quit of its own, in milliseconds of the
// monotonic clock; 0 for never.
std::atomic<long> sTakenAt{0};
std::atomic<int> sHolds{0};
// Grows with every step the pages take: bytes written, a stage passed, a word read.
std::atomic<unsigned long> sProgress{0};
// The threads inside a call that works on the pages (`StQuitWorksInCall`), 0 for a free slot,
// and the processor time each had at the watchdog's last look.
constexpr int kWorkSlots = 8;
std::atomic<pid_t> sWorkers[kWorkSlots];
unsigned long sWorkerTicks[kWorkSlots];
// The status of a quit that has run its course, -1 before.
std::atomic<int> sDoneStatus{-1};
// What the loop's thread is doing while it holds a quit, and the last stage it logged.
std::atomic<const char*> sWhere{nullptr};
std::atomic<const char*> sLastStage{nullptr};
std::atomic<void (*)()> sLastRites{nullptr};
pid_t sWatchdogOwner = 0;
// The thread that runs the loop: held still while the last rites run, so that they never
// race its own way out (exit's destructors).
pthread_t sMainThread;
std::atomic<bool> sMainHeld{false};
const int kHoldSignal = SIGRTMIN + 7;
// The last rites are given this long; then the process ends without them.
constexpr unsigned kRitesLimitSeconds = 1;

void HoldStill(int) {
  sMainHeld.store(true);
  for (;;) pause();
}

long WallMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return long(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// How long the machine kept the program waiting for a processor it wanted, added up by the
// watchdog: a machine busy with others holds none of the limits against the program.
std::atomic<long> sStarvedMs{0};

// The clock every limit is counted on: the monotonic clock less the time the program was kept
// waiting for a processor.
long NowMs() { return WallMs() - sStarvedMs.load(); }

bool Guarded(int sig) { return sOwner.load() == getpid() && sigismember(&sTaken, sig) == 1; }
bool Guarded() { return sOwner.load() == getpid() && !sigisemptyset(&sTaken); }

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int RealSigaction(int sig, const struct sigaction* act, struct sigaction* old) {
  static const auto next = Next<int (*)(int, const struct sigaction*, struct sigaction*)>("sigaction");
  return next(sig, act, old);
}

int RealSigmask(int how, const sigset_t* set, sigset_t* old) {
  static const auto next = Next<int (*)(int, const sigset_t*, sigset_t*)>("pthread_sigmask");
  return next(how, set, old);
}

void NoteSignal(int) { sNoted.store(true); }

void SetAction(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  RealSigaction(sig, &action, nullptr);
}

// A forked child runs as a program of its own (or execs one): the signals act as by default,
// and none is blocked or ignored.
void FreeChild() {
  if (sigisemptyset(&sTaken)) return;
  for (int sig : kQuitSignals)
    if (sigismember(&sTaken, sig) == 1) SetAction(sig, SIG_DFL);
  CSFreeChild();
}

bool Untaken() {
  pollfd waiting{sDescriptor, POLLIN, 0};
  return sNoted.load() || (sDescriptor >= 0 && poll(&waiting, 1, 0) == 1);
}

// The line /proc gives about thread `tid` of the process, after its name's last parenthesis
// ("S ppid ..."); null where it cannot be read. System calls only: a thread stuck inside the
// C library may hold its allocator.
const char* TaskState(long tid, char (&stat)[512]) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%ld/stat", tid);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  const ssize_t n = read(fd, stat, sizeof stat - 1);
  close(fd);
  if (n <= 0) return nullptr;
  stat[n] = '\0';
  const char* paren = std::strrchr(stat, ')');
  return paren && paren[1] == ' ' ? paren + 2 : nullptr;
}

// The processor time thread `tid` has spent, in clock ticks (user and system); 0 where unknown.
unsigned long TaskTicks(long tid) {
  char stat[512];
  const char* at = TaskState(tid, stat);
  if (!at) return 0;
  // The user time is the 12th field after the state's, the system time the next.
  for (int field = 0; field < 11 && at; ++field) {
    at = std::strchr(at, ' ');
    if (at) ++at;
  }
  if (!at) return 0;
  char* end = nullptr;
  const unsigned long user = std::strtoul(at, &end, 10);
  return user + std::strtoul(end, nullptr, 10);
}

// Whether a thread inside a call that works on the pages spent processor time since the last look.
bool WorkersWorked() {
  bool worked = false;
  for (int i = 0; i < kWorkSlots; ++i) {
    const pid_t tid = sWorkers[i].load();
    const unsigned long ticks = tid ? TaskTicks(tid) : 0;
    if (tid && ticks != sWorkerTicks[i]) worked = true;
    sWorkerTicks[i] = ticks;
  }
  return worked;
}

// Whether the pages moved on since the last look: something was written, a stage passed, a
// thread inside a library call that works on them spent processor time, or a thread waits on a
// disk. The processor any other thread spends is no sign: one may spin for good.
bool Worked(pid_t watcher) {
  static unsigned long last = 0;
  const unsigned long progress = sProgress.load();
  const bool moved = progress != last;
  last = progress;
  if (WorkersWorked() || moved) return true;
  const int tasks = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (tasks < 0) return false;
  bool waitsOnDisk = false;
  alignas(8) char entries[4096];
  for (long got; !waitsOnDisk && (got = syscall(SYS_getdents64, tasks, entries, sizeof entries)) > 0;) {
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      const long tid = std::strtol(entry->d_name, nullptr, 10);
      if (tid <= 0 || tid == watcher) continue;
      char stat[512];
      const char* state = TaskState(tid, stat);
      if (state && state[0] == 'D') waitsOnDisk = true;
    }
  }
  close(tasks);
  return waitsOnDisk;
}

// What the scheduler tells of thread `tid`: the processor time it had and the time it waited
// for one, in nanoseconds. The wait is brought up to date each time the thread gets a processor.
struct TaskTimes {
  long long runNs = -1, waitNs = -1;
};

TaskTimes ReadTaskTimes(long tid) {
  char path[64], text[128];
  std::snprintf(path, sizeof path, "/proc/self/task/%ld/schedstat", tid);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return {};
  text[n] = '\0';
  char* end = nullptr;
  TaskTimes times;
  times.runNs = std::strtoll(text, &end, 10);
  times.waitNs = end && *end == ' ' ? std::strtoll(end + 1, nullptr, 10) : -1;
  return times.waitNs < 0 ? TaskTimes{} : times;
}

// How long the machine kept the program from a processor it wanted since the last look: the
// longest any thread (the watcher aside) was kept waiting for one. A wait is told once it ends,
// so a thread runnable through a whole step without a processor counts that step at once, and
// the wait it is told later counts only past what was counted so. A thread new since the last
// look counts at most the step.
long StarvedSince(pid_t watcher, long stepMs) {
  constexpr int kTracked = 128;
  struct Seen {
    long tid = 0;
    TaskTimes times;
    long long countedNs = 0;
  };
  static Seen sSeen[kTracked];
  Seen seen[kTracked];
  const long long stepNs = stepMs * 1000000LL;
  int count = 0;
  long long starved = 0;
  const int tasks = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (tasks < 0) return 0;
  alignas(8) char entries[4096];
  for (long got; count < kTracked && (got = syscall(SYS_getdents64, tasks, entries, sizeof entries)) > 0;) {
    for (long at = 0; at < got && count < kTracked;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      Seen now;
      now.tid = std::strtol(entry->d_name, nullptr, 10);
      if (now.tid <= 0 || now.tid == watcher) continue;
      now.times = ReadTaskTimes(now.tid);
      if (now.times.waitNs < 0) continue;
      const Seen* before = nullptr;
      for (int i = 0; i < kTracked && sSeen[i].tid && !before; ++i)
        if (sSeen[i].tid == now.tid) before = &sSeen[i];
      long long waited = std::min(now.times.waitNs, stepNs);
      if (before) {
        const long long told = now.times.waitNs - before->times.waitNs;
        char stat[512];
        const char* state = TaskState(now.tid, stat);
        if (told > 0) {
          waited = std::max(0LL, told - before->countedNs);
        } else if (now.times.runNs == before->times.runNs && state && state[0] == 'R') {
          waited = stepNs;
          now.countedNs = before->countedNs + stepNs;
        } else {
          waited = 0;
          now.countedNs = before->countedNs;
        }
      }
      starved = std::max(starved, waited);
      seen[count++] = now;
    }
  }
  close(tasks);
  for (int i = 0; i < kTracked; ++i) sSeen[i] = i < count ? seen[i] : Seen{};
  return long(starved / 1000000);
}

void Tell(const char* what) {
  char line[256];
  const char* where = sWhere.load();
  const char* stage = sLastStage.load();
  int n = std::snprintf(line, sizeof line, "wendrix: %s while %s%s%s%s; it ends\n", what,
                        where ? where : "away from its event loop", stage ? " (its last step: " : "",
                        stage ? stage : "", stage ? ")" : "");
  if (n > int(sizeof line) - 1) n = int(sizeof line) - 1;
  if (n > 0) (void)!write(STDERR_FILENO, line, size_t(n));
}

std::atomic<int> sEndStatus{0};

// Rites that overrun their time: the process ends all the same, as it was ending.
void EndNow(int) { _exit(sEndStatus.load()); }

// Holds the loop's thread still, runs the last rites and ends the process with `status`.
[[noreturn]] void End(pid_t watcher, int status) {
  sEndStatus.store(status);
  pthread_kill(sMainThread, kHoldSignal);
  // The loop's thread is given 200 ms of the program's own to be held: a step the machine kept
  // the program from the processor counts for nothing, up to three seconds in all.
  constexpr long kStepMs = 20;
  for (int counted = 0, steps = 0; counted < 10 && steps < 150 && !sMainHeld.load(); ++steps) {
    const timespec moment{0, kStepMs * 1000000};
    nanosleep(&moment, nullptr);
    if (StarvedSince(watcher, kStepMs) < kStepMs / 2) ++counted;
  }
  // Heard here whatever the other threads block.
  SetAction(SIGALRM, EndNow);
  sigset_t alarmed;
  sigemptyset(&alarmed);
  sigaddset(&alarmed, SIGALRM);
  RealSigmask(SIG_UNBLOCK, &alarmed, nullptr);
  alarm(kRitesLimitSeconds);
  // Rites beside a loop that was not held, or after the run began to take itself apart,
  // would walk what it is freeing.
  void (*rites)() = sLastRites.load();
  if (rites && sMainHeld.load()) rites();
  _exit(status);
}

// A quit asked and not heard by the program within the limit, one that stands still while
// pages are written, or one heard whose end is slow (a driver call that never returns, a screen
// that stopped answering) ends it with a failure: the quit did not run its course. Pages being
// written keep a quit waiting while they move on, heard or not.
void* Watch(void*) {
  const pid_t self = pid_t(syscall(SYS_gettid));
  long untakenSince = 0, lastWork = NowMs(), lastLook = WallMs();
  bool wasHeld = false;
  for (;;) {
    const timespec step{0, kWatchStepMs * 1000000};
    nanosleep(&step, nullptr);
    const long look = WallMs();
    sStarvedMs.fetch_add(StarvedSince(self, look - lastLook));
    lastLook = look;
    const long now = NowMs();
    const bool held = sHolds.load() > 0;
    // The limit of a request not yet heard counts again from the end of the pages too.
    untakenSince = !Untaken() ? 0 : untakenSince && !(wasHeld && !held) ? untakenSince : now;
    wasHeld = held;
    const long taken = sTakenAt.load();
    const long asked = untakenSince && (!taken || untakenSince < taken) ? untakenSince : taken;
    // What is left of a quit that ran its course (a sanitizer build's leak check) ends as it would.
    if (const int done = sDoneStatus.load(); done >= 0) {
      if (asked && now - asked >= kAnswerLimitMs) End(self, done);
      continue;
    }
    if (held) {
      if (Worked(self)) lastWork = now;
      if (asked && now - asked >= kAnswerLimitMs && now - lastWork >= kAnswerLimitMs) {
        Tell("a quit request found the program standing still for four seconds");
        End(self, 1);
      }
      continue;
    }
    lastWork = now;
    if (untakenSince && now - untakenSince >= kAnswerLimitMs) {
      Tell("a quit request was not answered within four seconds");
      End(self, 1);
    }
    if (taken && now - taken >= kAnswerLimitMs) {
      static const char kMessage[] = "wendrix: a quit was not over in time; the program ends\n";
      (void)!write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
      End(self, 1);
    }
  }
}

}  // namespace

// The calls through which a library would reset or unblock a taken signal. The program's own
// code never needs them for these signals once they are taken.
extern "C" int sigaction(int sig, const struct sigaction* act, struct sigaction* old) {
  return RealSigaction(sig, act && Guarded(sig) ? nullptr : act, old);
}

extern "C" sighandler_t signal(int sig, sighandler_t handler) {
  struct sigaction action {}, old{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, sig);
  action.sa_flags = SA_RESTART;
  return sigaction(sig, &action, &old) == 0 ? old.sa_handler : SIG_ERR;
}

extern "C" int pthread_sigmask(int how, const sigset_t* set, sigset_t* old) {
  if (!set || how == SIG_BLOCK || !Guarded()) return RealSigmask(how, set, old);
  sigset_t kept = *set;
  for (int sig : kQuitSignals)
    if (sigismember(&sTaken, sig) == 1) how == SIG_UNBLOCK ? sigdelset(&kept, sig) : sigaddset(&kept, sig);
  return RealSigmask(how, &kept, old);
}

extern "C" int sigprocmask(int how, const sigset_t* set, sigset_t* old) {
  const int err = pthread_sigmask(how, set, old);
  if (err == 0) return 0;
  errno = err;
  return -1;
}

void QSTakeQuitSignals() {
  if (Guarded()) return;
  sigemptyset(&sTaken);
  for (int sig : kQuitSignals) {
    struct sigaction now {};
    RealSigaction(sig, nullptr, &now);
    if (now.sa_handler == SIG_IGN) continue;
    sigaddset(&sTaken, sig);
    // Only a thread that had the signal unblocked before the take ever runs this.
    SetAction(sig, NoteSignal);
  }
  RealSigmask(SIG_BLOCK, &sTaken, nullptr);
  if (sDescriptor < 0) sDescriptor = signalfd(-1, &sTaken, SFD_NONBLOCK | SFD_CLOEXEC);
  static bool forkHandled = false;
  if (!forkHandled) forkHandled = pthread_atfork(nullptr, nullptr, FreeChild) == 0;
  sOwner.store(getpid());
}

bool QSQuitRequested() {
  bool came = sNoted.exchange(false);
  signalfd_siginfo info;
  if (sDescriptor >= 0)
    while (read(sDescriptor, &info, sizeof info) == ssize_t(sizeof info)) came = true;
  if (came) {
    sRequested.store(true);
    sBySignal.store(true);
    long never = 0;
    sTakenAt.compare_exchange_strong(never, NowMs());
  }
  return sRequested.load();
}

void QSQuitObeyed() { sRequested.store(false); }

bool QSQuitBySignal() { return sBySignal.load(); }

void QSQuitStarted() {
  long never = 0;
  sTakenAt.compare_exchange_strong(never, NowMs());
}

void QSQuitDone(int status) { sDoneStatus.store(status); }

void QSQuitProgress() { sProgress.fetch_add(1, std::memory_order_relaxed); }

StQuitWorksInCall::StQuitWorksInCall() : mSlot(-1) {
  const pid_t tid = pid_t(syscall(SYS_gettid));
  for (int i = 0; i < kWorkSlots && mSlot < 0; ++i) {
    pid_t free = 0;
    if (sWorkers[i].compare_exchange_strong(free, tid)) mSlot = i;
  }
}

StQuitWorksInCall::~StQuitWorksInCall() {
  if (mSlot >= 0) sWorkers[mSlot].store(0);
}

void QSQuitHold(const char* what) {
  if (sHolds.fetch_add(1) == 0) sWhere.store(what);
}

void QSQuitRelease() {
  if (sHolds.fetch_sub(1) != 1) return;
  sWhere.store(nullptr);
  long taken = sTakenAt.load();
  while (taken != 0 && !sTakenAt.compare_exchange_weak(taken, NowMs())) {
  }
}

int QSDescriptor() { return sDescriptor; }

void QSNoteStage(const char* stage) {
  QSQuitProgress();
  if (sWatchdogOwner == getpid() && pthread_equal(pthread_self(), sMainThread)) sLastStage.store(stage);
}

void QSSetLastRites(void (*lastRites)()) {
  sLastRites.store(lastRites);
  if (!lastRites || sWatchdogOwner == getpid()) return;
  sMainThread = pthread_self();
  SetAction(kHoldSignal, HoldStill);
  pthread_t watchdog;
  if (pthread_create(&watchdog, nullptr, Watch, nullptr) != 0) return;
  pthread_detach(watchdog);
  sWatchdogOwner = getpid();
}
