/*
 * Starts the desktop opener as a detached child and tracks it without blocking. OpenerStart spawns
 * it and records its pid in the running list, or queues a failure at once when it cannot start.
 * Collect, run first by both OpenerTakeFailure and OpenerCountRunning, reaps ended children with
 * WNOHANG and moves each that did not exit with status 0 to the failure queue, which is read
 * oldest first.
 */
#include "appservices/Openers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <vector>

#include "appservices/Processes.h"
#include "toolbox/ChildSignals.h"
#include "toolbox/LibraryVariables.h"

namespace {

struct Running {
  pid_t pid;
  OpenerKind kind;
  std::string shown;
};

struct Failure {
  OpenerKind kind;
  std::string shown;
};

std::vector<Running>& TheRunning() {
  static std::vector<Running> running;
  return running;
}

std::deque<Failure>& TheFailures() {
  static std::deque<Failure> failures;
  return failures;
}

// The openers that have ended since the last look, their failures noted.
void Collect() {
  auto& running = TheRunning();
  for (size_t i = 0; i < running.size();) {
    int status = 0;
    const pid_t done = waitpid(running[i].pid, &status, WNOHANG);
    // Zero means still running; an interrupted wait is retried on a later look.
    if (done == 0 || (done < 0 && errno == EINTR)) {
      ++i;
      continue;
    }
    // A wait error, death by a signal or any nonzero exit status counts as a failure.
    if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) TheFailures().push_back({running[i].kind, running[i].shown});
    // i is not advanced after erasing, since the next entry moves into slot i.
    running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace

void OpenerStart(OpenerKind kind, const std::string& argument, const std::string& shown) {
  // The program is quitting: nothing is shown, and nothing is to be told.
  if (ProcessLaunchesRefused()) return;
  const char* variable = std::getenv("WX_OPENER");
  // An unset or empty WX_OPENER falls back to xdg-open, which posix_spawnp looks up on PATH.
  const std::string opener = variable && *variable ? variable : "xdg-open";
  char* argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(argument.c_str()), nullptr};
  std::vector<std::string> environment = LVProgramEnvironment();
  std::vector<char*> envp;
  // envp points into `environment`, so that vector must outlive the spawn call.
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  // In a session of its own, reading nothing of ours: a browser it starts outlives it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  CSFreeSpawned(&attributes);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, opener.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (err != 0) {
    // A program that cannot be spawned is reported like one that ran and failed.
    TheFailures().push_back({kind, shown});
    return;
  }
  TheRunning().push_back({pid, kind, shown});
}

bool OpenerTakeFailure(OpenerKind* kind, std::string* shown) {
  Collect();
  auto& failures = TheFailures();
  if (failures.empty()) return false;
  *kind = failures.front().kind;
  *shown = failures.front().shown;
  failures.pop_front();
  return true;
}

size_t OpenerCountRunning() {
  Collect();
  return TheRunning().size();
}
