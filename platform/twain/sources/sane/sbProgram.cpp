#include "sbProgram.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// In a program's child, its group made: starts the guard (`argv`), which ends the group once
// the program ends, however it ends. Its parent's end comes to it as the signal it waits for,
// every signal blocked before it starts so that none ends it early.
void sbStartGuard(char* const* argv) {
  const pid_t program = getpid();
  if (fork() != 0) return;
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, nullptr);
  prctl(PR_SET_PDEATHSIG, kSbGuardSignal);
  if (getppid() != program) kill(0, SIGKILL);
  close_range(STDERR_FILENO + 1, ~0U, 0);
  execv(argv[0], argv);
  _exit(127);
}

}  // namespace

std::string sbProgramBeside(const char* name) {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&sbProgramBeside), &info) || !info.dli_fname) return "";
  std::string path = info.dli_fname;
  return path.substr(0, path.rfind('/') + 1) + name;
}

pid_t sbStartProgram(const std::string& path, const std::string& configDirs, int fd, int as) {
  char* const argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(configDirs.c_str()), nullptr};
  const std::string guard = sbProgramBeside("wendrix-sane-guard");
  char* const guardArgv[] = {const_cast<char*>(guard.c_str()), nullptr};
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child != 0) return child;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  setpgid(0, 0);
  sbStartGuard(guardArgv);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  if (fd == as ? fcntl(fd, F_SETFD, 0) != 0 : dup2(fd, as) != as) _exit(127);
  close_range(static_cast<unsigned>(as > STDERR_FILENO ? as : STDERR_FILENO) + 1, ~0U, 0);
  execv(argv[0], argv);
  _exit(127);
}

void sbTakeConfigDirs(int argc, char** argv) {
  if (argc > 1) setenv("SANE_CONFIG_DIR", argv[1], 1);
}
