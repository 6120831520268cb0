// The processes of the machine as /proc shows them, for rows that look for what a program
// started, whoever its parent is now.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace wxtest {

struct ProcessEntry {
  pid_t pid = 0;
  char state = 0;  // 'Z' for one that ended and waits to be reaped
  pid_t parent = 0;
  pid_t group = 0;
};

// The processes whose name begins with `name` (the kernel keeps 15 bytes of it).
std::vector<ProcessEntry> ProcessesNamed(const std::string& name);

}  // namespace wxtest
