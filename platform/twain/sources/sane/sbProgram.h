// The programs the bridge runs beside it (the search, the driver), found beside this module.
#pragma once

#include <sys/types.h>

#include <string>

// The path of the program `name` beside this module, "" when it cannot be told.
std::string sbProgramBeside(const char* name);

// Starts `path` with `fd` as its descriptor `as` (the rest closed but the standard ones), its
// signals as a new program's and its end tied to this thread's: a program left running when
// the application ends is killed. The child's pid, or -1.
pid_t sbStartProgram(const std::string& path, int fd, int as);
