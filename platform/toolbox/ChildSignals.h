// A program started from this one begins as a program of its own: no signal blocked and every
// signal at its default action, whatever this process blocks or ignores (the quit signals it
// reads through a descriptor, the broken pipes it turns into errors). A mask or an ignored
// signal would outlive the exec: a mail program, or a bus it starts, that SIGTERM cannot end.
#pragma once

#include <spawn.h>

// In a forked child, before it runs a program: unblocks every signal and puts each ignored
// one back to its default action (a caught one goes back at the exec). Async-signal-safe.
void CSFreeChild();
// The same for a program posix_spawn starts, which runs no fork handler: sets `attributes`'
// mask and defaults, keeping the flags already set.
void CSFreeSpawned(posix_spawnattr_t* attributes);
