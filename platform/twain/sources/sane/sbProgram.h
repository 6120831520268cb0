// The programs the bridge runs beside it (the search, the driver), found beside this module.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

// The path of the program `name` beside this module, "" when it cannot be told.
std::string sbProgramBeside(const char* name);

// Starts `path` with SANE's configuration folders `configDirs` as its argument, `fd` as its
// descriptor `as` (the rest closed but the standard ones), its signals as a new program's and
// its end tied to this thread's: a program left running when the application ends is killed.
// It runs in a process group of its own with a guard (wendrix-sane-guard, beside this module),
// which kills the group once the program has ended: whatever it forked (a backend's reader
// process) goes with it, even after the application itself. The child's pid, or -1.
pid_t sbStartProgram(const std::string& path, const std::string& configDirs, int fd, int as);

// The signal that tells the guard its program ended.
constexpr int kSbGuardSignal = SIGUSR1;

// In a program so started, before sane_init: SANE reads the folders it was given.
void sbTakeConfigDirs(int argc, char** argv);
