#include "sbProgram.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

std::string sbProgramBeside(const char* name) {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&sbProgramBeside), &info) || !info.dli_fname) return "";
  std::string path = info.dli_fname;
  return path.substr(0, path.rfind('/') + 1) + name;
}

pid_t sbStartProgram(const std::string& path, int fd, int as) {
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child != 0) return child;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  if (fd == as ? fcntl(fd, F_SETFD, 0) != 0 : dup2(fd, as) != as) _exit(127);
  close_range(static_cast<unsigned>(as > STDERR_FILENO ? as : STDERR_FILENO) + 1, ~0U, 0);
  execv(argv[0], argv);
  _exit(127);
}
