/*
 * Resets signal state for a program about to run: CSFreeChild changes the calling process itself
 * after a fork, while CSFreeSpawned only writes posix_spawn attributes.
 */
#include "toolbox/ChildSignals.h"

#include <signal.h>

void CSFreeChild() {
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction now {};
    // Only ignored signals are reset; a signal that cannot be queried is skipped.
    if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_IGN) continue;
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(sig, &standard, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void CSFreeSpawned(posix_spawnattr_t* attributes) {
  short flags = 0;
  posix_spawnattr_getflags(attributes, &flags);
  posix_spawnattr_setflags(attributes, short(flags | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(attributes, &none);
  posix_spawnattr_setsigdefault(attributes, &all);
}
